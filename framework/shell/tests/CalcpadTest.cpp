/*
 * Runs the calculator window line by line and compares stack, console and display, then checks
 * where the place numbers of a VirtualStore lead. A line goes in through inputReady(), and the
 * results are read back from the window's state, so the tests cover parsing, arithmetic and
 * rollback together. The store test swaps in its own global settings and macro list and puts the
 * old ones back before its own are destroyed.
 */
#include "navigation/VirtualStore.h"
#include "base/Directories.h"
#include "shell/CalcpadState.h"
#include "shell/CalcpadWindow.h"
#include "shell/tests/ShellTestSupport.h"
#include "widgets/CalcpadDisplay.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "properties/UserDirectories.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

// The window's answer to one typed line: the stack as the display shows it, top last, and
// the console text.
struct LineResult {
    QStringList stack;
    QString console;
};

// The stack is turned to text with the mode and width in force after the line, so ":dec" at the
// end of a line changes how earlier numbers appear.
LineResult run(CalcpadWindow &window, const QString &line)
{
    window.inputReady(line);
    LineResult result;
    for (std::uint64_t item : window.state().stack)
        result.stack << calcpadItemText(window.state(), item);
    result.console = window.consoleText();
    return result;
}

} // namespace

// Each row gets a new window, so modes and stack do not leak between rows. A row with an error
// expects an empty stack, even when numbers were pushed before the failing word.
TEST(CalcpadTest, LinesApplyWholeOrNotAtAll)
{
    // Numbers are read and shown in hexadecimal unless a mode word says otherwise: "10 20 +" is
    // 0x10 + 0x20 = 0x30. Integers wrap at 64 bits: "3 dup * 2 swap -" computes 2 - 9 = -7, shown
    // as 2^64 - 7. The default tax rate is 0.175, so 100 gives 17.5. Dropping from an empty stack
    // is no error, and dividing by zero fails only for integers.
    const struct {
        const char *line;
        const char *stack;
        const char *console;
    } cases[] = {
        {"10 20 +", "30", ""},
        {":dec 5 0 /", "", "Division by zero\n"},
        {":flt 5 0 /", "inf", ""},
        {"1 2 + +", "", "Not enough inputs\n"},
        {":flt :64 2 sqrt", "", "Bad command 'sqrt'\n"},
        {"$ff :dec", "255", ""},
        {"$", "", "Bad command '$'\n"},
        {"0xg", "", "Bad hex '0xg'\n"},
        {"%102", "", "Bad binary '%102'\n"},
        {"#12a", "", "Bad decimal '#12a'\n"},
        {":flt 100 tax", "17.5", ""},
        {":flt 117.5 -tax", "100", ""},
        {":flt 100 +tax", "117.5", ""},
        {":16 pi", "", "Bad width for floating constant\n"},
        {":16 :flt 1 2 +", "", "Bad command '1'\n"},
        {":dec 7 3 mod 2 *", "2", ""},
        {":dec 1 neg", "18446744073709551615", ""},
        {":bin 110 11 and", "10", ""},
        {":dec 3 dup * 2 swap -", "18446744073709551609", ""},
        {"1 2 drop drop drop", "", ""},
        {":dec 1 2 3 ac 4", "4", ""},
        {":flt 2 ^3", "8", ""},
        {"ABC :dec", "2748", ""},
        {":flt 0 cos", "1", ""},
        {":8 1 sin", "", "Bad width for floating operation\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        CalcpadWindow window(nullptr, QStringLiteral("Calculator"), QString(), "CalcpadWindow", QPixmap());
        const LineResult result = run(window, QString::fromLatin1(c.line));
        EXPECT_EQ(result.stack.join(QLatin1Char(' ')), QString::fromLatin1(c.stack));
        EXPECT_EQ(result.console, QString::fromLatin1(c.console));
    }
}

TEST(CalcpadTest, FailedLinesRestoreModeWidthAndTaxRate)
{
    CalcpadWindow window(nullptr, QStringLiteral("Calculator"), QString(), "CalcpadWindow", QPixmap());
    run(window, QStringLiteral(":flt 0.2 =tax"));
    // The rate went through a 32-bit float, so it equals 0.2f widened to double, not 0.2.
    EXPECT_DOUBLE_EQ(window.state().taxRate, double(0.2f));
    run(window, QStringLiteral(":hex :8 0.5 =tax"));
    // Mode 1 is the floating mode set by the first line; the ":hex :8" of the second line must not
    // survive.
    EXPECT_EQ(window.state().mode, 1);
    EXPECT_EQ(window.state().width, 32);
    EXPECT_EQ(window.display()->mode(), 1);
    // Clearing the console takes effect even when a later word fails.
    run(window, QStringLiteral("cls 1 +"));
    EXPECT_EQ(window.consoleText(), QStringLiteral("Not enough inputs\n"));
    // A button acts as if its caption had been typed. The stack was empty after the failed line,
    // so "pi" leaves exactly one item.
    QPushButton button(QStringLiteral("pi"));
    QObject::connect(&button, &QPushButton::clicked, &window, &CalcpadWindow::buttonClicked);
    button.click();
    EXPECT_EQ(window.state().stack.size(), 1u);
}

TEST(CalcpadTest, DisplayFollowsTheStateTopFirst)
{
    CalcpadWindow window(nullptr, QStringLiteral("Calculator"), QString(), "CalcpadWindow", QPixmap());
    run(window, QStringLiteral(":dec :64 1 2 3"));
    // The state keeps the top of the stack last, the display wants it first: typing 1 2 3 gives 3,
    // 2, 1.
    EXPECT_EQ(window.display()->stack(), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(window.display()->mode(), 10);
    EXPECT_EQ(window.display()->wordWidth(), 64);
    // A failed line shows the state from before it again.
    run(window, QStringLiteral("4 :hex bogus"));
    // The 4 and the switch to hexadecimal came before the bad word, and both are undone.
    EXPECT_EQ(window.display()->stack(), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(window.display()->mode(), 10);
    EXPECT_EQ(calcpadItemText(window.state(), 255), QStringLiteral("255"));
    CalcpadState state;
    // A fresh state is hexadecimal, unlike the window above, so the same 255 reads "ff".
    EXPECT_EQ(calcpadItemText(state, 255), QStringLiteral("ff"));
    state.mode = 1;
    state.width = 64;
    double value = 0.1;
    std::uint64_t bits = 0;
    // Stack items are raw 64-bit patterns. In floating mode at width 64 the bits are those of a
    // double, hence the copy instead of a conversion.
    std::memcpy(&bits, &value, sizeof bits);
    EXPECT_EQ(calcpadItemText(state, bits), QStringLiteral("0.1"));
}

TEST(VirtualStoreTest, PlacesSetTheLocation)
{
    VirtualStore store;
    // An unknown number such as 99 is kept as the kind but leads to the current directory.
    const struct {
        int kind;
        QString expected;
    } cases[] = {
        {11, homeDirectory()},
        {12, desktopDirectory()},
        {13, documentsDirectory()},
        {8, QDir::currentPath()},
        {99, QDir::currentPath()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        store.setLocation(c.kind);
        EXPECT_EQ(store.placeKind, c.kind);
        EXPECT_EQ(QDir::cleanPath(store.location.absolutePath()), QDir::cleanPath(c.expected));
    }
    // The packages and samples places expand macros in their setting; the solutions folder does not.
    QTemporaryDir root;
    setRootUserDirectory(root.path());
    PropertyClassList *previousList = PropertyClassList::global();
    PropertyClassList macros;
    macros.setGlobalMacro(QStringLiteral("PlacesRoot"), QStringLiteral("/opt/places"));
    // The stores below read these globals, so both must be in place before setLocation() is called
    // for the places.
    PropertyClassList::setGlobal(&macros);
    EnvironmentSettings *previous = EnvironmentSettings::instance();
    auto settings = std::make_unique<EnvironmentSettings>(false);
    EnvironmentSettings::setInstance(settings.get());
    // Keeps the test's values out of the user's saved settings.
    settings->setSaveEnabled(false);
    // A setting has to be created and registered before its text can be given.
    auto define = [&settings](const char *name, const char *text) {
        PropertyValue *value = settings->createSetting(std::make_unique<PropertyClass>(
            QString::fromLatin1(name), int(PropertyClass::String), QStringLiteral("Page"), QStringLiteral("Group"),
            QString::fromLatin1(name), QString(), QString(), 0));
        settings->registerSetting(QStringLiteral("Page"), value);
        value->setValue(QString::fromLatin1(text));
    };
    define("Environment/Package/Destination Directory", "$(PlacesRoot)/packages");
    define("Environment/General/Solution Directory", "/work/$(PlacesRoot)");
    const struct {
        int kind;
        const char *expected;
    } places[] = {
        {14, "/opt/places/packages"}, {15, "/opt/places/packages/samples"}, {16, "/work/$(PlacesRoot)"}};
    for (const auto &c : places) {
        SCOPED_TRACE(c.kind);
        store.setLocation(c.kind);
        EXPECT_EQ(store.location.path(), QString::fromLatin1(c.expected));
    }
    // Put back before the reset, so that the global pointer does not point to a destroyed object.
    // The same holds for the macro list, which ends with this function.
    EnvironmentSettings::setInstance(previous);
    settings.reset();
    PropertyClassList::setGlobal(previousList);
    setRootUserDirectory(QString());
}
