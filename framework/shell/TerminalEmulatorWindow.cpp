/*
 * Runs a serial terminal as a dock window: it creates or finds the settings, builds the commands,
 * toolbar and menus, and connects a terminal view and a send queue to one serial channel. The
 * settings are the source of the port parameters; applySettings copies them into the channel and
 * the view, and connectPort then opens the port through the terminal. Keys travel through the
 * terminal view, picked control characters go straight to the channel, and file contents go
 * through the send queue. Each change of the connection ends in updateActions, which brings the
 * commands into line with the terminal's state.
 */
#include "shell/TerminalEmulatorWindow.h"

#include "base/HException.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "shell/ShellSettings.h"
#include "shell/StripCommands.h"
#include "shell/TerminalSendQueue.h"
#include "shell/TerminalWidget.h"
#include "shell/AtriumAction.h"
#include "shell/PropertyValueAction.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/WidgetStrip.h"
#include "widgets/qt3/QTxSingleWidgetAction.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QToolButton>

namespace {

// The values index both the definitions table and m_settings, so the three must keep the same
// order. A new entry needs its row at the same place in the table.
enum SettingIndex {
    LocalEcho,
    Backscroll,
    InputBlock,
    LineFeedOnReturn,
    Port,
    BaudRate,
    StopBits,
    DataBits,
    Parity,
    FlowControl,
    Dtr,
    PortUsedByTarget,
};

// The default is kept as text whatever the type. The choices are separated by semicolons, or null
// when the setting is not a list; minimum and maximum are read only for an integer range.
struct SettingDefinition {
    const char *name;
    int type;
    const char *title;
    const char *defaultValue;
    const char *choices;
    int minimum;
    int maximum;
};

// The installation's definitions, used when the settings catalogue lacks one.
const SettingDefinition definitions[] = {
    {"Terminal Emulator/Local Echo", PropertyClass::Boolean, "Local Echo", "No", nullptr, 0, 0},
    {"Terminal Emulator/Backscroll Buffer Lines", PropertyClass::IntegerRange, "Backscroll Buffer Lines", "500",
     nullptr, 0, 10000},
    {"Terminal Emulator/Maximum Input Block Size", PropertyClass::IntegerRange, "Maximum Input Block Size", "4096",
     nullptr, 1, 1000000},
    {"Terminal Emulator/Line Feed On Carriage Return", PropertyClass::Boolean, "Line Feed On Carriage Return", "No",
     nullptr, 0, 0},
    {"Terminal Emulator/Communications/Port", PropertyClass::SerialPort, "Port", "/dev/ttyS0", nullptr, 0, 0},
    {"Terminal Emulator/Communications/Baud Rate", PropertyClass::Enumeration, "Baud Rate", "9600",
     "115200;57600;38400;19200;14400;9600;4800;2400;1200;600;300;110", 0, 0},
    {"Terminal Emulator/Communications/Stop Bits", PropertyClass::Enumeration, "Stop Bits", "1", "1;1.5;2", 0, 0},
    {"Terminal Emulator/Communications/Data Bits", PropertyClass::Enumeration, "Data Bits", "8", "5;6;7;8", 0, 0},
    {"Terminal Emulator/Communications/Parity", PropertyClass::Enumeration, "Parity", "None", "None;Odd;Even", 0, 0},
    {"Terminal Emulator/Communications/Flow Control", PropertyClass::Enumeration, "Flow Control", "None",
     "None;Xon/Xoff;Hardware", 0, 0},
    {"Terminal Emulator/Communications/DTR", PropertyClass::Boolean, "Assert DTR", "No", nullptr, 0, 0},
    {"Terminal Emulator/Communications/Port Used By Target Interface", PropertyClass::Boolean,
     "Port Used By Target Interface", "No", nullptr, 0, 0},
};

// Looks the setting up by its full name and builds a property class from the definition only when
// none is registered, so a registered definition wins over the table. The result is null when
// there is no settings object, which is why users of m_settings test for null.
PropertyValue *terminalSetting(const SettingDefinition &definition)
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (!settings)
        return nullptr;
    const QString name = QString::fromLatin1(definition.name);
    if (PropertyValue *registered = settings->findSetting(name))
        return registered;
    const QString page = QStringLiteral("Windows");
    const QString group = QStringLiteral("Terminal Emulator");
    const QString title = QString::fromLatin1(definition.title);
    std::unique_ptr<PropertyClass> propertyClass;
    // The choices are tested before the type, so any row with a list is built as a list. "1;1.5;2"
    // becomes three choices, in the order in which they are written.
    if (definition.choices)
        propertyClass = std::make_unique<PropertyClass>(name, definition.type,
                                                        QString::fromLatin1(definition.choices).split(u';'), page,
                                                        group, title, title, QString::fromLatin1(definition.defaultValue), 0);
    else if (definition.type == PropertyClass::IntegerRange)
        propertyClass = std::make_unique<PropertyClass>(name, definition.type, definition.minimum, definition.maximum,
                                                        page, group, title, title,
                                                        QString::fromLatin1(definition.defaultValue).toInt(), 0);
    else
        propertyClass = std::make_unique<PropertyClass>(name, definition.type, page, group, title, title,
                                                        QString::fromLatin1(definition.defaultValue), 0);
    // The property class is handed over here; the local pointer is empty afterwards.
    return shellSetting(std::move(propertyClass));
}

// The position in the array is the character code: entry 13 is "CR" and entry 27 is "ESC". The
// constructor relies on this when it creates one button per entry.
const char *const controlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                      "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                      "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

} // namespace

// The order of the steps matters. The settings come first because the commands, the port
// parameters and the texts of the actions are read from them. The terminal and the send queue have
// to exist before applySettings, which asks the terminal whether it is connected.
TerminalEmulatorWindow::TerminalEmulatorWindow(const QString &caption, const QPixmap &pixmap, const QString &name,
                                               QWidget *parent, const char *objectName, Qt::WindowFlags flags)
    : AtriumDockWindow(caption, pixmap, name, parent, objectName, flags)
{
    m_reconnectAfterTarget = false;
    // A missing setting is stored as a null entry rather than left out, so that the later ones
    // keep their index.
    for (const SettingDefinition &definition : definitions)
        m_settings << terminalSetting(definition);

    IAtriumWindow *main = atriumWindow();
    // The commands belong to the main window's widget when there is one, and to this window
    // otherwise. In the first case they are not deleted together with this window.
    QObject *owner = main && main->widget() ? static_cast<QObject *>(main->widget()) : static_cast<QObject *>(this);
    auto command = [&](const char *objectName, const char *text, const char *menuText, const char *tip,
                       EmbeddedImage image) {
        auto *action = new AtriumAction(owner, objectName);
        action->setText(QString::fromLatin1(text));
        action->setMenuText(QString::fromLatin1(menuText));
        action->setStatusTip(QString::fromLatin1(tip));
        action->setIcon(embeddedIcon(image));
        return action;
    };
    // The "%1" is only a placeholder: updateActions replaces the whole menu text with the port
    // details before the constructor returns.
    m_connect = command("TerminalEmulatorConnect", "Connect Port", "&Connect%1",
                        "Connects the terminal emulator to the communication port.", EmbeddedImage::SwitchOn);
    m_disconnect = command("TerminalEmulatorDisconnect", "Disconnect Port", "&Disconnect",
                           "Disconnects the terminal emulator from the communication port.", EmbeddedImage::SwitchOff);
    m_properties = command("TerminalEmulatorProperties", "Properties", "Pr&operties",
                           "Displays the terminal emulator properties", EmbeddedImage::Edit);
    connect(m_connect, &Q3Action::activated, this, &TerminalEmulatorWindow::connectPort);
    connect(m_disconnect, &Q3Action::activated, this, &TerminalEmulatorWindow::disconnectPort);
    connect(m_properties, &Q3Action::activated, this, &TerminalEmulatorWindow::properties);
    makeSettingActions(owner);

    WidgetStrip *strip = toolbar();
    addCommandToStrip(m_connect, strip);
    addCommandToStrip(m_disconnect, strip);
    strip->addSeparator();
    addCommandToStrip(m_properties, strip);

    m_terminal = new TerminalWidget(this);
    boxLayout()->addWidget(m_terminal, 100);
    // Focus given to the window or to its toolbar passes on to the terminal, so that typing
    // reaches the device.
    setFocusProxy(m_terminal);
    strip->setFocusProxy(m_terminal);

    m_sendQueue = new TerminalSendQueue(&m_channel, this);
    connect(m_sendQueue, &TerminalSendQueue::lost, this, &TerminalEmulatorWindow::reportLoss);
    // makeSendButton numbers the buttons from this counter, so the loop below has to create them
    // in the order of their codes.
    m_nextCode = 0;

    m_sendMenu = new AtriumPopupMenu(this, "TerminalEmulatorSendMenu");
    auto *grid = new QWidget(m_sendMenu);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int code = 0; code < 32; ++code) {
        QToolButton *button = makeSendButton(grid, QString::fromLatin1(controlNames[code]));
        // Two columns of eight for each half of the codes, with column 2 left as a gap.
        const int column = (code / 8) + (code >= 16 ? 1 : 0);
        // Code 19, for example, goes to row 19 % 8 = 3 and column 19 / 8 + 1 = 3, while code 15
        // goes to row 7 and column 1.
        layout->addWidget(button, code % 8, column);
    }
    m_sendMenu->addAction(new QTx::SingleWidgetAction(grid));

    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        connect(settings, &EnvironmentSettings::settingChanged, this, &TerminalEmulatorWindow::settingChanged);
    // The target interface may need the same port. These two signals let the window release the
    // port before a target connection and take it back afterwards.
    connect(AtriumWindowSignals::instance(), &AtriumWindowSignals::preConnect, this,
            &TerminalEmulatorWindow::preConnect);
    connect(AtriumWindowSignals::instance(), &AtriumWindowSignals::onDisconnect, this,
            &TerminalEmulatorWindow::onDisconnect);

    // The terminal is not connected at this point, so this only stores the parameters and options
    // and opens no port.
    applySettings();
    m_terminal->setIOInterface(&m_channel);
    updateActions();
}

// The terminal is a child widget and is deleted by the base class, after the member m_channel is
// gone. The connection is therefore closed and the pointer to the channel cleared while the
// channel still exists.
TerminalEmulatorWindow::~TerminalEmulatorWindow()
{
    m_terminal->closeConnection();
    m_terminal->setIOInterface(nullptr);
}

// One checkable command per choice of the baud rate, parity, data bits and stop bits, each
// setting's commands one exclusive group, named so that the definition can place them.
void TerminalEmulatorWindow::makeSettingActions(QObject *owner)
{
    // The "%1" in the name and in the tip stands for the choice, so one row describes a whole
    // family of commands.
    struct SettingActions {
        int setting;
        const char *name;
        const char *tip;
    };
    const SettingActions kinds[] = {
        {BaudRate, "TerminalEmulator%1Baud", "Sets the terminal emulator to %1 baud"},
        {Parity, "TerminalEmulator%1Parity", "Sets the terminal emulator to %1 parity"},
        {DataBits, "TerminalEmulator%1DataBits", "Sets the terminal emulator to %1 data bits"},
        {StopBits, "TerminalEmulator%1StopBits", "Sets the terminal emulator to %1 stop bits"},
    };
    for (const SettingActions &kind : kinds) {
        PropertyValue *value = setting(kind.setting);
        // Without the setting there is no list of choices, so this family of commands is left out.
        if (!value || !value->propertyClass())
            continue;
        auto *group = new QActionGroup(owner);
        group->setExclusive(true);
        for (const QString &choice : value->propertyClass()->enumerates()) {
            // "None" parity reads "No" in the names and the tips.
            const QString word = kind.setting == Parity && choice == QLatin1String("None") ? QStringLiteral("No")
                                                                                           : choice;
            // The choice "9600" gives the name "TerminalEmulator9600Baud", and the parity "None"
            // gives "TerminalEmulatorNoParity".
            const QByteArray name = QString::fromLatin1(kind.name).arg(word).toLatin1();
            auto *action = new PropertyValueAction(value, choice, choice, QKeySequence(), owner, name.constData());
            action->setToggleAction(true);
            action->setStatusTip(
                QString::fromLatin1(kind.tip).arg(kind.setting == Parity ? word.toLower() : word));
            // The current value is checked before the toggled signal is connected, so the handler
            // below does not run for the initial state.
            action->setOn(value->getValue() == choice);
            group->addAction(action);
            // A menu entry checks the command without calling setOn, which writes the setting.
            connect(action, &QAction::toggled, action, [action](bool on) {
                // In an exclusive group the command that was checked before is toggled off as
                // well. Only the one switched on may write, or the old choice would take part in
                // the change too.
                if (on)
                    action->setOn(true);
            });
        }
    }
}

QString TerminalEmulatorWindow::defaultDockSite(const QString &) const
{
    return QStringLiteral("DockBottom");
}

// A missing setting reads as an empty text, so callers need no null test of their own.
QString TerminalEmulatorWindow::settingText(int index) const
{
    PropertyValue *value = setting(index);
    return value ? value->getValue() : QString();
}

bool TerminalEmulatorWindow::isConnected() const
{
    return m_terminal->isConnected();
}

// All five arguments are texts, so the compiler cannot notice a swap. The order is baud rate,
// parity, stop bits, data bits, flow control, which differs from the order of the enumeration.
SerialPortParameters TerminalEmulatorWindow::portParameters() const
{
    return SerialPortParameters::fromTexts(settingText(BaudRate), settingText(Parity), settingText(StopBits),
                                           settingText(DataBits), settingText(FlowControl));
}

// Each call takes the next code from m_nextCode and stores it in the button's "code" property,
// where sendByte finds it again. The abbreviation is only for display and does not influence what
// is sent.
QToolButton *TerminalEmulatorWindow::makeSendButton(QWidget *parent, const QString &abbreviation)
{
    auto *button = new QToolButton(parent);
    button->setProperty("code", m_nextCode++);
    button->setFixedSize(40, 20);
    button->setToolTip(QStringLiteral("Send ") + abbreviation);
    button->setText(abbreviation);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setBackgroundRole(QPalette::Base);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, qOverload<>(&TerminalEmulatorWindow::sendByte));
    return button;
}

// Reads the state from the terminal instead of keeping a copy, so it has to be called after each
// change of the connection or of the port settings.
void TerminalEmulatorWindow::updateActions()
{
    const bool connected = isConnected();
    m_connect->setEnabled(!connected);
    m_disconnect->setEnabled(connected);
    m_sendMenu->setEnabled(connected);
    const QString port = settingText(Port);
    // Parity is cut to its first letter. With the defaults of the table the text is "/dev/ttyS0
    // (9600,N,8,1)".
    const QString details = QStringLiteral("%1 (%2,%3,%4,%5)")
                                .arg(port, settingText(BaudRate), settingText(Parity).left(1), settingText(DataBits),
                                     settingText(StopBits));
    m_connect->setMenuText(QStringLiteral("&Connect ") + details);
    m_connect->setToolTip(QStringLiteral("Connect ") + details);
    m_disconnect->setToolTip(QStringLiteral("Disconnect ") + port);
}

// The port name is read from the setting at each attempt, so a changed port is used by the next
// connection. A refusal may arrive as false or as an HException; both are reported, and the
// actions are updated in either case.
void TerminalEmulatorWindow::connectPort()
{
    m_channel.portName = settingText(Port);
    try {
        if (!m_terminal->openConnection(3))
            reportError(QStringLiteral("Connect failed"),
                        QStringLiteral("Cannot connect to port '") + m_channel.portName + QStringLiteral("'."));
    } catch (const HException &error) {
        reportError(QStringLiteral("Connect failed"), error.text() + QStringLiteral("."));
    }
    updateActions();
}

// Bytes still on their way when the port closes are reported, not silently dropped.
void TerminalEmulatorWindow::closePort()
{
    // The queue goes first: it switches off its notifier while the port's descriptor is still
    // open, and reports what it could not deliver.
    m_sendQueue->abandon();
    m_terminal->closeConnection();
}

void TerminalEmulatorWindow::disconnectPort()
{
    closePort();
    updateActions();
}

// The prefix covers the "Communications" settings too, since their names also begin with "Terminal
// Emulator". Changes to other settings are ignored.
void TerminalEmulatorWindow::settingChanged(const QString &key)
{
    if (key.startsWith(QLatin1String("Terminal Emulator")))
        applySettings();
}

// New port parameters are stored while the port is closed, so an open connection is closed first
// and opened again afterwards. Closing gives up what still waits in the send queue, which is then
// reported as lost.
void TerminalEmulatorWindow::applySettings()
{
    // Remembered before closePort, because isConnected gives false after it and the port would not
    // be opened again.
    const bool connected = isConnected();
    const SerialPortParameters parameters = portParameters();
    if (connected)
        closePort();
    m_channel.parameters = parameters;
    PropertyValue *dtr = setting(Dtr);
    // A missing yes/no setting counts as off, here and for the echo and line feed options below.
    m_channel.dtr = dtr && dtr->boolValue();
    if (connected)
        connectPort();
    // When the number settings are missing, the terminal keeps the limits it has. A value of 0
    // lines means no limit to TextLogWidget.
    if (PropertyValue *lines = setting(Backscroll))
        m_terminal->setMaximumLines(lines->intValue());
    if (PropertyValue *block = setting(InputBlock))
        m_terminal->setMaxBytesPerPoll(block->intValue());
    PropertyValue *echo = setting(LocalEcho);
    m_terminal->setLocalEcho(echo && echo->boolValue());
    PropertyValue *lineFeed = setting(LineFeedOnReturn);
    m_terminal->setNewLineOnReturn(lineFeed && lineFeed->boolValue());
    updateActions();
}

// Gives up the port only when the setting says that it is shared and it is open now. The flag
// records that this window closed it; the other branch clears the flag, so that an earlier target
// connection cannot cause a reopening later.
void TerminalEmulatorWindow::preConnect()
{
    PropertyValue *shared = setting(PortUsedByTarget);
    if (shared && shared->boolValue() && isConnected()) {
        disconnectPort();
        m_reconnectAfterTarget = true;
    } else {
        m_reconnectAfterTarget = false;
    }
}

// Reopens the port only when preConnect closed it, so a port the user had left closed stays
// closed.
void TerminalEmulatorWindow::onDisconnect()
{
    if (m_reconnectAfterTarget)
        connectPort();
}

// Writes directly to the channel, past the terminal view, so the local echo does not show the
// character.
void TerminalEmulatorWindow::sendByte()
{
    // The sender is a button only when the call comes from its clicked signal; a direct call finds
    // none and sends nothing.
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button || !isConnected())
        return;
    m_channel.writeByte(button->property("code").toInt());
}

void TerminalEmulatorWindow::sendFile()
{
    // A cancelled dialog gives an empty name, and nothing is sent.
    const QString fileName = QFileDialog::getOpenFileName(this);
    if (!fileName.isEmpty())
        sendFile(fileName);
}

// The whole file is read into memory before the first byte is queued, so a read error sends
// nothing instead of part of the file. Without a connection the bytes are not queued.
void TerminalEmulatorWindow::sendFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reportError(QStringLiteral("Send failed"), QStringLiteral("cannot open ") + fileName);
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reportError(QStringLiteral("Send failed"), QStringLiteral("cannot read ") + fileName);
        return;
    }
    if (isConnected())
        m_sendQueue->send(bytes, fileName);
}

void TerminalEmulatorWindow::reportLoss(int count, const QString &source)
{
    reportError(QStringLiteral("Send failed"),
                QStringLiteral("%1 bytes of '%2' were not sent.").arg(count).arg(source));
}

void TerminalEmulatorWindow::reportError(const QString &heading, const QString &text)
{
    showMessageBox(3, this, QStringLiteral("Terminal Emulator"), heading, text, 1 | 0x100 | 0x200);
}

void TerminalEmulatorWindow::properties()
{
}

// Builds a new menu on each call, so that its entries show the present state; contextMenuEvent
// deletes it after use. The submenu of control characters is not rebuilt: it belongs to the window
// and is only linked in.
AtriumPopupMenu *TerminalEmulatorWindow::buildContextMenu()
{
    auto *menu = new AtriumPopupMenu(this);
    menu->addAction(m_connect);
    menu->addAction(m_disconnect);
    menu->addSeparator();
    m_terminal->addContextMenuItems(menu);
    menu->addSeparator();
    QAction *control = menu->addMenu(m_sendMenu);
    control->setText(QStringLiteral("Send &Control"));
    control->setEnabled(isConnected());
    menu->addAction(QStringLiteral("Send &File"), this, qOverload<>(&TerminalEmulatorWindow::sendFile));
    menu->addSeparator();
    menu->addAction(m_properties);
    // Done last, when the entries of the terminal and of this window are all in the menu.
    removeMenuAccelerators(menu);
    return menu;
}

void TerminalEmulatorWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // exec returns only when the menu has closed, so the menu can be deleted at the end of this
    // function.
    const std::unique_ptr<AtriumPopupMenu> menu(buildContextMenu());
    menu->exec(event->globalPos(), menu->actions().value(0));
    event->accept();
}
