#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;
class SerialTerminalWidgetIOImplementation;

// Bytes on their way to a serial channel that does not wait for its device: what the port
// refuses waits until the port can be written again, and nothing is dropped without a report.
class TerminalSendQueue : public QObject
{
    Q_OBJECT

public:
    TerminalSendQueue(SerialTerminalWidgetIOImplementation *channel, QObject *parent = nullptr);
    ~TerminalSendQueue() override;

    // Appends the bytes; the source names them in a loss report.
    void send(const QByteArray &bytes, const QString &source);
    int pendingCount() const { return int(m_pending.size() - m_next); }
    bool isIdle() const { return pendingCount() == 0; }
    // Gives up what still waits (the port closes): reported as lost.
    void abandon();

signals:
    void finished();
    void lost(int count, const QString &source);

private:
    void writePending();
    void portWritable();
    void watchPort(bool on);

    SerialTerminalWidgetIOImplementation *m_channel = nullptr;
    QByteArray m_pending;
    qsizetype m_next = 0;
    QString m_source;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
