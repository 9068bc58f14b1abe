#include "shell/DeferredAction.h"

#include <QCoreApplication>

DeferredAction::DeferredAction(QObject *target)
    : QEvent(eventType)
    , m_target(target)
    , m_guarded(target != nullptr)
{
}

void DeferredAction::activate()
{
    if (m_guarded && !m_target)
        return;
    emit activated();
}

void DeferredAction::postToApplication(DeferredAction *action)
{
    // The application outlives every target, so the event is always delivered (and freed).
    QCoreApplication::postEvent(QCoreApplication::instance(), action);
}
