/*
 * Declares a picker that reports the chosen name through selected. The candidates stay unchanged
 * after construction, while the groups are derived from them at each fill. fillMatchList is a free
 * function and a friend, so other code can also call it to refill the list and preselect a value.
 */
#pragma once

#include <QFrame>
#include <QMap>
#include <QPair>
#include <QStringList>

class AtriumLineEdit;
class AtriumListBox;
class Q3ListBox;
class Q3ListBoxItem;
class QVBoxLayout;
class SearchBox;

// The device picker: a filter field over a list of names grouped under headings.
class TargetSelectionWidget : public QFrame
{
    Q_OBJECT

public:
    TargetSelectionWidget(bool popup, bool resizeToFit, bool focusFilter, const QStringList &names,
                          const QStringList &groups, QWidget *parent = nullptr, const char *name = nullptr,
                          Qt::WindowFlags flags = {});

    // Takes effect at the next fill, which computes the list height.
    void setMaximumVisibleRows(int rows) { m_maximumVisibleRows = rows; }
    int maximumVisibleRows() const { return m_maximumVisibleRows; }
    SearchBox *filterEdit() const { return m_filterBox; }
    AtriumLineEdit *lineEdit() const { return m_lineEdit; }
    Q3ListBox *listBox() const;
    QString selectedText() const { return m_selectedText; }
    void setMargin(int margin);
    void setSpacing(int spacing);
    void setExtraWidget(QWidget *widget);
    bool resizeToFit() const { return m_resizeToFit; }

    const QList<QPair<QString, QString>> &candidates() const { return m_candidates; }

public slots:
    void textChanged();

signals:
    void selected(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend void fillMatchList(TargetSelectionWidget *widget, const QString &value);
    void choose(Q3ListBoxItem *item);

    AtriumLineEdit *m_lineEdit = nullptr;
    AtriumListBox *m_list = nullptr;
    SearchBox *m_filterBox = nullptr;
    QVBoxLayout *m_layout = nullptr;
    // Group first, name second; the group may be empty.
    QList<QPair<QString, QString>> m_candidates;
    // Holds only the names that match the current filter, sorted by group.
    QMap<QString, QStringList> m_groups;
    bool m_resizeToFit = false;
    // Headings count as rows too.
    int m_maximumVisibleRows = 20;
    // Sits below the list; its height is added when the widget resizes to fit.
    QWidget *m_extraWidget = nullptr;
    QString m_selectedText;
};

// Refills the list from the filter text; the value picks the current entry.
void fillMatchList(TargetSelectionWidget *widget, const QString &value);
