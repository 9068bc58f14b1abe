/*
 * Drives the terminal emulator window against a pseudo-terminal pair: the window opens the slave
 * as its serial port, and the test reads the master to see what was sent. Settings, menu actions
 * and the connection are checked together, because choosing a rate writes a setting, and a changed
 * setting updates the actions and reconnects an open port. Reading and sending share one thread,
 * so drain() has to process events while it waits. Failures end up in a list that the tests
 * inspect.
 */
#include "properties/EnvironmentPropertyValue.h"
#include "shell/AtriumAction.h"
#include "shell/PropertyValueAction.h"
#include "shell/TerminalEmulatorWindow.h"
#include "shell/TerminalWidget.h"
#include "shell/tests/DockingTestSupport.h"
#include "testsupport/PtyPair.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/IAtriumWindow.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The window with its failures recorded instead of shown in a modal box.
class RecordingTerminalWindow : public TerminalEmulatorWindow
{
public:
    // The base constructor runs before the override below takes effect, so a failure reported
    // during construction would not be recorded in errors.
    explicit RecordingTerminalWindow(QWidget *parent)
        : TerminalEmulatorWindow(QStringLiteral("Ter&minal Emulator"), QPixmap(),
                                 QStringLiteral("TerminalEmulatorWindow"), parent, "$ide_terminal_emulator_window")
    {
    }
    QStringList errors;

protected:
    // Joins heading and text into one entry, for example "Send failed: cannot open ...", which the
    // tests compare or search from its start.
    void reportError(const QString &heading, const QString &text) override { errors << heading + ": " + text; }
};

// A plain struct instead of a test fixture class, so that a test can create its PtyPair first and
// have the window destroyed before the pair.
struct TerminalWindowFixture {
    TerminalWindowFixture() { window = std::make_unique<RecordingTerminalWindow>(&main.window); }
    // The window is held by the pointer and is also a child of main.window. It must go first, or
    // the parent would delete it and the pointer would delete it again.
    ~TerminalWindowFixture() { window.reset(); }

    EnvironmentPropertyValue *setting(const char *name)
    {
        return scope.settings.definedSetting(QStringLiteral("Terminal Emulator/") + QString::fromLatin1(name));
    }
    // Looks the action up by object name anywhere below the main window, and returns null when
    // there is none, which a test uses to prove that a command is absent.
    AtriumAction *action(const char *name) const { return main.window.findChild<AtriumAction *>(name); }
    QToolButton *sendButton(const QString &text) const
    {
        for (QToolButton *button : window->sendMenu()->findChildren<QToolButton *>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
    // Finds the entry by the submenu it opens, not by its text, so the text can be checked
    // separately.
    QAction *sendControlEntry(AtriumPopupMenu *menu) const
    {
        for (QAction *entry : menu->actions())
            if (entry->menu() == window->sendMenu())
                return entry;
        return nullptr;
    }

    SettingsScope scope;
    FakeShellWindow main;
    std::unique_ptr<RecordingTerminalWindow> window;
};

// Asks the system for the state of the device, independently of what the window believes it has
// set. On failure the returned text contains no rate, so the checks on it fail.
QString sttyOf(const QString &device)
{
    QProcess stty;
    stty.start(QStringLiteral("stty"), {QStringLiteral("-a"), QStringLiteral("-F"), device});
    if (!stty.waitForFinished(5000) || stty.exitCode() != 0)
        return QStringLiteral("<stty failed>");
    return QString::fromLocal8Bit(stty.readAllStandardOutput());
}

// Compares whole words after turning semicolons into blanks: "speed 9600 baud;" gives "speed",
// "9600" and "baud". A rate that merely contains the digits would not match.
bool sttyHas(const QString &report, const QString &word)
{
    return QString(report).replace(u';', u' ').split(QRegularExpression(QStringLiteral("\\s+"))).contains(word);
}

// Everything the master side receives until the count arrives or a few seconds pass.
std::string drain(const PtyPair &pty, size_t count, int milliseconds = 5000)
{
    // The string may hold NUL bytes, since its length comes from read(). It can also end up longer
    // than the count, because a chunk is kept whole, so callers notice surplus bytes.
    std::string received;
    QDeadlineTimer deadline(milliseconds);
    while (received.size() < count && !deadline.hasExpired()) {
        // Lets the window continue a transfer that it could not finish in one go. Without this,
        // waiting here would starve the sender in the same thread.
        QCoreApplication::processEvents();
        pollfd wait{pty.master, POLLIN, 0};
        while (::poll(&wait, 1, 10) > 0 && (wait.revents & POLLIN)) {
            char chunk[65536];
            const ssize_t got = ::read(pty.master, chunk, sizeof chunk);
            if (got <= 0)
                break;
            received.append(chunk, size_t(got));
        }
    }
    return received;
}

} // namespace

TEST(TerminalEmulatorWindowTest, SettingActionsStandForEachChoice)
{
    TerminalWindowFixture fixture;
    struct Case {
        const char *name;
        const char *tip;
        bool on;
    };
    // The choices marked true are the defaults of a fresh scope: 9600 baud, no parity, 8 data bits
    // and 1 stop bit.
    const Case cases[] = {
        {"TerminalEmulator9600Baud", "Sets the terminal emulator to 9600 baud", true},
        {"TerminalEmulator115200Baud", "Sets the terminal emulator to 115200 baud", false},
        {"TerminalEmulator110Baud", "Sets the terminal emulator to 110 baud", false},
        {"TerminalEmulatorNoParity", "Sets the terminal emulator to no parity", true},
        {"TerminalEmulatorOddParity", "Sets the terminal emulator to odd parity", false},
        {"TerminalEmulator8DataBits", "Sets the terminal emulator to 8 data bits", true},
        {"TerminalEmulator5DataBits", "Sets the terminal emulator to 5 data bits", false},
        {"TerminalEmulator1StopBits", "Sets the terminal emulator to 1 stop bits", true},
        {"TerminalEmulator1.5StopBits", "Sets the terminal emulator to 1.5 stop bits", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AtriumAction *action = fixture.action(c.name);
        ASSERT_NE(action, nullptr);
        EXPECT_NE(dynamic_cast<PropertyValueAction *>(action), nullptr);
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(c.tip));
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isOn(), c.on);
    }
    EXPECT_EQ(fixture.action("TerminalEmulatorNoneParity"), nullptr);
    EXPECT_EQ(fixture.action("TerminalEmulatorXon/XoffFlowControl"), nullptr) << "flow control has no commands";

    // Checks both directions: triggering an action writes the setting, and below, writing the
    // setting moves the check mark between the actions.
    fixture.action("TerminalEmulator115200Baud")->trigger();
    EXPECT_EQ(fixture.setting("Communications/Baud Rate")->getValue(), QStringLiteral("115200"));
    EXPECT_FALSE(fixture.action("TerminalEmulator9600Baud")->isOn()) << "one choice of a setting is on";
    fixture.setting("Communications/Parity")->setValue(QStringLiteral("Even"));
    EXPECT_TRUE(fixture.action("TerminalEmulatorEvenParity")->isOn());
    EXPECT_FALSE(fixture.action("TerminalEmulatorNoParity")->isOn());
}

TEST(TerminalEmulatorWindowTest, ConnectedPortFollowsTheChosenRateAndTakesControlCharacters)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    TerminalWindowFixture fixture;
    // The port is set after the window was built, so the action texts checked next must follow the
    // setting.
    fixture.setting("Communications/Port")->setValue(pty.slaveName);
    EXPECT_FALSE(fixture.window->isConnected()) << "disconnected after construction";
    EXPECT_EQ(fixture.window->connectAction()->menuText(), "&Connect " + pty.slaveName + " (9600,N,8,1)");
    EXPECT_EQ(fixture.window->disconnectAction()->toolTip(), "Disconnect " + pty.slaveName);
    EXPECT_FALSE(fixture.window->disconnectAction()->isEnabled());

    fixture.window->connectPort();
    ASSERT_TRUE(fixture.window->isConnected()) << fixture.window->errors.join(u'\n').toStdString();
    // Closed only after the window has opened the port itself, so the device is not left without
    // an open slave end, which the master would see as a hang-up.
    pty.closeSlave();
    EXPECT_FALSE(fixture.window->connectAction()->isEnabled());
    EXPECT_TRUE(fixture.window->disconnectAction()->isEnabled());
    EXPECT_TRUE(sttyHas(sttyOf(pty.slaveName), QStringLiteral("9600")));

    // The rate is read back from the device, so it is not enough for the setting and the menu text
    // to change: the open port must get the new rate.
    fixture.action("TerminalEmulator115200Baud")->trigger();
    EXPECT_TRUE(fixture.window->isConnected()) << "a change while connected reconnects";
    EXPECT_TRUE(sttyHas(sttyOf(pty.slaveName), QStringLiteral("115200")));
    EXPECT_EQ(fixture.window->connectAction()->toolTip(), "Connect " + pty.slaveName + " (115200,N,8,1)");

    QToolButton *escape = fixture.sendButton(QStringLiteral("ESC"));
    ASSERT_NE(escape, nullptr);
    EXPECT_EQ(escape->toolTip(), QStringLiteral("Send ESC"));
    escape->click();
    fixture.sendButton(QStringLiteral("NUL"))->click();
    fixture.sendButton(QStringLiteral("US"))->click();
    // The length is given because the second byte is NUL, and the string would otherwise end after
    // ESC.
    EXPECT_EQ(drain(pty, 3), std::string("\x1b\x00\x1f", 3));

    fixture.window->disconnectPort();
    EXPECT_FALSE(fixture.window->isConnected());
    EXPECT_TRUE(fixture.window->connectAction()->isEnabled());
    EXPECT_TRUE(fixture.window->errors.isEmpty()) << fixture.window->errors.join(u'\n').toStdString();
}

TEST(TerminalEmulatorWindowTest, SendControlIsOfferedOnlyWhileConnected)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    TerminalWindowFixture fixture;
    fixture.setting("Communications/Port")->setValue(pty.slaveName);
    // The disconnected pass comes first, as the same window is used for both and nothing
    // disconnects it in between.
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected);
        if (connected)
            fixture.window->connectPort();
        ASSERT_EQ(fixture.window->isConnected(), connected);
        // The caller owns the menu and drops it after each pass. The send menu inside it belongs
        // to the window and has to survive, because the next menu is expected to offer it again.
        const std::unique_ptr<AtriumPopupMenu> menu(fixture.window->buildContextMenu());
        QAction *control = fixture.sendControlEntry(menu.get());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->text(), QStringLiteral("Send &Control"));
        EXPECT_EQ(control->isEnabled(), connected);
        EXPECT_EQ(menu->actions().value(0), fixture.window->connectAction());
    }
}

TEST(TerminalEmulatorWindowTest, ATargetOnTheSamePortBorrowsItWhileConnected)
{
    struct Case {
        const char *name;
        bool shared;
        bool connected;
        bool closedForTarget;
    };
    const Case cases[] = {
        {"shared and connected", true, true, true},
        {"shared but not connected", true, false, false},
        {"not shared", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        TerminalWindowFixture fixture;
        fixture.setting("Communications/Port")->setValue(pty.slaveName);
        fixture.setting("Communications/Port Used By Target Interface")->setValue(c.shared);
        if (c.connected)
            fixture.window->connectPort();
        // Only the shared and connected case gives up the port here and remembers to take it back.
        // In the second case nothing was open, so the later signal must not open a connection that
        // the user never made.
        emit AtriumWindowSignals::instance()->preConnect();
        EXPECT_EQ(fixture.window->isConnected(), c.connected && !c.closedForTarget);
        EXPECT_EQ(fixture.window->reconnectAfterTarget(), c.closedForTarget);
        emit AtriumWindowSignals::instance()->onDisconnect();
        EXPECT_EQ(fixture.window->isConnected(), c.connected);
    }
}

TEST(TerminalEmulatorWindowTest, SendFileDeliversEveryByteOrSendsNothing)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("image.hex"));
    QByteArray bytes;
    // The values run from 0 to 250, control characters included, so the port must pass them
    // unchanged. As 251 does not divide block sizes such as 4096, a lost or repeated block shifts
    // the pattern and is noticed.
    for (int i = 0; i < 100000; ++i)
        bytes += char(i % 251);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing writes out what is still buffered, so sendFile() reads the complete file.
    file.close();

    TerminalWindowFixture fixture;
    fixture.setting("Communications/Port")->setValue(pty.slaveName);
    fixture.window->sendFile(path);
    EXPECT_EQ(drain(pty, 1, 200), std::string()) << "nothing goes while disconnected";

    fixture.window->connectPort();
    ASSERT_TRUE(fixture.window->isConnected());
    pty.closeSlave();
    // The first failure is an unreadable path while connected. It adds one error, and the count is
    // still one after the good transfer that follows.
    fixture.window->sendFile(folder.filePath(QStringLiteral("missing.hex")));
    EXPECT_EQ(fixture.window->errors,
              QStringList{"Send failed: cannot open " + folder.filePath(QStringLiteral("missing.hex"))});
    // The master is not read until this call returns, so a send that blocked until everything was
    // taken would hang here. The remainder has to go out while drain() processes events.
    fixture.window->sendFile(path);
    EXPECT_EQ(drain(pty, size_t(bytes.size())), bytes.toStdString()) << "more than the port takes at once";
    EXPECT_EQ(fixture.window->errors.size(), 1);
}

TEST(TerminalEmulatorWindowTest, APortThatCannotOpenIsReportedAndStaysDisconnected)
{
    TerminalWindowFixture fixture;
    fixture.setting("Communications/Port")->setValue(QStringLiteral("/dev/no-such-serial-port"));
    fixture.window->connectPort();
    EXPECT_FALSE(fixture.window->isConnected());
    // The ASSERT keeps the at(0) calls below from reading an empty list, and also requires that
    // one attempt reports one error.
    ASSERT_EQ(fixture.window->errors.size(), 1);
    EXPECT_TRUE(fixture.window->errors.at(0).startsWith(QStringLiteral("Connect failed: ")))
        << fixture.window->errors.at(0).toStdString();
    EXPECT_TRUE(fixture.window->errors.at(0).endsWith(u'.'));
    // After a failure the actions are as they were before the attempt, so the user can correct the
    // port and connect again.
    EXPECT_TRUE(fixture.window->connectAction()->isEnabled());
    EXPECT_FALSE(fixture.window->disconnectAction()->isEnabled());
}
