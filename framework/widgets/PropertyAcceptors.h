#pragma once

#include "widgets/AtriumComboBox.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/qt3/Q3Frame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <functional>

class FontCombo;
class PropertyValue;
class QToolButton;

// An editor widget bound to one property value. The widget is filled from the value once and
// edited freely; accept() writes its state into the value when the host commits.
class PropertyAcceptorInterface
{
public:
    explicit PropertyAcceptorInterface(PropertyValue *value)
        : m_value(value)
    {
    }

    virtual void accept() = 0;
    PropertyValue *propertyValue() const { return m_value; }

protected:
    ~PropertyAcceptorInterface() = default;

private:
    PropertyValue *m_value = nullptr;
};

class BooleanCheckBoxPropertyAcceptor : public QCheckBox, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    BooleanCheckBoxPropertyAcceptor(QWidget *parent, PropertyValue *value);
    void accept() override;
};

// Shows and accepts numbers in the given base; an IntegerRange keeps to its class's bounds.
class IntegerSpinBoxPropertyAcceptor : public QSpinBox, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    IntegerSpinBoxPropertyAcceptor(QWidget *parent, PropertyValue *value, int base);
    void accept() override;
};

class StringLineEditPropertyAcceptor : public AtriumLineEdit, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    StringLineEditPropertyAcceptor(QWidget *parent, PropertyValue *value);
    void accept() override;
};

// One list item per line; empty lines are dropped.
class StringListEditPropertyAcceptor : public QPlainTextEdit, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    StringListEditPropertyAcceptor(QWidget *parent, PropertyValue *value);
    void accept() override;
};

// The class's enumerates; the current entry is the last one equal to the value text.
class StringComboBoxPropertyAcceptor : public AtriumComboBox, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    StringComboBoxPropertyAcceptor(QWidget *parent, PropertyValue *value);
    void accept() override;
};

// Stores the text as typed; may be made without a value, and then writes nothing.
class IntegerLineEditPropertyAcceptor : public QLineEdit, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    IntegerLineEditPropertyAcceptor(QWidget *parent, PropertyValue *value);
    void accept() override;
};

// A check row of a list view; its on state is the Boolean value.
class BooleanCheckListItemPropertyAcceptor : public AtriumListViewItem, public PropertyAcceptorInterface
{
public:
    BooleanCheckListItemPropertyAcceptor(Q3ListView *parent, const QString &text, PropertyValue *value);
    BooleanCheckListItemPropertyAcceptor(Q3ListViewItem *parent, const QString &text, PropertyValue *value);
    void accept() override;
};

// One radio button per enumerate, in a row (orientation 1) or a column.
class StringRadioButtonGroupPropertyAcceptor : public QGroupBox, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    StringRadioButtonGroupPropertyAcceptor(QWidget *parent, PropertyValue *value, int orientation);
    void accept() override;
};

class StringTextEditPropertyAcceptor : public QPlainTextEdit, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    StringTextEditPropertyAcceptor(QWidget *parent, PropertyValue *value);
    void accept() override;
};

// A path in a line edit with "Browse" and, with bit 0 of the options, "Open".
class PathEditPropertyAcceptor : public QWidget, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    PathEditPropertyAcceptor(bool directory, int options, const QString &filter, const QString &caption,
                             QWidget *parent, PropertyValue *value);
    void accept() override;
    QString text() const;
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *browseButton() const { return m_browse; }
    QToolButton *openButton() const { return m_open; }
    void setEnabled(bool enabled);
    // The dialog that picks a path; replaced in tests. An empty answer means cancelled.
    using Chooser = std::function<QString(QWidget *parent, const QString &caption, const QString &start)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

signals:
    // The IDE opens the named file in an editor.
    void openRequested(const QString &fileName);

public slots:
    void browse();
    void open();

private:
    bool m_directory = false;
    QString m_filter;
    QString m_caption;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_browse = nullptr;
    QToolButton *m_open = nullptr;
    Chooser m_chooser;
};

// A fixed-pitch family and a point size from 6 to 36.
class FontComboPropertyAcceptor : public Q3Frame, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    FontComboPropertyAcceptor(QWidget *parent, PropertyValue *value);
    void accept() override;
    FontCombo *familyBox() const { return m_family; }
    QSpinBox *sizeBox() const { return m_size; }

private:
    FontCombo *m_family = nullptr;
    QSpinBox *m_size = nullptr;
};
