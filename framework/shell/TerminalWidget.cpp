/*
 * Turns the text log into a terminal by polling a byte channel and sending keys to it. A timer
 * runs while the connection is open; poll reads the waiting bytes and putChar turns them into log
 * text. Keys and pasted text go out through sendByte and appear only if the device returns them or
 * local echo is on.
 */
#include "shell/TerminalWidget.h"

#include "shell/TerminalWidgetIOInterface.h"

#include <QKeyEvent>
#include <QTimer>

TerminalWidget::TerminalWidget(QWidget *parent)
    : TextLogWidget(parent)
{
    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("terminal-sense-timer"));
    connect(m_pollTimer, &QTimer::timeout, this, &TerminalWidget::poll);
    setCanPaste(true);
    // Leaves the context menu to the parent widget, which can add its own commands.
    setContextMenuPolicy(Qt::NoContextMenu);
}

TerminalWidget::~TerminalWidget() = default;

bool TerminalWidget::openConnection(int flag)
{
    if (m_connected || !m_channel)
        return false;
    // If open throws, nothing is assigned and the terminal stays unconnected with its timer
    // stopped.
    m_connected = m_channel->open(flag);
    if (m_connected)
        m_pollTimer->start(100);
    return m_connected;
}

bool TerminalWidget::closeConnection()
{
    if (!m_connected)
        return false;
    m_pollTimer->stop();
    m_channel->close();
    m_connected = false;
    return true;
}

// At most the per-poll limit, so a flooding device cannot hold the GUI thread.
void TerminalWidget::poll()
{
    if (!m_channel || m_bytesPerPoll <= 0)
        return;
    // One batch for the whole poll, so up to 4096 bytes by default cause a single layout and
    // repaint. With a poll every 100 ms that allows at most 40960 bytes a second.
    beginUpdate();
    for (int i = 0; i < m_bytesPerPoll; ++i) {
        const int byte = m_channel->readByte();
        if (byte < 0)
            break;
        putChar(byte);
    }
    endUpdate(0);
}

void TerminalWidget::putChar(int byte)
{
    const signed char c = static_cast<signed char>(byte);
    if (c == 10) {
        append(QStringLiteral("\n"));
        m_pendingCarriageReturn = false;
        return;
    }
    if (c == 8) {
        deleteLastCharacters(1, true);
        m_pendingCarriageReturn = false;
        return;
    }
    if (c == 13) {
        if (m_newlineOnReturn) {
            append(QStringLiteral("\n"));
            m_pendingCarriageReturn = false;
        } else {
            // The line is not cleared yet, because a line feed may follow. "abc", 13, 10 keeps
            // "abc" and starts a new line, while "abc", 13, "x" leaves only "x".
            m_pendingCarriageReturn = true;
        }
        return;
    }
    if (m_pendingCarriageReturn) {
        m_pendingCarriageReturn = false;
        clearLastLine();
        if (c < 32)
            return;
    } else if (c < 32 && c != 27) {
        return;
    }
    append(QString(QChar(char16_t(uchar(c)))));
}

void TerminalWidget::sendByte(int byte)
{
    if (!m_channel || !m_connected)
        return;
    // Only a byte that the channel took is echoed.
    if (m_channel->writeByte(byte) != -1 && m_localEcho)
        putChar(byte);
}

void TerminalWidget::sendString(const QByteArray &text)
{
    for (const char byte : text) {
        if (byte == 0)
            break;
        sendByte(uchar(byte));
    }
}

void TerminalWidget::insertText(const QString &text)
{
    sendString(text.toLatin1());
}

void TerminalWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: TextLogWidget::keyPressEvent(event); return;
    case Qt::Key_Backspace: sendByte(8); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: sendByte(13); break;
    case Qt::Key_Delete: sendByte(127); break;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: event->ignore(); return;
    default: {
        const QString text = event->text();
        // Only printable ASCII, 32 to 126, is sent from here; other keys go to the base class.
        if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() > 126) {
            TextLogWidget::keyPressEvent(event);
            return;
        }
        sendByte(text.at(0).unicode());
        break;
    }
    }
    event->accept();
}
