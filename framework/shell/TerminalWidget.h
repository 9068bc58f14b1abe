#pragma once

#include "shell/TextLogWidget.h"

class TerminalWidgetIOInterface;
class QTimer;

// A character terminal over a byte channel: received bytes are shown (the text log handles
// colour and erase sequences), typed keys and pasted text are sent.
class TerminalWidget : public TextLogWidget
{
    Q_OBJECT

public:
    static constexpr int defaultBytesPerPoll = 4096;

    explicit TerminalWidget(QWidget *parent = nullptr);
    ~TerminalWidget() override;

    virtual void sendByte(int byte);
    // Sends every byte up to the first zero.
    virtual void sendString(const QByteArray &text);
    virtual void putChar(int byte);
    void sendChar(int byte) { sendByte(byte); }
    void receiveChar(int byte) { putChar(byte); }

    void insertText(const QString &text) override;

    // The channel is not owned and must outlive the connection.
    void setIOInterface(TerminalWidgetIOInterface *channel) { m_channel = channel; }
    TerminalWidgetIOInterface *ioInterface() const { return m_channel; }
    bool openConnection(int flag);
    // Whether it was connected.
    bool closeConnection();
    bool isConnected() const { return m_connected; }
    void setLocalEcho(bool on) { m_localEcho = on; }
    bool localEcho() const { return m_localEcho; }
    void setNewLineOnReturn(bool on) { m_newlineOnReturn = on; }
    bool newLineOnReturn() const { return m_newlineOnReturn; }
    void setMaxBytesPerPoll(int count) { m_bytesPerPoll = count < 1 ? 1 : count; }
    int maxBytesPerPoll() const { return m_bytesPerPoll; }
    QTimer *pollTimer() const { return m_pollTimer; }

public slots:
    void poll();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTimer *m_pollTimer = nullptr;
    TerminalWidgetIOInterface *m_channel = nullptr;
    bool m_localEcho = false;
    bool m_newlineOnReturn = false;
    int m_bytesPerPoll = defaultBytesPerPoll;
    bool m_connected = false;
    bool m_pendingCarriageReturn = false;
};
