/*
 * Declares a selector widget that keeps its entries in a replaceable list box and becomes editable
 * by owning a line edit. Changes made from code go through the setters, while user choices are
 * reported by the activated signals. The insertion policy and size limit are only stored by their
 * setters and read later, when Return is pressed in the line edit or the popup opens.
 */
#pragma once

#include <QWidget>

class Q3ListBox;
class Q3ListBoxItem;
class QLineEdit;
class QPixmap;

// A combo box whose drop-down is a list box of self-painted entries, so callers can put their
// own entries into it or replace the list box altogether.
class Q3ComboBox : public QWidget
{
    Q_OBJECT

public:
    // Decides where text typed into the line edit goes if no entry matches it; insertItem calls
    // from outside are not affected.
    enum Policy { NoInsertion, AtTop, AtCurrent, AtBottom, AfterCurrent, BeforeCurrent };

    explicit Q3ComboBox(QWidget *parent = nullptr, const char *name = nullptr);
    Q3ComboBox(bool editable, QWidget *parent = nullptr, const char *name = nullptr);
    ~Q3ComboBox() override;

    int count() const;
    void insertItem(const QString &text, int index = -1);
    void insertItem(const QPixmap &pixmap, int index = -1);
    void insertItem(const QPixmap &pixmap, const QString &text, int index = -1);
    void insertStringList(const QStringList &texts, int index = -1);
    void removeItem(int index);
    virtual void clear();
    QString text(int index) const;
    const QPixmap *pixmap(int index) const;
    void changeItem(const QString &text, int index);

    int currentItem() const;
    virtual void setCurrentItem(int index);
    QString currentText() const;
    void setCurrentText(const QString &text);
    void setEditText(const QString &text);

    // Having a line edit is what makes the box editable, so no separate flag can get out of step.
    bool editable() const { return m_lineEdit != nullptr; }
    void setEditable(bool editable);
    QLineEdit *lineEdit() const { return m_lineEdit; }
    // The box takes the line edit as its child and editor.
    void setLineEdit(QLineEdit *edit);

    Q3ListBox *listBox() const { return m_listBox; }
    // The box takes the list box as its drop-down and deletes the previous one.
    void setListBox(Q3ListBox *listBox);

    void setInsertionPolicy(Policy policy) { m_policy = policy; }
    Policy insertionPolicy() const { return m_policy; }
    void setDuplicatesEnabled(bool enabled) { m_duplicates = enabled; }
    bool duplicatesEnabled() const { return m_duplicates; }
    // Counts rows, not pixels, and takes effect the next time the popup opens.
    void setSizeLimit(int limit) { m_sizeLimit = limit; }
    int sizeLimit() const { return m_sizeLimit; }
    void setAutoCompletion(bool on) { m_autoCompletion = on; }
    bool autoCompletion() const { return m_autoCompletion; }

    virtual void popup();
    void hidePopup();
    bool isPopupVisible() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Emitted for choices by the user, not by setCurrentItem.
    void activated(int index);
    void activated(const QString &text);
    // Emitted only while the popup is visible.
    void highlighted(int index);
    void highlighted(const QString &text);
    // Relayed from the line edit, so a box without one does not emit it.
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectListBox();
    void listItemChosen(Q3ListBoxItem *item);
    void activateIndex(int index);
    void editReturnPressed();
    void layoutEdit();
    QRect editRect() const;

    // Set by the constructor and never null afterwards, since setListBox ignores null.
    Q3ListBox *m_listBox = nullptr;
    // Null while the box is not editable.
    QLineEdit *m_lineEdit = nullptr;
    Policy m_policy = AtBottom;
    int m_sizeLimit = 10;
    bool m_duplicates = true;
    bool m_autoCompletion = false;
};
