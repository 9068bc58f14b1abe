/*
 * Drives the JavaScript console through simulated key presses and checks what it prints, how long
 * its script context lives and what its context menu offers. The helper enter() types a line and
 * collects the output from the console's own lines, while RecordingHost notes each context the
 * console sets up.
 */
#include "script/ESContext.h"
#include "script/JavaScriptConsole.h"
#include "script/ScriptSystemHost.h"
#include "widgets/tests/WidgetTestSupport.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Types a line into the console and returns what the console printed for it.
QString enter(JavaScriptConsole &console, const QString &line)
{
    const int before = console.lineCount();
    QTest::keyClicks(&console, line);
    QTest::keyClick(&console, Qt::Key_Return);
    QStringList printed;
    for (int i = before; i < console.lineCount() - 1; ++i)
        printed << console.lineText(i);
    return printed.join(u'\n');
}

// Keeps one entry for each registered context, so the size of the list counts how many were made.
struct RecordingHost : ScriptSystemHost {
    void registerScriptObjects(ESContext *context) override { contexts.push_back(context); }
    void setScriptRunning(bool) override {}
    bool showScriptError(const QString &, const QString &, bool) override { return false; }
    void locate(const QString &, int, const QString &) override {}
    std::vector<ESContext *> contexts;
};

} // namespace

TEST(JavaScriptConsoleTest, LinesShareOneContextAndPrintTheirValues)
{
    SettingsScope scope;
    RecordingHost host;
    JavaScriptConsole console(nullptr, &host);
    EXPECT_EQ(console.lineText(0), QStringLiteral(">"));
    struct Case {
        const char *line;
        const char *printed;
    };
    // The order matters: x * 7 needs the x set by the row before it.
    const Case cases[] = {
        {"var x", ""},
        {"x = 6", "6"},
        {"x * 7", "42"},
        {"nosuch()", "not a function object\nundefined:1"},
        {"'a' + 'b'", "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(enter(console, QString::fromLatin1(c.line)), QString::fromLatin1(c.printed));
        EXPECT_TRUE(console.isInputActive());
        EXPECT_EQ(console.prompt(), QStringLiteral(">"));
        EXPECT_FALSE(console.isRunning());
    }
    EXPECT_EQ(host.contexts.size(), 1u) << "the context is made once";
    console.deleteContext();
    EXPECT_FALSE(console.hasContext());
    EXPECT_TRUE(enter(console, QStringLiteral("typeof x")).endsWith(QStringLiteral("undefined")))
        << "a fresh context no longer knows x";
    EXPECT_EQ(host.contexts.size(), 2u);
    // The five table lines and typeof x: deleting the context leaves the history alone.
    EXPECT_EQ(console.history().size(), 6);
}

TEST(JavaScriptConsoleTest, MenuOffersTheHistoryWhenIdle)
{
    SettingsScope scope;
    JavaScriptConsole console;
    // The caller owns the returned menu.
    std::unique_ptr<QMenu> empty(console.buildContextMenu());
    for (QAction *action : empty->actions())
        EXPECT_NE(action->text(), QStringLiteral("History"));
    enter(console, QStringLiteral("1 + 1"));
    std::unique_ptr<QMenu> menu(console.buildContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("History")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Stop")));
}
