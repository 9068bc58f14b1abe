#pragma once

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"

#include <QObject>
#include <QPointer>
#include <QString>

class PropertyClass;
class Settings;

// The value of one user setting. Its text is read from its registry's store on first use and
// cached; a change is written through to the store at once and reaches the file at the next save.
class EnvironmentPropertyValue : public QObject, public PropertyValue
{
    Q_OBJECT

public:
    // Store index 0 is the root store shared by the maker's products, 1 the product's own.
    // The first form belongs to the program-wide registry, which must exist.
    EnvironmentPropertyValue(PropertyClass *propertyClass, int storeIndex);
    EnvironmentPropertyValue(PropertyClass *propertyClass, int storeIndex, EnvironmentSettings *registry);
    ~EnvironmentPropertyValue() override;

    // Settings are shared, never copied.
    PropertyValue *clone() override { return this; }
    using PropertyValue::setValue;
    void setValue(const QString &text) override { setPropertyValue(text); }
    QString value() const override { return propertyValue(); }

    // Forgets the text and removes it from the store, without a signal.
    void clearStoredValue();
    // The next read goes to the store again.
    void dropCachedValue() { m_loaded = false; }

    bool isLoaded() const { return m_loaded; }
    int storeIndex() const { return m_storeIndex; }
    EnvironmentSettings *registry() const { return m_registry; }

public slots:
    void setPropertyValue(const QString &text);
    QString propertyValue() const;

signals:
    void changed(EnvironmentPropertyValue *value);

private:
    friend class EnvironmentSettings;
    Settings *store() const;

    QPointer<EnvironmentSettings> m_registry;
    mutable bool m_loaded = false;
    mutable QString m_cachedText;
    int m_storeIndex = 1;
};
