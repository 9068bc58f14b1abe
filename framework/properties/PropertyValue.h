#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class PropertyClass;
class QActionGroup;
class QColor;
class QFont;

// One value of a property. The content is always text; the typed readers and setters convert
// it by the class's type code. Misuse (a setter of the wrong type, an index out of range) only
// writes a trace warning.
class PropertyValue
{
public:
    // Takes the class's read-only flag; the class is not owned and must outlive the value.
    explicit PropertyValue(PropertyClass *propertyClass);
    // An unbound value: read-only, without a class.
    PropertyValue();
    PropertyValue(const PropertyValue &) = delete;
    PropertyValue &operator=(const PropertyValue &) = delete;
    virtual ~PropertyValue();

    // A new value owned by the caller; a kind may answer null (no copies) or itself (shared).
    virtual PropertyValue *clone() = 0;
    virtual bool isReadOnly() const;
    // True when the value is not set where it is shown but comes from a default or outer place.
    virtual bool isInherited() const;
    virtual QString description() const;
    virtual void setValue(const QString &text) = 0;
    virtual QString value() const = 0;

    void setValue(int number);
    void setValue(bool on);
    void setValue(const char *text);
    // Stores colorName of the colour: "Automatic" for an invalid one.
    void setColorValue(const QColor &color);
    void setToDefault();
    void toggle();
    // Binds the value to the class and gives it the class's default; a null class does nothing.
    void setPropertyClass(PropertyClass *propertyClass);

    PropertyClass *propertyClass() const { return m_propertyClass; }
    QString getValue() const;
    bool boolValue() const;
    qint32 intValue() const;
    QStringList stringListValue(bool keepEmpty) const;
    QFont fontValue(const QFont &fallback) const;
    // An invalid colour for "Automatic".
    QColor colorValue() const;
    QString displayText() const;
    bool isDefault() const;
    QString lowerCaseValue() const;
    // One exclusive toggle action per allowed value, made on first use; null for a property
    // that is neither Boolean nor Enumeration, or when no GUI application exists.
    QActionGroup *actionGroup();

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // A list that holds a value with this flag deletes it when the list is destroyed.
    void setDeleteWithList(bool deleteWithList) { m_deleteWithList = deleteWithList; }
    bool deleteWithList() const { return m_deleteWithList; }
    // False only for a value made without a class.
    bool isBound() const { return m_bound; }

private:
    // The value text, or the class default when the text is empty.
    QString effectiveText() const;
    int typeCode() const;
    QStringList classEnumerates() const;

    bool m_readOnly = true;
    bool m_deleteWithList = false;
    bool m_bound = false;
    PropertyClass *m_propertyClass = nullptr;
    // The application may delete the group first, so the pointer must notice.
    QPointer<QActionGroup> m_actionGroup;
};

// Stores the list in the list text form.
void setPropertyStringList(PropertyValue *value, const QStringList &list);
