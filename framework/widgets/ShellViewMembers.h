#pragma once

#include "shell/AtriumAction.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumDialog.h"
#include "widgets/qt3/Q3Frame.h"

#include <QList>
#include <QRegularExpression>
#include <QUrl>

#include <vector>

class AtriumLineEdit;
class AtriumToolButton;
class QActionGroup;
class QVBoxLayout;
class WidgetStrip;

// The quick-open picker's frame; other subsystems fill it.
class QuickOpenDialog : public AtriumDialog
{
    Q_OBJECT

public:
    explicit QuickOpenDialog(QWidget *parent = nullptr);

    void setMargin(int margin);
    QVBoxLayout *mainBoxLayout() const { return m_mainLayout; }

private:
    QVBoxLayout *m_mainLayout = nullptr;
};

// Which field a history list sorts and groups on.
struct BookmarkSortKey {
    int field = 0;
    int secondary = 0;
    int flags = 0;
};

// The history window's list view.
class HistoryListView : public AtriumListView
{
    Q_OBJECT

public:
    explicit HistoryListView(QWidget *parent = nullptr, const char *name = nullptr);

    void setColumnKinds(const std::vector<int> &kinds) { m_columnKinds = kinds; }
    void setSortKey(const BookmarkSortKey &key) { m_activeSortKey = key; }
    BookmarkSortKey sortKey() const { return m_activeSortKey; }
    int columnKind(int column) const;
    int listMode() const { return m_listMode; }

public slots:
    // Opens the entry of the row; the history window gives it its work.
    virtual void openRSSItem(Q3ListViewItem *item);

private:
    int m_listMode = 2;
    std::vector<int> m_columnKinds;
    BookmarkSortKey m_activeSortKey;
};

// The symbol filter field of the execution trace window.
class TraceFilterBox : public Q3Frame
{
    Q_OBJECT

public:
    explicit TraceFilterBox(QWidget *parent = nullptr);

    AtriumLineEdit *lineEdit() const { return m_filterEdit; }
    bool filterState() const { return m_filterFlag; }

public slots:
    void flipFilter();

signals:
    void filterFlipped();

private:
    AtriumLineEdit *m_filterEdit = nullptr;
    AtriumToolButton *m_button = nullptr;
    bool m_filterFlag = false;
};

// The variable tree of the locals, globals, watch and autos windows.
class VariableView : public AtriumListView
{
    Q_OBJECT

public:
    VariableView(QWidget *parent, int flags);

    QAction *action(const QString &text) const;
    void addToStrip(WidgetStrip *strip);
    int flagWord() const { return m_flags; }

private:
    int m_flags = 0;
    QList<AtriumAction *> m_actions;
};

// The lists that steer what the web views load: static content answered without any access,
// and URL redirections; patterns are tested in registration order with an exact match.
void addUrlRedirection(const QRegularExpression &pattern, const QUrl &target);
void addStaticContent(const QRegularExpression &pattern, const QString &content);
// The content of the first static entry matching the whole URL text, or false.
bool findStaticContent(const QUrl &url, QString *content);
// The target of the first redirection matching the whole URL text, else the URL itself.
QUrl redirectedUrl(const QUrl &url);
