#pragma once

#include "shell/AtriumDockWindow.h"
#include "shell/SerialTerminalWidgetIOImplementation.h"

#include <QList>

class AtriumAction;
class AtriumPopupMenu;
class PropertyValue;
class QToolButton;
class TerminalSendQueue;
class TerminalWidget;

// The terminal emulator: a dock window that talks to a device over a serial port. What
// arrives is shown in a terminal view; typed keys, a control character picked from a grid or
// the bytes of a file are sent. The port parameters are the "Terminal Emulator" settings.
class TerminalEmulatorWindow : public AtriumDockWindow
{
    Q_OBJECT

public:
    TerminalEmulatorWindow(const QString &caption, const QPixmap &pixmap, const QString &name, QWidget *parent,
                           const char *objectName, Qt::WindowFlags flags = {});
    ~TerminalEmulatorWindow() override;

    QString defaultDockSite(const QString &perspective) const override;

    TerminalWidget *terminal() const { return m_terminal; }
    SerialTerminalWidgetIOImplementation *channel() { return &m_channel; }
    TerminalSendQueue *sendQueue() const { return m_sendQueue; }
    AtriumPopupMenu *sendMenu() const { return m_sendMenu; }
    const QList<PropertyValue *> &settingsList() const { return m_settings; }
    AtriumAction *connectAction() const { return m_connect; }
    AtriumAction *disconnectAction() const { return m_disconnect; }
    AtriumAction *propertiesAction() const { return m_properties; }
    bool reconnectAfterTarget() const { return m_reconnectAfterTarget; }
    bool isConnected() const;
    // The current setting texts turned into port parameters.
    SerialPortParameters portParameters() const;

    void updateActions();
    void applySettings();
    QToolButton *makeSendButton(QWidget *parent, const QString &abbreviation);
    // Sends the file's bytes; what the port does not take at once follows when it can.
    void sendFile(const QString &fileName);
    // The context menu as it is shown.
    AtriumPopupMenu *buildContextMenu();

public slots:
    void connectPort();
    void disconnectPort();
    void settingChanged(const QString &key);
    void properties();
    void preConnect();
    void onDisconnect();
    void sendByte();
    void sendFile();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Shows a failure; the message box of the terminal emulator.
    virtual void reportError(const QString &heading, const QString &text);

private:
    PropertyValue *setting(int index) const { return m_settings.value(index); }
    QString settingText(int index) const;
    void makeSettingActions(QObject *owner);
    void reportLoss(int count, const QString &source);
    void closePort();

    TerminalWidget *m_terminal = nullptr;
    SerialTerminalWidgetIOImplementation m_channel;
    TerminalSendQueue *m_sendQueue = nullptr;
    QList<PropertyValue *> m_settings;
    AtriumAction *m_connect = nullptr;
    AtriumAction *m_disconnect = nullptr;
    AtriumAction *m_properties = nullptr;
    AtriumPopupMenu *m_sendMenu = nullptr;
    int m_nextCode = 0;
    bool m_reconnectAfterTarget = false;
};
