/*
 * Sends bytes to a serial channel without waiting for it. send appends to one buffer and writes at
 * once unless the queue is already waiting; when the port takes nothing more, a socket notifier
 * calls portWritable as soon as it can be written again. m_next marks how much of the buffer has
 * been written, and the rest is either sent, ending in finished, or given up, ending in lost.
 */
#include "shell/TerminalSendQueue.h"

#include "shell/SerialTerminalWidgetIOImplementation.h"

#include <QSocketNotifier>

#include <algorithm>

TerminalSendQueue::TerminalSendQueue(SerialTerminalWidgetIOImplementation *channel, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
{
}

TerminalSendQueue::~TerminalSendQueue() = default;

void TerminalSendQueue::send(const QByteArray &bytes, const QString &source)
{
    if (bytes.isEmpty())
        return;
    if (isIdle()) {
        m_pending.clear();
        m_next = 0;
    }
    m_pending += bytes;
    m_source = source;
    // An enabled notifier means that the port is full; the new bytes then wait behind the earlier
    // ones.
    if (!m_notifier || !m_notifier->isEnabled())
        writePending();
}

// Writes until the port refuses a byte, then waits for it to become writable.
void TerminalSendQueue::writePending()
{
    if (!m_channel->isOpen()) {
        abandon();
        return;
    }
    while (m_next < m_pending.size()) {
        // Writes are limited to 65536 bytes: 150000 bytes go out as 65536, 65536 and 18928 if the
        // port takes each block whole.
        const int chunk = int(std::min<qsizetype>(m_pending.size() - m_next, 65536));
        const int written = m_channel->writeBytes(m_pending.constData() + m_next, chunk);
        if (written <= 0) {
            watchPort(true);
            return;
        }
        m_next += written;
    }
    watchPort(false);
    m_pending.clear();
    m_next = 0;
    emit finished();
}

// A port that reports itself writable and still takes nothing has failed.
void TerminalSendQueue::portWritable()
{
    watchPort(false);
    const int chunk = int(std::min<qsizetype>(m_pending.size() - m_next, 65536));
    const int written = m_channel->isOpen() ? m_channel->writeBytes(m_pending.constData() + m_next, chunk) : 0;
    if (written <= 0) {
        abandon();
        return;
    }
    m_next += written;
    writePending();
}

void TerminalSendQueue::watchPort(bool on)
{
    const int descriptor = m_channel->descriptor();
    if (on && descriptor >= 0) {
        // A reopened port may have another descriptor, and a notifier is bound to the one it was
        // created with.
        if (!m_notifier || m_notifier->socket() != descriptor) {
            m_notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Write);
            connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminalSendQueue::portWritable);
        }
        m_notifier->setEnabled(true);
    } else if (m_notifier) {
        m_notifier->setEnabled(false);
    }
}

void TerminalSendQueue::abandon()
{
    watchPort(false);
    // Counted before the buffer is cleared; the signal comes last, so its receivers find the queue
    // empty.
    const int count = pendingCount();
    m_pending.clear();
    m_next = 0;
    if (count > 0)
        emit lost(count, m_source);
}
