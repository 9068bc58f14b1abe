/*
 * Converts between the text a property stores and the numbers, switches, lists, fonts and colours
 * its users work with. Typed setters turn a fitting argument into text and pass it to the virtual
 * setValue(const QString &), which a derived class implements. Typed readers start from
 * effectiveText, so an empty value reads as the default of its class, whereas displayText and
 * isDefault start from value() itself. actionGroup offers the allowed values as checkable actions.
 */
#include "properties/PropertyValue.h"

#include "base/TextFormatting.h"
#include "base/TraceLog.h"
#include "properties/EnvironmentAction.h"
#include "properties/PropertyClass.h"

#include <QActionGroup>
#include <QColor>
#include <QFont>
#include <QGuiApplication>

namespace {

bool warningsTraced()
{
    return traceMask & 2u;
}

void traceWarning(const char *message)
{
    if (warningsTraced())
        traceLog("warning", TraceLineEnd, "%s", message);
}

// C-style base detection. A hexadecimal text above the signed range keeps its bits, so that
// what setValue(int) wrote for a negative number reads back as that number.
qint32 integerFromText(const QString &text)
{
    bool ok = false;
    const qint32 number = text.toInt(&ok, 0);
    if (ok)
        return number;
    // For "0xffffffff" toInt fails, as 4294967295 is above the signed range; toUInt reads it and
    // the cast gives -1. Decimal texts beyond the range get no second try and read as 0.
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const quint32 bits = trimmed.toUInt(&ok, 0);
        if (ok)
            return qint32(bits);
    }
    return 0;
}

} // namespace

// The class default is not stored here, because setValue is pure virtual and cannot be called
// before the derived part exists. The read-only flag is a copy, so later changes in the class do
// not reach it.
PropertyValue::PropertyValue(PropertyClass *propertyClass)
    : m_readOnly(propertyClass ? propertyClass->isReadOnly() : true)
    , m_bound(propertyClass != nullptr)
    , m_propertyClass(propertyClass)
{
}

PropertyValue::PropertyValue() = default;

PropertyValue::~PropertyValue()
{
    // The group's parent is the application, so without this it would outlive the value its
    // actions were made for. If the application went first, the pointer is null and the delete
    // does nothing.
    delete m_actionGroup.data();
}

bool PropertyValue::isReadOnly() const
{
    return m_readOnly;
}

bool PropertyValue::isInherited() const
{
    return true;
}

QString PropertyValue::description() const
{
    return m_propertyClass ? m_propertyClass->description() : QString();
}

void PropertyValue::setValue(int number)
{
    // An unbound value has type code -1 and ends in the default case, so the other cases may use
    // m_propertyClass without a null test.
    switch (typeCode()) {
    case PropertyClass::Enumeration:
    case PropertyClass::Boolean: {
        const QStringList enumerates = classEnumerates();
        // With "No" and "Yes", 1 stores "Yes", while 2 stores an empty text, which the typed
        // readers take as the class default.
        if (number >= 0 && number < enumerates.size()) {
            setValue(enumerates.at(number));
            return;
        }
        if (warningsTraced()) {
            traceLog("warning", TraceLineEnd, "%s",
                     "PropertyValue::setValue(int): Setting an enumeration to a value which isn't in its enumerates");
            traceLog("warning", TraceLineEnd, "%s",
                     QStringLiteral("--- setting %1 to %2")
                         .arg(m_propertyClass->name())
                         .arg(number)
                         .toUtf8()
                         .constData());
        }
        setValue(QString(""));
        return;
    }
    case PropertyClass::IntegerHex:
        setValue(PropertyClass::hexText(quint32(number), m_propertyClass->maximum()));
        return;
    case PropertyClass::Integer:
    case PropertyClass::IntegerRange:
        setValue(QString::number(number));
        return;
    default:
        traceWarning("PropertyValue::setValue(int): Setting a non-integer property");
        return;
    }
}

void PropertyValue::setValue(bool on)
{
    if (typeCode() != PropertyClass::Boolean)
        traceWarning("PropertyValue::setValue(int): Setting a non-Boolean property");
    // The argument must be an int here; a bool would call this same overload again without end.
    setValue(on ? 1 : 0);
}

void PropertyValue::setValue(const char *text)
{
    // Without this overload a string literal would become a bool, since C++ prefers that
    // conversion to building a QString.
    setValue(QString::fromLatin1(text));
}

void PropertyValue::setColorValue(const QColor &color)
{
    setValue(colorName(color));
}

void PropertyValue::setToDefault()
{
    setValue(m_propertyClass ? m_propertyClass->defaultValue() : QString());
}

void PropertyValue::toggle()
{
    setValue(!boolValue());
}

void PropertyValue::setPropertyClass(PropertyClass *propertyClass)
{
    if (!propertyClass)
        return;
    // Set before setValue, so that a derived setValue already sees the new class; isBound keeps
    // its old answer until that call returns.
    m_propertyClass = propertyClass;
    m_readOnly = propertyClass->isReadOnly();
    setValue(propertyClass->defaultValue());
    m_bound = true;
}

QString PropertyValue::getValue() const
{
    return value();
}

bool PropertyValue::boolValue() const
{
    const QString text = effectiveText();
    const qsizetype index = classEnumerates().indexOf(text);
    // The place in the list decides, not the word, so a class listing "Off" and "On" reads "On" as
    // true. The words below serve texts found at neither place.
    if (index == 0)
        return false;
    if (index == 1)
        return true;
    const QString lower = text.toLower();
    return lower == QLatin1String("true") || lower == QLatin1String("yes") || lower == QLatin1String("1");
}

qint32 PropertyValue::intValue() const
{
    const QString text = effectiveText();
    const int type = typeCode();
    if (type == PropertyClass::Boolean || type == PropertyClass::Enumeration) {
        const qsizetype index = classEnumerates().indexOf(text);
        return index < 0 ? 0 : qint32(index);
    }
    return integerFromText(text);
}

QStringList PropertyValue::stringListValue(bool keepEmpty) const
{
    return splitSemicolonList(effectiveText(), keepEmpty);
}

QFont PropertyValue::fontValue(const QFont &fallback) const
{
    const QString text = effectiveText();
    if (text.isEmpty())
        return fallback;
    QFont font;
    if (!font.fromString(text))
        return fallback;
    return font;
}

QColor PropertyValue::colorValue() const
{
    return colorFromText(effectiveText());
}

QString PropertyValue::displayText() const
{
    QString text = value();
    const int type = typeCode();
    if (type != PropertyClass::Integer && type != PropertyClass::IntegerHex
        && type != PropertyClass::IntegerRange)
        return text;
    const qint32 number = intValue();
    if (type != PropertyClass::IntegerHex) {
        text = formatThousands(number, false);
        if (!m_propertyClass->suffix().isEmpty())
            text += QLatin1Char(' ') + m_propertyClass->suffix();
    }
    if (number == 0 && !m_propertyClass->specialValueText().isEmpty())
        return m_propertyClass->specialValueText();
    return text;
}

bool PropertyValue::isDefault() const
{
    return value() == (m_propertyClass ? m_propertyClass->defaultValue() : QString());
}

QString PropertyValue::lowerCaseValue() const
{
    return value().toLower();
}

QActionGroup *PropertyValue::actionGroup()
{
    if (m_actionGroup)
        return m_actionGroup;
    const int type = typeCode();
    if (type != PropertyClass::Enumeration && type != PropertyClass::Boolean)
        return nullptr;
    // Actions cannot exist without a GUI application.
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    m_actionGroup = new QActionGroup(application);
    m_actionGroup->setExclusive(true);
    // The checks reflect the value at the time the group is made; later calls return the same
    // group without setting them again.
    const QString text = value();
    for (const QString &choice : classEnumerates()) {
        auto *action = new EnvironmentAction(this, choice, m_actionGroup);
        action->setCheckable(true);
        action->setChecked(text == choice);
        action->setText(choice);
        m_actionGroup->addAction(action);
    }
    return m_actionGroup;
}

QString PropertyValue::effectiveText() const
{
    const QString text = value();
    if (text.isEmpty() && m_propertyClass)
        return m_propertyClass->defaultValue();
    return text;
}

// An unbound value has no type; -1 matches none of the codes.
int PropertyValue::typeCode() const
{
    return m_propertyClass ? m_propertyClass->type() : -1;
}

QStringList PropertyValue::classEnumerates() const
{
    return m_propertyClass ? m_propertyClass->enumerates() : QStringList();
}

void setPropertyStringList(PropertyValue *value, const QStringList &list)
{
    // Separators inside items are escaped: the items "a;b" and "c" are stored as "a\;b;c", which
    // keeps them two items.
    if (value)
        value->setValue(joinSemicolonList(list));
}
