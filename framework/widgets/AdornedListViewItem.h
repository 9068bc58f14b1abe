#pragma once

#include "widgets/AtriumListViewItem.h"

#include <QObject>
#include <QPointer>

class AtriumLineEdit;
class AtriumListBox;
class AtriumToolButton;
class PropertyClass;
class TargetSelectionWidget;

// A row that edits its value in place while it is the selected row: a line edit over column 1,
// a small button at its right end, and on demand a popup list of choices or a chooser.
class AdornedListViewItem : public QObject, public AtriumListViewItem
{
    Q_OBJECT

public:
    AdornedListViewItem(Q3ListView *parent, Q3ListViewItem *after);
    AdornedListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after);
    ~AdornedListViewItem() override;

    virtual void adorn();
    virtual void removeAdornments();
    virtual void focusEditor();
    virtual void showChoiceList(const QStringList &texts, int current);
    virtual void showEnumerationChooser(const PropertyClass *propertyClass, const QString &current);
    virtual void createDropDownButton();
    virtual void createLineEdit();
    virtual void createEditButton();
    // A line edit over the value column followed by the ellipsis button.
    virtual void createLineEditor();
    virtual void layoutAdornments();
    void paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment) override;
    // Places the editors, then paints the cell as any row does.
    void paintWithEditors(QPainter *painter, const QPalette &palette, int column, int width, int alignment);

    void closeEditor();
    void closeChooser();
    AtriumToolButton *editButton() const;
    AtriumLineEdit *editor() const;
    AtriumListBox *choiceList() const;
    TargetSelectionWidget *chooser() const;
    // Set once the mouse has been inside an open pop-up; cleared when one opens.
    bool hoverArmed() const { return m_hoverArmed; }
    // The press that closed a pop-up landed on the edit button, which must not reopen it.
    bool swallowNextPress() const { return m_swallowNextPress; }
    void setSwallowNextPress(bool flag) { m_swallowNextPress = flag; }

public slots:
    virtual void setValue();
    virtual void setValue(const QString &text);
    virtual void editProperty();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint popupPosition() const;

    bool popupEvent(QWidget *watched, QEvent *event);

    bool m_hoverArmed = false;
    bool m_swallowNextPress = false;
    QPointer<AtriumToolButton> m_editButton;
    QPointer<AtriumLineEdit> m_editor;
    QPointer<AtriumListBox> m_choiceList;
    QPointer<TargetSelectionWidget> m_chooser;
};
