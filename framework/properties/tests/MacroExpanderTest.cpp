#include "properties/MacroExpander.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <gtest/gtest.h>

namespace {

using Table = MacroExpander::Table;

struct Case
{
    const char *input;
    const char *expected;
};

void runCases(const MacroExpander &expander, const Case *cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].input);
        EXPECT_EQ(expander.expand(QString::fromUtf8(cases[i].input)).toStdString(),
                  std::string(cases[i].expected));
    }
}

} // namespace

TEST(MacroExpander, ReferencesDefaultsAndLeadCharacters)
{
    const Table table = {
        {"X", "v"},
        {"B", "b"},
        {"Empty", ""},
        {"Nested", "$(B)"},
        {"lower", "small"},
    };
    const MacroExpander expander(table, nullptr, nullptr);
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"$(X)", "v"},
        {"a$(X)b$(X)c", "avbvc"},
        {"$(Undefined)", "$(Undefined)"},
        {"$(Undefined:abc)", "abc"},
        {"$(Undefined:)", ""},
        {"$(Undefined::abc)", "abc"},
        {"$(X:abc)", "v"},
        {"$(X::abc)", "v"},
        {"$(Empty:abc)", ""},
        {"$(Undefined:a:b)", "a:b"},
        {"$(Undefined:(a)b)", "(a)b"},
        // Names are exact: no trimming, case counts.
        {"$( X )", "$( X )"},
        {"$(Lower)", "$(Lower)"},
        {"$(lower)", "small"},
        // Lead characters that start no reference.
        {"$$(X)", "$(X)"},
        {"$$", "$"},
        {"a$b", "a$b"},
        {"ends in $", "ends in $"},
        {"$", "$"},
        {"$$$(X)", "$v"},
        {"$()", "$()"},
        // A value is not scanned again unless a reference body held a lead character.
        {"$(Nested)", "$(B)"},
        // A default is expanded by a second pass.
        {"$(Undefined:$(B))", "b"},
        {"$(X:$(B))", "v"},
        {"$(Undefined:$(Nested))", "$(B)"},
        // A "::" default is taken as it is and stops the second pass.
        {"$(Undefined::$(B))", "$(B)"},
        {"$(C:$(D)) $(A::$(B))", "$(D) $(B)"},
        {"$(A::$(B)) $(C:$(B))", "b b"},
        // Unterminated references lose their lead character only.
        {"abc$(def", "abc(def"},
        {"$(X", "(X"},
        {"$(a$(X)", "(av"},
        {"$(Undefined:$(X)", "(Undefined:v"},
    };
    runCases(expander, cases, std::size(cases));
}

TEST(MacroExpander, TablesAreConsultedInOrder)
{
    const Table caller = {{"Both", "caller"}};
    const Table global = {{"Both", "global"}, {"GlobalOnly", "g"}, {"Shared", "global"}};
    const Table system = {{"Both", "system"}, {"SystemOnly", "s"}, {"Shared", "system"}};
    struct TableCase
    {
        const Table *global;
        const Table *system;
        const char *input;
        const char *expected;
    } cases[] = {
        {&global, &system, "$(Both)", "caller"},
        {&global, &system, "$(Shared)", "global"},
        {nullptr, &system, "$(Shared)", "system"},
        {nullptr, &system, "$(GlobalOnly)", "$(GlobalOnly)"},
        {&global, nullptr, "$(SystemOnly:none)", "none"},
        {&global, &system, "$(SystemOnly) $(GlobalOnly)", "s g"},
        {nullptr, nullptr, "$(Shared)", "$(Shared)"},
    };
    for (const TableCase &c : cases) {
        SCOPED_TRACE(c.input);
        const MacroExpander expander(caller, c.global, c.system);
        EXPECT_EQ(expander.expand(QString::fromUtf8(c.input)).toStdString(), c.expected);
    }
}

TEST(MacroExpander, SelfAndMutualReferencesEnd)
{
    const Table table = {
        {"Self", "$(Self)"},
        {"SelfDefault", "$(SelfDefault:$(SelfDefault))"},
        {"Twice", "$(Twice:$(Twice))$(Twice:$(Twice))"},
        {"A", "$(B:$(A))"},
        {"B", "$(A:$(B))"},
        {"Grow", "x$(Grow:$(Grow))"},
        {"Inner", "name"},
    };
    const MacroExpander expander(table, nullptr, nullptr);
    const Case cases[] = {
        {"$(Self)", "$(Self)"},
        {"$(Undefined:$(Self))", "$(Self)"},
        // Each of these kept producing a marked reference to a name being expanded.
        {"$(SelfDefault:$(None))", "$(SelfDefault:$(SelfDefault))"},
        {"$(Twice:$(None))", "$(Twice:$(Twice))$(Twice:$(Twice))"},
        {"$(A:$(None))", "$(A:$(B))"},
        {"$(B:$(None))", "$(B:$(A))"},
        {"$(Grow:$(None))", "x$(Grow:$(Grow))"},
        // A name holding a lead character is never found and reproduces itself.
        {"$($(Inner))", "$($(Inner))"},
        {"$($(Inner)) $(Undefined:$(Inner))", "$($(Inner)) name"},
    };
    runCases(expander, cases, std::size(cases));
}

TEST(MacroExpander, RecursionIsTrackedPerReference)
{
    // The same name may be expanded in separate places; only a reference that came out of
    // that name's own value is a recursion.
    const Table table = {{"P", "$(Q:$(R))"}, {"R", "r"}};
    const MacroExpander expander(table, nullptr, nullptr);
    const Case cases[] = {
        {"$(P:$(z)) $(P:$(z))", "r r"},
        {"$(P:x) $(P:y)", "$(Q:$(R)) $(Q:$(R))"},
        {"$(Q:$(P)) $(Q:$(P))", "$(Q:$(R)) $(Q:$(R))"},
    };
    runCases(expander, cases, std::size(cases));
}

TEST(MacroExpander, DateAndTimeNamesReadTheClock)
{
    const Table system = {
        {"Date", ""}, {"DateYear", ""}, {"DateMonth", ""}, {"DateDay", ""}, {"Time", ""},
        {"TimeHour", ""}, {"TimeMinute", ""}, {"TimeSecond", ""}, {"UnixTime", ""},
    };
    const MacroExpander withSystem(Table(), nullptr, &system);

    // Read the clock on both sides of the expansion, so a change of day cannot fail the test.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QDate before = QDate::currentDate();
        const QString date = withSystem.expand(QStringLiteral("$(Date)|$(DateYear)-$(DateMonth)-$(DateDay)"));
        if (QDate::currentDate() != before)
            continue;
        EXPECT_EQ(date, QLocale::system().toString(before, QStringLiteral("d MMMM yyyy")) + QLatin1Char('|')
                            + before.toString(QStringLiteral("yyyy-MM-dd")));
        break;
    }

    const QString time = withSystem.expand(QStringLiteral("$(Time) $(TimeHour):$(TimeMinute):$(TimeSecond)"));
    const QRegularExpression timePattern(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d) (\\d\\d):(\\d\\d):(\\d\\d)$"));
    EXPECT_TRUE(timePattern.match(time).hasMatch()) << time.toStdString();

    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString unixTime = withSystem.expand(QStringLiteral("$(UnixTime)"));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    bool ok = false;
    const qint64 seconds = unixTime.toLongLong(&ok);
    ASSERT_TRUE(ok) << unixTime.toStdString();
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);

    // Without a table that has the name, the reference stays as written.
    const MacroExpander without(Table(), nullptr, nullptr);
    EXPECT_EQ(without.expand(QStringLiteral("$(Date)")), QStringLiteral("$(Date)"));

    // A caller's own Date still reads the clock.
    const MacroExpander callerDate(Table{{"DateYear", "x"}}, nullptr, nullptr);
    EXPECT_EQ(callerDate.expand(QStringLiteral("$(DateYear)")).size(), 4);
    EXPECT_NE(callerDate.expand(QStringLiteral("$(DateYear)")), QStringLiteral("x"));

    EXPECT_TRUE(MacroExpander::dateTimeValue(QStringLiteral("HostOS")).isNull());
}

TEST(MacroExpander, LongTextsStayLinear)
{
    // Many marked references in one text: each pass is linear, and the passes are few.
    QString text;
    QString expected;
    for (int i = 0; i < 20000; ++i) {
        text += QStringLiteral("$(U:$(V)) ");
        expected += QStringLiteral("v ");
    }
    const MacroExpander expander(Table{{"V", "v"}}, nullptr, nullptr);
    EXPECT_EQ(expander.expand(text), expected);
}
