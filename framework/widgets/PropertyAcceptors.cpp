#include "widgets/PropertyAcceptors.h"

#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"

#include <limits>

namespace {

void describe(QWidget *widget, const PropertyValue *value)
{
    if (value && value->propertyClass())
        widget->setWhatsThis(value->propertyClass()->description());
}

} // namespace

BooleanCheckBoxPropertyAcceptor::BooleanCheckBoxPropertyAcceptor(QWidget *parent, PropertyValue *value)
    : QCheckBox(parent)
    , PropertyAcceptorInterface(value)
{
    setChecked(value && value->boolValue());
    describe(this, value);
}

void BooleanCheckBoxPropertyAcceptor::accept()
{
    if (propertyValue())
        propertyValue()->setValue(isChecked());
}

IntegerSpinBoxPropertyAcceptor::IntegerSpinBoxPropertyAcceptor(QWidget *parent, PropertyValue *value, int base)
    : QSpinBox(parent)
    , PropertyAcceptorInterface(value)
{
    setDisplayIntegerBase(base);
    const PropertyClass *propertyClass = value ? value->propertyClass() : nullptr;
    if (propertyClass && propertyClass->type() == PropertyClass::IntegerRange)
        setRange(propertyClass->minimum(), propertyClass->maximum());
    else if (base == 16)
        setRange(0, std::numeric_limits<int>::max());
    else
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (value)
        setValue(value->intValue());
    describe(this, value);
}

void IntegerSpinBoxPropertyAcceptor::accept()
{
    if (propertyValue())
        propertyValue()->setValue(int(value()));
}

StringLineEditPropertyAcceptor::StringLineEditPropertyAcceptor(QWidget *parent, PropertyValue *value)
    : AtriumLineEdit(parent, "acceptor:flat")
    , PropertyAcceptorInterface(value)
{
    if (value)
        setText(value->value());
    describe(this, value);
}

void StringLineEditPropertyAcceptor::accept()
{
    if (propertyValue())
        propertyValue()->setValue(text());
}

StringListEditPropertyAcceptor::StringListEditPropertyAcceptor(QWidget *parent, PropertyValue *value)
    : QPlainTextEdit(parent)
    , PropertyAcceptorInterface(value)
{
    if (value)
        setPlainText(value->stringListValue(false).join(u'\n'));
    describe(this, value);
}

void StringListEditPropertyAcceptor::accept()
{
    if (propertyValue())
        setPropertyStringList(propertyValue(), toPlainText().split(u'\n', Qt::SkipEmptyParts));
}

StringComboBoxPropertyAcceptor::StringComboBoxPropertyAcceptor(QWidget *parent, PropertyValue *value)
    : AtriumComboBox(parent, "string-combo-property-acceptor:flat")
    , PropertyAcceptorInterface(value)
{
    const QStringList choices = value && value->propertyClass() ? value->propertyClass()->enumerates() : QStringList();
    insertStringList(choices);
    const int current = value ? int(choices.lastIndexOf(value->value())) : -1;
    setCurrentItem(current >= 0 ? current : 0);
    describe(this, value);
}

void StringComboBoxPropertyAcceptor::accept()
{
    if (propertyValue() && count() > 0)
        propertyValue()->setValue(currentText());
}
