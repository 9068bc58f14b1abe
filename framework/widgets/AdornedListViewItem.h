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
    virtual void createLineEditWithButton();
    virtual void layoutAdornments();
    void paintCell(QPainter *painter, const QPalette &palette, int column, int width, int alignment) override;

    void closeEditor();
    void closeChooser();
    AtriumToolButton *editButton() const;
    AtriumLineEdit *editor() const;
    AtriumListBox *choiceList() const;
    TargetSelectionWidget *chooser() const;
    bool firstFilterFlag() const { return m_firstFilterFlag; }
    bool secondFilterFlag() const { return m_secondFilterFlag; }
    void setSecondFilterFlag(bool flag) { m_secondFilterFlag = flag; }

public slots:
    virtual void setValue();
    virtual void setValue(const QString &text);
    virtual void editProperty();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint popupPosition() const;

    bool m_firstFilterFlag = false;
    bool m_secondFilterFlag = false;
    QPointer<AtriumToolButton> m_editButton;
    QPointer<AtriumLineEdit> m_editor;
    QPointer<AtriumListBox> m_choiceList;
    QPointer<TargetSelectionWidget> m_chooser;
};
