#pragma once

#include "widgets/AtriumFrame.h"

#include <memory>

class AtriumLineEdit;
class AtriumListBox;
class MatchIterator;
class Q3ListBoxItem;
class QVBoxLayout;
class SearchBox;

// A type-to-narrow picker: a search box over a list of the matches of the typed text; the
// keys stay in the field while they move through the list.
class ChoiceNarrowingWidget : public AtriumFrame
{
    Q_OBJECT

public:
    ChoiceNarrowingWidget(MatchIterator *source, QWidget *parent = nullptr, const char *name = nullptr,
                          Qt::WindowFlags flags = {}, bool popup = false);
    ~ChoiceNarrowingWidget() override;

    SearchBox *searchBox() const { return m_searchBox; }
    AtriumLineEdit *lineEdit() const { return m_lineEdit; }
    AtriumListBox *list() const { return m_list; }
    bool isPopup() const { return m_popup; }
    QString noMatchText() const { return m_noMatchText; }
    void setMargin(int margin);
    void updateMatches(bool allowRepeatedTexts);

public slots:
    virtual void itemClicked(Q3ListBoxItem *item);
    virtual void syncItem(int index);
    void textChanged();
    void matchActivated(int index);
    void listBoxOnItem(Q3ListBoxItem *item);
    bool close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AtriumLineEdit *m_lineEdit = nullptr;
    AtriumListBox *m_list = nullptr;
    SearchBox *m_searchBox = nullptr;
    int m_fillCount = 0;
    std::unique_ptr<MatchIterator> m_matchSource;
    QVBoxLayout *m_layout = nullptr;
    bool m_popup = false;
    QString m_noMatchText;
};

// The project picker: reports the chosen project.
class ProjectSelector : public ChoiceNarrowingWidget
{
    Q_OBJECT

public:
    using ChoiceNarrowingWidget::ChoiceNarrowingWidget;

    void itemClicked(Q3ListBoxItem *item) override;

signals:
    void projectSelected(const QString &project);
};

// The build-configuration picker: makes the chosen configuration the active one.
class ConfigurationSelector : public ChoiceNarrowingWidget
{
    Q_OBJECT

public:
    using ChoiceNarrowingWidget::ChoiceNarrowingWidget;

    void itemClicked(Q3ListBoxItem *item) override;
    int selectConfiguration(const QString &name);
};
