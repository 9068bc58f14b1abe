/*
 * Implements a user setting as a cached text in front of one of the registry's stores. A read
 * fills the cache on demand; a write updates the cache, the matching menu action and the store,
 * and then sends the signals. The value enters itself in the registry on construction and leaves
 * on destruction, and without a registry it works from the class default alone.
 */
#include "properties/EnvironmentPropertyValue.h"

#include "base/Settings.h"
#include "properties/EnvironmentAction.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QGuiApplication>

EnvironmentPropertyValue::EnvironmentPropertyValue(PropertyClass *propertyClass, int storeIndex)
    : EnvironmentPropertyValue(propertyClass, storeIndex, EnvironmentSettings::instance())
{
}

EnvironmentPropertyValue::EnvironmentPropertyValue(PropertyClass *propertyClass, int storeIndex,
                                                   EnvironmentSettings *registry)
    : PropertyValue(propertyClass)
    , m_registry(registry)
    , m_storeIndex(storeIndex)
{
    if (registry)
        registry->addValue(this);
}

EnvironmentPropertyValue::~EnvironmentPropertyValue()
{
    if (m_registry)
        m_registry->removeValue(this);
}

Settings *EnvironmentPropertyValue::store() const
{
    return m_registry ? m_registry->settingsStore(m_storeIndex) : nullptr;
}

QString EnvironmentPropertyValue::propertyValue() const
{
    // A text missing from the store falls back to the class default, which is cached just the
    // same.
    if (!m_loaded) {
        m_loaded = true;
        const PropertyClass *pc = propertyClass();
        const QString defaultText = pc ? pc->defaultValue() : QString();
        const Settings *settings = store();
        m_cachedText = (settings && pc) ? settings->value(pc->name(), defaultText) : defaultText;
    }
    return m_cachedText;
}

void EnvironmentPropertyValue::setPropertyValue(const QString &text)
{
    // This comparison also loads the cache, so the text assigned below is not overwritten by a
    // later first read.
    if (text == propertyValue())
        return;
    // Cached first: the action switched on below sets the same text again and must stop at once.
    m_cachedText = text;

    // Actions are looked up only in a GUI application; a console program goes straight on to the
    // store.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (QActionGroup *group = actionGroup()) {
            const QList<QAction *> actions = group->actions();
            for (QAction *action : actions) {
                auto *choice = dynamic_cast<EnvironmentAction *>(action);
                if (choice && choice->choice() == text) {
                    choice->setOn(true);
                    break;
                }
            }
        }
    }

    const PropertyClass *pc = propertyClass();
    if (!pc)
        return;
    if (Settings *settings = store()) {
        // A text equal to the default is removed rather than stored, so the setting follows the
        // default if that changes later.
        if (text == pc->defaultValue())
            settings->remove(pc->name());
        else
            settings->setValue(pc->name(), text);
    }
    if (m_registry)
        emit m_registry->settingChanged(pc->name());
    emit changed(this);
}

void EnvironmentPropertyValue::clearStoredValue()
{
    // With the cache invalid and the key removed, the next read gives the class default.
    m_loaded = false;
    const PropertyClass *pc = propertyClass();
    Settings *settings = store();
    if (pc && settings)
        settings->remove(pc->name());
}
