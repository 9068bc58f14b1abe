#pragma once

#include "widgets/AtriumComboBox.h"
#include "widgets/AtriumLineEdit.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSpinBox>

class PropertyValue;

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
