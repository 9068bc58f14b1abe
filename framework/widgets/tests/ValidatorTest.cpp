/*
 * Checks the text validators, the shortcut field, the spin box, the expression scanner, the month
 * calendar and the console progress bar against fixed expectations. Many checks are tables of
 * input and expected result, walked in a loop with SCOPED_TRACE so that a failure names its row.
 * Validator text goes through check(), and the progress bar writes through barOutput() into a
 * temporary file that is read back. The widgets get simulated keys and clicks; where the outcome
 * depends on the visible months, the widget is sized, shown and waited for first.
 */
#include "widgets/DateSelector.h"
#include "widgets/ExpressionScanner.h"
#include "widgets/KeySequenceEdit.h"
#include "widgets/SpinBox.h"
#include "widgets/TextProgressBar.h"
#include "widgets/Validators.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Runs validate() on a local copy of the text with the cursor at its end, as after typing.
// Whatever validate() writes back into the text or the position is lost on return, so a check of
// rewritten text has to call validate() directly.
QValidator::State check(const QValidator &validator, const char *text)
{
    QString input = QString::fromUtf8(text);
    int position = int(input.size());
    return validator.validate(input, position);
}

TEST(ValidatorTest, BaseValidatorAcceptsOnlyInRangeNumbersOfItsBase)
{
    // The range is 0 to 255 in hexadecimal. "100" is 256 and "-1" is below the range, yet both are
    // Intermediate, because editing can still bring them back in. Invalid is for a digit outside
    // the base, as in "fg", and for "fffffffff", whose nine digits need 36 bits.
    const BaseValidator hex(0, 255, 16);
    const struct {
        const char *input;
        QValidator::State state;
    } cases[] = {
        {"ff", QValidator::Acceptable},   {"100", QValidator::Intermediate}, {"fg", QValidator::Invalid},
        {"", QValidator::Intermediate},   {"0", QValidator::Acceptable},      {"-1", QValidator::Intermediate},
        {"fffffffff", QValidator::Invalid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(check(hex, c.input), c.state);
    }
    // Bases 1 and 37 both end up as 16, once through the constructor and once through setBase().
    BaseValidator odd(nullptr, nullptr, 1);
    EXPECT_EQ(odd.base(), 16);
    odd.setBase(37);
    EXPECT_EQ(odd.base(), 16);
    odd.setBase(2);
    // In base 2 the digit 2 makes the text Invalid, while "101" is the value 5.
    EXPECT_EQ(check(odd, "102"), QValidator::Invalid);
    EXPECT_EQ(check(odd, "101"), QValidator::Acceptable);
}

TEST(ValidatorTest, HexValidatorCountsBytesAndUpperCases)
{
    // The limit counts bytes, two digits each, and a lone digit takes up a byte of its own: "12 34
    // 5" is three bytes, too many for 2 but fine with -1, which sets no limit. Spaces do not
    // count, so "1 2" is acceptable.
    const HexValidator limited(nullptr, 2);
    const HexValidator unlimited(nullptr, -1);
    const struct {
        const char *input;
        QValidator::State limitedState;
        QValidator::State unlimitedState;
    } cases[] = {
        {"", QValidator::Intermediate, QValidator::Intermediate},
        {"12 34", QValidator::Acceptable, QValidator::Acceptable},
        {"1234", QValidator::Acceptable, QValidator::Acceptable},
        {"12 34 5", QValidator::Invalid, QValidator::Acceptable},
        {"1 2", QValidator::Acceptable, QValidator::Acceptable},
        {"ag", QValidator::Invalid, QValidator::Invalid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(check(limited, c.input), c.limitedState);
        EXPECT_EQ(check(unlimited, c.input), c.unlimitedState);
    }
    // validate() changes the text it is given, here to upper case, so this needs a variable that
    // can be looked at afterwards.
    QString lower = QStringLiteral("ab");
    int position = 2;
    limited.validate(lower, position);
    EXPECT_EQ(lower, QStringLiteral("AB"));
    EXPECT_EQ(AIDValidator().maxBytes(), 16);
}

TEST(ValidatorTest, HexFixupMakesGroupsOfTwo)
{
    // The grouping comes from the digits, not from the spaces typed: "1 2" becomes the single byte
    // "12". A lone last digit gets its zero in front, so "12 34 5" ends in "05" and keeps the
    // value 5 instead of turning into 0x50.
    const HexValidator validator;
    const struct {
        const char *input;
        const char *fixed;
    } cases[] = {
        {"1234", "12 34"},
        {"1 2", "12"},
        {"12 34 5", "12 34 05"},
        {"1  2", "12"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        QString text = QString::fromLatin1(c.input);
        validator.fixup(text);
        EXPECT_EQ(text, QString::fromLatin1(c.fixed));
    }
}

TEST(ValidatorTest, FileNames)
{
    const FileNameValidator validator;
    const struct {
        const char *input;
        QValidator::State state;
    } cases[] = {
        {"my file.c", QValidator::Acceptable}, {"a/b", QValidator::Invalid}, {"   ", QValidator::Intermediate},
        {" lead-ing_1 ", QValidator::Acceptable}, {"x:y", QValidator::Invalid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(check(validator, c.input), c.state);
    }
}

TEST(ValidatorTest, ClassNamesByMode)
{
    // Mode 0 takes a simple name, mode 1 also takes a dotted one, and mode 2 insists on a package,
    // so "Main" alone is Intermediate there. An empty part, a reserved word such as "class" or a
    // part starting with a digit can still be completed by typing and is Intermediate; a hyphen is
    // Invalid.
    const struct {
        int mode;
        const char *input;
        QValidator::State state;
    } cases[] = {
        {2, "Main", QValidator::Intermediate},
        {2, "com.Main", QValidator::Acceptable},
        {2, "com..Main", QValidator::Intermediate},
        {2, "com.class", QValidator::Intermediate},
        {2, "com.9lives", QValidator::Intermediate},
        {2, "com-x.Main", QValidator::Invalid},
        {0, "Main", QValidator::Acceptable},
        {0, "a.b", QValidator::Intermediate},
        {1, "a.b.c", QValidator::Acceptable},
        {1, "", QValidator::Intermediate},
        {0, "_x", QValidator::Acceptable},
    };
    for (const auto &c : cases) {
        // The mode belongs in the trace because the same text, "Main", occurs under two modes with
        // different results.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.mode).arg(QString::fromLatin1(c.input)).toStdString());
        EXPECT_EQ(check(JavaClassNameValidator(nullptr, nullptr, c.mode), c.input), c.state);
    }
}

TEST(ValidatorTest, PrefixedHex)
{
    const PrefixedHexValidator validator(nullptr, 4);
    EXPECT_EQ(check(validator, "0x1f"), QValidator::Acceptable);
    EXPECT_EQ(check(validator, "0x"), QValidator::Intermediate);
    EXPECT_EQ(check(validator, "0x12345"), QValidator::Invalid);
    EXPECT_EQ(check(validator, "1f"), QValidator::Invalid);
    // fixup() has to get rid of the letters that are not hexadecimal and supply the missing "0x"
    // as well.
    QString text = QStringLiteral("zz12");
    validator.fixup(text);
    EXPECT_EQ(text, QStringLiteral("0x12"));
}

TEST(KeySequenceEditTest, ChordsNeedAModifierOrAFunctionKeyFirst)
{
    // The first chord must carry a real modifier or be a function key: plain A, Shift alone and
    // Meta+A all leave the field empty. Once Ctrl+K is in, plain B is accepted as the second
    // chord.
    KeySequenceEdit edit;
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_TRUE(edit.text().isEmpty());
    QTest::keyClick(&edit, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(edit.text().isEmpty());
    QTest::keyClick(&edit, Qt::Key_A, Qt::MetaModifier);
    EXPECT_TRUE(edit.text().isEmpty());
    QTest::keyClick(&edit, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_B);
    // The field holds native text, which differs between platforms, so it is parsed back into a
    // QKeySequence before comparing.
    EXPECT_EQ(QKeySequence(edit.text(), QKeySequence::NativeText),
              QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_K), QKeyCombination(Qt::Key_B)));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(QKeySequence(edit.text(), QKeySequence::NativeText), QKeySequence(Qt::ControlModifier | Qt::Key_K));
    QTest::keyClick(&edit, Qt::Key_C);
    QTest::keyClick(&edit, Qt::Key_D);
    QTest::keyClick(&edit, Qt::Key_E);
    // Ctrl+K, C, D and E make four chords, the most a QKeySequence can hold, so the F that follows
    // must change nothing.
    const QString four = edit.text();
    QTest::keyClick(&edit, Qt::Key_F);
    EXPECT_EQ(edit.text(), four);
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_TRUE(edit.text().isEmpty());
    QTest::keyClick(&edit, Qt::Key_F5);
    EXPECT_EQ(QKeySequence(edit.text(), QKeySequence::NativeText), QKeySequence(Qt::Key_F5));
}

TEST(SpinBoxTest, BaseSetsThePrefixAndTheDigits)
{
    SpinBox spin(0, 1000, 1, nullptr, nullptr, 10);
    spin.setValue(255);
    EXPECT_TRUE(spin.prefix().isEmpty());
    // A base outside 2 to 36 falls back to 16, and the prefix has to follow.
    for (int bad : {0, 1, 37}) {
        SCOPED_TRACE(bad);
        spin.setBase(bad);
        EXPECT_EQ(spin.base(), 16);
        EXPECT_EQ(spin.prefix(), QStringLiteral("0x"));
    }
    // The prefix promises hexadecimal digits, so the value is shown in the base.
    EXPECT_EQ(spin.text(), QStringLiteral("0xff"));
    // Changing the base alters only the display; the value stays 255.
    spin.setBase(10);
    EXPECT_EQ(spin.text(), QStringLiteral("255"));
    EXPECT_EQ(spin.value(), 255);
}

TEST(ExpressionScannerTest, TokenKinds)
{
    // Punctuation comes back as its own character code, such as 46 for a dot and 91 for an opening
    // bracket. 2 is a name, 1 the end and 0 anything else, so "p->q" gives two zeros for the
    // arrow.
    const struct {
        const char *text;
        std::vector<int> kinds;
    } cases[] = {
        {"  a.b[c]", {2, 46, 2, 91, 2, 93, 1}},
        {"9lives", {0, 1}},
        {"p->q", {2, 0, 0, 2, 1}},
        {"", {1, 1}},
        {"   ", {1, 1}},
        {"f(x_1)", {2, 40, 2, 41, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ExpressionScanner scanner(QString::fromLatin1(c.text));
        std::vector<int> kinds;
        // Asking for exactly as many tokens as expected keeps the loop finite even if the end
        // never comes. The rows with {1, 1} check that the end is reported again on a further
        // call.
        for (size_t i = 0; i < c.kinds.size(); ++i)
            kinds.push_back(scanner.nextToken());
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST(DateSelectorTest, MonthArithmetic)
{
    EXPECT_EQ(daysInMonth(QDate(2024, 2, 10)), 29);
    EXPECT_EQ(daysInMonth(QDate(2023, 2, 10)), 28);
    EXPECT_EQ(daysInMonth(QDate(2023, 4, 1)), 30);
    // Moving by months lands on the first day of the month reached, so January 31 never has to be
    // fitted into February. Moving by 0 leaves the date untouched.
    EXPECT_EQ(addMonths(QDate(2023, 1, 31), 1), QDate(2023, 2, 1));
    EXPECT_EQ(subtractMonths(QDate(2023, 3, 15), 2), QDate(2023, 1, 1));
    EXPECT_EQ(subtractMonths(QDate(2023, 3, 15), 0), QDate(2023, 3, 15));
}

TEST(DateSelectorTest, KeysMoveTheCursorAndKeepItVisible)
{
    // A page down keeps the day where it can and otherwise takes the last day of the month: March
    // 31 becomes April 30.
    DateSelector selector(QDate(2023, 3, 31));
    QTest::keyClick(&selector, Qt::Key_PageDown);
    EXPECT_EQ(selector.date(), QDate(2023, 4, 30));
    selector.resize(selector.cellWidth() * 96, selector.cellHeight() * 30);
    selector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));
    EXPECT_EQ(selector.rows() * selector.columns(), 12);
    DateSelector year(QDate(2023, 12, 5));
    year.resize(year.cellWidth() * 96, year.cellHeight() * 30);
    year.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&year));
    // January to December 2023 are visible. The cursor moves on to January 2024, so the view
    // shifts by just one month, to February 2023, which makes January 2024 the last of the twelve.
    // With Control the step is a year, and the view follows in the same way.
    year.setFirstMonth(QDate(2023, 1, 1));
    QTest::keyClick(&year, Qt::Key_PageDown);
    EXPECT_EQ(year.date(), QDate(2024, 1, 5));
    EXPECT_EQ(year.firstMonth(), QDate(2023, 2, 1));
    QTest::keyClick(&year, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(year.date(), QDate(2025, 1, 5));
    EXPECT_EQ(year.firstMonth(), QDate(2024, 2, 1));
    // At 24 by 10 cells a single month fits, so stepping left from June 1 to May 31 must scroll
    // the view back.
    DateSelector left(QDate(2023, 6, 1));
    left.resize(left.cellWidth() * 24, left.cellHeight() * 10);
    left.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&left));
    QTest::keyClick(&left, Qt::Key_Left);
    EXPECT_EQ(left.firstMonth(), QDate(2023, 5, 1));
    EXPECT_EQ(left.sizeHint(), QSize(96 * left.cellWidth(), 30 * left.cellHeight()));
}

TEST(DateSelectorTest, HotSpotsStepTheMonths)
{
    DateSelector selector(QDate(2023, 6, 15));
    selector.resize(selector.cellWidth() * 24, selector.cellHeight() * 10);
    selector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));
    QTest::mousePress(&selector, Qt::LeftButton, {}, selector.forwardHotSpot().center());
    EXPECT_EQ(selector.firstMonth(), QDate(2023, 7, 1));
    EXPECT_TRUE(selector.scrollTimer()->isActive());
    // Called directly in place of waiting for the timer that the press has started.
    selector.scroll();
    EXPECT_EQ(selector.firstMonth(), QDate(2023, 8, 1));
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, selector.forwardHotSpot().center());
    EXPECT_FALSE(selector.scrollTimer()->isActive());
    // Only the left button steps; the right one leaves August in place.
    QTest::mousePress(&selector, Qt::RightButton, {}, selector.backHotSpot().center());
    EXPECT_EQ(selector.firstMonth(), QDate(2023, 8, 1));
}

// Replaces the clock with a fixed time, so that the summary text can be compared exactly.
class FixedTimeBar : public TextProgressBar
{
public:
    FixedTimeBar(int width, FILE *out, qint64 elapsed) : TextProgressBar(width, out), m_elapsed(elapsed) {}

protected:
    qint64 elapsedMilliseconds() const override { return m_elapsed; }

private:
    qint64 m_elapsed;
};

QString barOutput(qint64 elapsed, const std::function<void(TextProgressBar &)> &run)
{
    FILE *file = std::tmpfile();
    {
        // The inner block destroys the bar before the file is read, so output from its destructor
        // is included.
        FixedTimeBar bar(80, file, elapsed);
        run(bar);
    }
    // Switching a stream from writing to reading requires a reposition such as this.
    std::rewind(file);
    QByteArray bytes;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, qsizetype(n));
    std::fclose(file);
    return QString::fromLatin1(bytes);
}

TEST(TextProgressBarTest, BarWidthAndSummaries)
{
    // Up to 1000 ms the time is given in milliseconds, from 1001 in seconds. At 0 ms the rate is
    // finite: 10 files over 1 ms give 10000.0 files per second.
    const struct {
        qint64 elapsed;
        const char *summary;
    } cases[] = {
        {1000, "Loading completed in 1000.0 milliseconds (10.0 files/sec)\n"},
        {1001, "Loading completed in 1.0 seconds (10.0 files/sec)\n"},
        {0, "Loading completed in 0.0 milliseconds (10000.0 files/sec)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.elapsed);
        const QString out = barOutput(c.elapsed, [](TextProgressBar &bar) {
            bar.progress(0, 10, QStringLiteral("Loading"), "files");
            EXPECT_EQ(bar.barWidth(), 63);
            bar.progress(10);
        });
        EXPECT_TRUE(out.endsWith(QString::fromLatin1(c.summary))) << out.toStdString();
    }
    // Without a title nothing is written, but the steps are still tracked.
    const QString silent = barOutput(5, [](TextProgressBar &bar) {
        bar.progress(3, 10);
        EXPECT_EQ(bar.currentStep(), 3);
        EXPECT_EQ(bar.totalSteps(), 10);
    });
    EXPECT_TRUE(silent.isEmpty());
    const QString half = barOutput(5, [](TextProgressBar &bar) { bar.progress(5, 10, QStringLiteral("Copy")); });
    EXPECT_TRUE(half.contains(QStringLiteral(" 50% "))) << half.toStdString();
}

} // namespace
