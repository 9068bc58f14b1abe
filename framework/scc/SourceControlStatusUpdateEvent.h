#pragma once

#include <QEvent>
#include <QString>
#include <QVariantMap>

// What a background source-control status query found, posted to the main window so that
// the project tree is only touched in the GUI thread.
class SourceControlStatusUpdateEvent : public QEvent
{
public:
    SourceControlStatusUpdateEvent(bool connected, QVariantMap statuses, QString messages);

    static QEvent::Type eventType();

    bool connected() const { return m_connected; }
    // File path to status bits.
    const QVariantMap &statuses() const { return m_statuses; }
    const QString &messages() const { return m_messages; }

private:
    bool m_connected;
    QVariantMap m_statuses;
    QString m_messages;
};
