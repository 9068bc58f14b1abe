/*
 * Carries a status query's result as an event whose type number is registered with Qt once, on
 * first use, and then shared.
 */
#include "scc/SourceControlStatusUpdateEvent.h"

SourceControlStatusUpdateEvent::SourceControlStatusUpdateEvent(bool connected, QVariantMap statuses, QString messages)
    : QEvent(eventType())
    , m_connected(connected)
    , m_statuses(std::move(statuses))
    , m_messages(std::move(messages))
{
}

QEvent::Type SourceControlStatusUpdateEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
