/*
 * Tests the QTx helpers against tables of inputs and exact results: a box layout that turns from
 * row to column when space runs out, a menu action wrapping one widget, and free functions for
 * text and aspect sizes, meta-object lookup, window flags, wildcards, palette roles, ancestors and
 * images. Most tests loop over a local array of cases, with SCOPED_TRACE naming the one that
 * failed. The layout tests share a fixture whose three items make the switching width exactly 300.
 * The image tests build their own PNG, BMP and SVG data in memory, so no resource files are
 * needed.
 */
#include "base/Wildcard.h"
#include "widgets/qt3/QTxAutoBoxLayout.h"
#include "widgets/qt3/QTxHelpers.h"
#include "widgets/qt3/QTxSingleWidgetAction.h"

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Three items of minimum width 100 in a layout without margins or spacing: a row needs
// exactly 300.
class AutoBoxLayoutTest : public ::testing::Test
{
protected:
    AutoBoxLayoutTest()
    {
        // Without this the layout would impose its minimum size on the window, which could then
        // not be resized to the 299 that forces a column.
        host.setSizeConstraint(QLayout::SetNoConstraint);
        // The loop variable is a reference to the array's pointer, so each new widget is stored in
        // items as well as added to the layout.
        for (QWidget *&item : items) {
            item = new QWidget(&window);
            item->setMinimumSize(100, 20);
            host.addWidget(item);
        }
    }

    bool laidOutInRow() const
    {
        // A row means equal y and strictly growing x, so items that were never placed and still
        // lie on top of each other do not pass.
        return items[0]->y() == items[1]->y() && items[1]->y() == items[2]->y() && items[0]->x() < items[1]->x()
            && items[1]->x() < items[2]->x();
    }

    bool laidOutInColumn() const
    {
        return items[0]->x() == items[1]->x() && items[1]->x() == items[2]->x() && items[0]->y() < items[1]->y()
            && items[1]->y() < items[2]->y();
    }

    QWidget window;
    // Initialised by makeLayout from the address of window, so window must stay declared before
    // it. The constructor body can then use the layout with margins and spacing already at zero.
    QTx::AutoBoxLayout &host = *makeLayout(&window);
    QWidget *items[3] = {};

private:
    static QTx::AutoBoxLayout *makeLayout(QWidget *window)
    {
        auto *layout = new QTx::AutoBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        return layout;
    }
};

TEST_F(AutoBoxLayoutTest, StartsAsARow)
{
    EXPECT_EQ(host.direction(), QBoxLayout::LeftToRight);
}

TEST_F(AutoBoxLayoutTest, DirectionFollowsEveryGeometryChange)
{
    // In sequence, so each switch is tested both ways, with the exact boundary.
    const struct {
        int width;
        QBoxLayout::Direction direction;
    } cases[] = {
        {300, QBoxLayout::LeftToRight}, {299, QBoxLayout::TopToBottom}, {300, QBoxLayout::LeftToRight},
        {600, QBoxLayout::LeftToRight}, {100, QBoxLayout::TopToBottom}, {0, QBoxLayout::TopToBottom},
        {301, QBoxLayout::LeftToRight},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // Sets the geometry on the layout directly, with no window shown and no events processed,
        // so the switch has to happen within this call.
        host.setGeometry(QRect(0, 0, c.width, 200));
        EXPECT_EQ(host.direction(), c.direction);
        // The positions are checked as well as the direction, which catches a layout that changes
        // its direction but places the items only on the next pass.
        if (c.direction == QBoxLayout::LeftToRight)
            EXPECT_TRUE(laidOutInRow());
        else
            EXPECT_TRUE(laidOutInColumn());
    }
}

TEST_F(AutoBoxLayoutTest, ResizingTheWindowSwitchesBothWays)
{
    window.resize(400, 200);
    window.show();
    // The layout reacts to events, so they are processed after each size change before the
    // direction is read.
    QApplication::processEvents();
    EXPECT_EQ(host.direction(), QBoxLayout::LeftToRight);
    EXPECT_TRUE(laidOutInRow());

    window.resize(299, 200);
    QApplication::processEvents();
    EXPECT_EQ(host.direction(), QBoxLayout::TopToBottom);
    EXPECT_TRUE(laidOutInColumn());

    window.resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(host.direction(), QBoxLayout::LeftToRight);
    EXPECT_TRUE(laidOutInRow());
}

TEST_F(AutoBoxLayoutTest, HiddenItemsNeedNoWidth)
{
    // Two visible items of 100 remain, which moves the boundary from 300 to 200: a width of 200
    // still holds the row and 199 does not.
    items[2]->hide();
    host.setGeometry(QRect(0, 0, 200, 200));
    EXPECT_EQ(host.direction(), QBoxLayout::LeftToRight);
    host.setGeometry(QRect(0, 0, 199, 200));
    EXPECT_EQ(host.direction(), QBoxLayout::TopToBottom);
}

TEST(SingleWidgetActionTest, TellsWhenItsWidgetIsClosed)
{
    QWidget owner;
    auto *widget = new QLabel(QStringLiteral("entry"), &owner);
    auto *other = new QLabel(QStringLiteral("other"), &owner);
    auto *action = new QTx::SingleWidgetAction(widget);
    // No parent was passed, so the action takes the parent of its widget.
    EXPECT_EQ(action->parent(), &owner);
    EXPECT_EQ(action->defaultWidget(), widget);
    QSignalSpy closed(action, &QTx::SingleWidgetAction::widgetClosed);
    // The action now sees the events of a second widget too. Closing that one must not emit the
    // signal, so the action has to compare the closed object with its own widget.
    other->installEventFilter(action);
    other->close();
    EXPECT_EQ(closed.count(), 0);
    widget->close();
    EXPECT_EQ(closed.count(), 1);
}

TEST(SingleWidgetActionTest, AddsAWidgetToAMenu)
{
    QMenu menu;
    QObject owner;
    auto *first = new QLabel(QStringLiteral("first"));
    // The label has no parent here, so the action's parent can only be the one given.
    auto *given = new QTx::SingleWidgetAction(first, &owner);
    EXPECT_EQ(given->parent(), &owner);
    // A widget action owns its default widget, so this deletes the label too.
    delete given;

    auto *widget = new QLabel(QStringLiteral("entry"));
    // The id is handed back unchanged. It comes back even for the null widget below, although no
    // action is added then, so the return value does not tell whether the menu grew.
    EXPECT_EQ(QTx::SingleWidgetAction::addWidgetToMenu(&menu, widget, 42), 42);
    ASSERT_EQ(menu.actions().size(), 1);
    auto *action = qobject_cast<QTx::SingleWidgetAction *>(menu.actions().first());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->parent(), &menu);
    EXPECT_EQ(action->defaultWidget(), widget);
    EXPECT_EQ(QTx::SingleWidgetAction::addWidgetToMenu(&menu, nullptr, 7), 7);
    EXPECT_EQ(menu.actions().size(), 1);
}

TEST(QTxHelpersTest, TextWidthsAreRealNumbersOfTheFont)
{
    QFont font = QApplication::font();
    // A fractional point size, so that the widths are tested for a font whose size is not a whole
    // number.
    font.setPointSizeF(10.5);
    EXPECT_EQ(QTx::textWidth(font, QString()), 0.0);
    const double one = QTx::charWidth(font, u'm');
    EXPECT_GT(one, 0.0);
    // Four characters in one run need not measure exactly four times a single one, so a difference
    // of up to one unit is allowed.
    EXPECT_NEAR(QTx::textWidth(font, QStringLiteral("mmmm")), 4 * one, 1.0);
    font.setPointSizeF(21.0);
    EXPECT_GT(QTx::charWidth(font, u'm'), one);
}

// A width is divided by the ratio and a height multiplied by it, and the fraction is cut off
// towards zero: height 100 with code 1 gives 177, and -100 gives -177, not -178. For code 0, width
// 400 / 1.333 is 300.07, so 300. Codes outside the known ones, here 7 and -1, act like code 0.
TEST(QTxHelpersTest, AspectSizesUseTheDecimalRatiosTruncated)
{
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    constexpr int kMinInt = std::numeric_limits<int>::min();
    const struct {
        bool fromWidth;
        int length;
        int code;
        QSize expected;
    } cases[] = {
        {true, 400, 0, QSize(400, 300)},
        {true, 100, 1, QSize(100, 56)},
        {true, 100, 2, QSize(100, 61)},
        {true, 0, 1, QSize(0, 0)},
        {true, -400, 0, QSize(-400, -300)},
        {true, 400, 7, QSize(400, 300)},
        {false, 100, 1, QSize(177, 100)},
        {false, 100, 2, QSize(161, 100)},
        // 300 x 1.333 is 399.9, not the 400 of an exact 4:3.
        {false, 300, 0, QSize(399, 300)},
        {false, 0, 2, QSize(0, 0)},
        {false, -100, 1, QSize(-177, -100)},
        {false, 300, -1, QSize(399, 300)},
        // Beyond the range of int the width stops at its ends.
        {false, kMaxInt, 1, QSize(kMaxInt, kMaxInt)},
        {false, kMinInt, 2, QSize(kMinInt, kMinInt)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fromWidth ? "width " : "height ") << c.length << " code " << c.code);
        EXPECT_EQ(c.fromWidth ? QTx::aspectSizeForWidth(c.length, c.code) : QTx::aspectSize(c.length, c.code),
                  c.expected);
    }
}

TEST(QTxHelpersTest, AspectSizeForCharactersTakesTheAverageCharacterWidth)
{
    const QFont font = QApplication::font();
    // The average is a whole number of pixels, so 40 characters give an exact width and the
    // results can be compared without tolerance.
    const int average = QFontMetrics(font).averageCharWidth();
    ASSERT_GT(average, 0);
    EXPECT_EQ(QTx::aspectSizeForCharacters(font, 40, 1), QTx::aspectSizeForWidth(40 * average, 1));
    EXPECT_EQ(QTx::aspectSizeForCharacters(font, 40, 1).width(), 40 * average);
    EXPECT_EQ(QTx::aspectSizeForCharacters(font, 0, 0), QSize(0, 0));
}

// Gives the lookup test one property and two slots of its own on top of those inherited from
// QObject. As it has Q_OBJECT and is defined in a source file, the moc output has to be included
// at the end of that file.
class Gauge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int level READ level WRITE setLevel)

public:
    int level() const { return m_level; }

public slots:
    void setLevel(int level) { m_level = level; }
    // Exists for its signature: the meta-object stores it as take(QString), so looking it up with
    // const and & works only if the name is normalised first.
    void take(const QString &) {}

private:
    int m_level = 0;
};

TEST(QTxHelpersTest, MetaIndexesLeaveOutInheritedMembersOnRequest)
{
    const QMetaObject *meta = &Gauge::staticMetaObject;
    const int ownProperty = meta->indexOfProperty("level");
    const int ownSlot = meta->indexOfSlot("setLevel(int)");
    // Meta-object indexes count through the base classes, so a class's own members start at its
    // offset. These checks make sure that the expected values really denote Gauge's members.
    ASSERT_GE(ownProperty, meta->propertyOffset());
    ASSERT_GE(ownSlot, meta->methodOffset());
    // Leaving out inherited members turns a hit below the offset into -1, as for objectName, which
    // has index 0 in QObject. The index of an own member is the same either way and is not made
    // relative to the offset. Slots need their full signature, so setLevel without its parameter
    // list is not found.
    const struct {
        bool slot;
        const char *name;
        bool inherited;
        int expected;
    } cases[] = {
        {false, "level", true, ownProperty},
        {false, "level", false, ownProperty},
        {false, "objectName", true, 0},
        {false, "objectName", false, -1},
        {false, "nothing", true, -1},
        {false, "", true, -1},
        {false, nullptr, true, -1},
        {true, "setLevel(int)", false, ownSlot},
        {true, "setLevel(int)", true, ownSlot},
        {true, "deleteLater()", true, QObject::staticMetaObject.indexOfSlot("deleteLater()")},
        {true, "deleteLater()", false, -1},
        {true, "take(const QString&)", false, meta->indexOfSlot("take(QString)")},
        {true, "setLevel(QString)", true, -1},
        {true, "setLevel", true, -1},
        {true, nullptr, true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.name ? c.name : "(none)") << (c.inherited ? " inherited" : " own"));
        const int index =
            c.slot ? QTx::indexOfSlot(meta, c.name, c.inherited) : QTx::indexOfProperty(meta, c.name, c.inherited);
        EXPECT_EQ(index, c.expected);
    }
    EXPECT_EQ(QTx::indexOfProperty(nullptr, "level", true), -1);
    EXPECT_EQ(QTx::indexOfSlot(nullptr, "setLevel(int)", true), -1);
}

TEST(QTxHelpersTest, WindowFlagsAreAddedRemovedAndMasked)
{
    QWidget widget(nullptr, Qt::Tool);
    const Qt::WindowFlags hints = Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint;
    // Neither hint is set at first. The window type bits that the widget does have lie outside the
    // mask and must not show up in the result.
    EXPECT_EQ(QTx::windowFlagsMasked(&widget, hints), Qt::WindowFlags());
    QTx::addWindowFlags(&widget, hints);
    EXPECT_EQ(QTx::windowFlagsMasked(&widget, hints), hints);
    EXPECT_EQ(QTx::windowFlagsMasked(&widget, Qt::FramelessWindowHint), Qt::FramelessWindowHint);
    // Removing one hint has to leave the other in place, so only the frameless hint remains under
    // the mask.
    QTx::removeWindowFlags(&widget, Qt::WindowStaysOnTopHint);
    EXPECT_EQ(QTx::windowFlagsMasked(&widget, hints), Qt::FramelessWindowHint);
    // The window type is kept through both changes.
    EXPECT_EQ(widget.windowType(), Qt::Tool);

    // Without a widget the changes do nothing and the query reports no flags.
    QTx::addWindowFlags(nullptr, hints);
    QTx::removeWindowFlags(nullptr, hints);
    EXPECT_EQ(QTx::windowFlagsMasked(nullptr, hints), Qt::WindowFlags());
}

TEST(QTxHelpersTest, PatternListsSplitAtSemicolonsElseBlanks)
{
    // A semicolon anywhere decides the separator for the whole text: "a b;c" gives the two
    // patterns "a b" and "c", while "*.c *.h" has none and is split at the blank. Empty pieces are
    // dropped, so "*.c;;*.h;" gives two patterns and ";;" gives none.
    const struct {
        const char *patterns;
        int count;
    } cases[] = {
        {"", 0},       {"*.c", 1},        {"*.c;*.h", 2},    {"*.c; *.h", 2}, {"*.c *.h", 2},
        {"*.c  *.h", 2}, {"*.c;;*.h;", 2}, {"a b;c", 2},      {";;", 0},       {"*.c *.h *.s", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.patterns);
        const QList<QRegularExpression> expressions = QTx::wildcardRegExps(QString::fromLatin1(c.patterns));
        EXPECT_EQ(expressions.size(), c.count);
        for (const QRegularExpression &expression : expressions)
            EXPECT_TRUE(expression.isValid()) << expression.pattern().toStdString();
    }
    // With a semicolon present, blanks belong to the patterns and are trimmed at the ends only.
    const QList<QRegularExpression> spaced = QTx::wildcardRegExps(QStringLiteral(" my file.c ;b"));
    EXPECT_TRUE(QTx::anyExactMatch(spaced, QStringLiteral("my file.c")));
    EXPECT_FALSE(QTx::anyExactMatch(spaced, QStringLiteral(" my file.c ")));
}

TEST(QTxHelpersTest, WildcardsMatchWholeTextsCaseSensitively)
{
    // A star also matches slashes, line breaks and nothing at all, while a question mark needs one
    // character. In a set, both ! and ^ negate, a ] in first place is a member, and a backslash is
    // an ordinary character, so "[\^]" matches either of its two. A bracket that is never closed
    // stands for itself, as do characters special to regular expressions. An empty pattern text
    // yields no expressions and so does not match even an empty text.
    const struct {
        const char *patterns;
        const char *text;
        bool matches;
    } cases[] = {
        {"*.c", "main.c", true},
        {"*.c", "main.cpp", false},
        {"*.c", "MAIN.C", false},
        {"*.c", "src/main.c", true},
        {"*.c", ".c", true},
        {"*.c", "main.c~", false},
        {"*.c", "xmain.c\nmore.c", true},
        {"main.c", "mainXc", false},
        {"?.c", "a.c", true},
        {"?.c", "ab.c", false},
        {"?.c", ".c", false},
        {"[abc].h", "b.h", true},
        {"[abc].h", "d.h", false},
        {"[!abc].h", "d.h", true},
        {"[!abc].h", "a.h", false},
        {"[^abc].h", "a.h", false},
        {"[a-c]x", "bx", true},
        {"[a-c]x", "dx", false},
        {"[]]", "]", true},
        {"[!]]", "a", true},
        {"[!]]", "]", false},
        {"[\\^]", "^", true},
        {"[\\^]", "\\", true},
        {"[ab", "[ab", true},
        {"[ab", "a", false},
        {"a+b(1){2}|$.c", "a+b(1){2}|$.c", true},
        {"a+b(1){2}|$.c", "aab(1)", false},
        {"*", "", true},
        {"*", "anything at all", true},
        {"*.h;*.c", "x.c", true},
        {"*.h *.c", "x.h", true},
        {"*.h *.c", "x.s", false},
        {"\xc3\xa9t\xc3\xa9.*", "\xc3\xa9t\xc3\xa9.txt", true},
        {"\xf0\x9f\x98\x80?", "\xf0\x9f\x98\x80x", true},
        {"", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.patterns << " against " << c.text);
        const QString patterns = QString::fromUtf8(c.patterns);
        const QList<QRegularExpression> expressions = QTx::wildcardRegExps(patterns);
        EXPECT_EQ(QTx::anyExactMatch(expressions, QString::fromUtf8(c.text)), c.matches);
        // One pattern alone must agree with the framework's own wildcard matcher.
        if (expressions.size() == 1) {
            // The other matcher gets the unsplit text, so the two are comparable only when
            // splitting gave exactly one pattern. Lists and the empty text are left out for that
            // reason.
            EXPECT_EQ(wildcardMatch(patterns, QString::fromUtf8(c.text), Qt::CaseSensitive), c.matches);
        }
    }
}

TEST(QTxHelpersTest, ExactMatchNeedsTheWholeText)
{
    // Builds plain regular expressions without anchors, unlike wildcardRegExps, so the whole-text
    // rule has to come from anyExactMatch itself.
    const auto list = [](std::initializer_list<const char *> patterns) {
        QList<QRegularExpression> expressions;
        for (const char *pattern : patterns)
            expressions.append(QRegularExpression(QString::fromLatin1(pattern)));
        return expressions;
    };
    // One matching expression in the list is enough, and an empty list matches nothing. The lazy
    // "a*?" would by itself settle for an empty match, but has to be stretched over all of "aaa",
    // and "x*" accepts an empty text as a whole match.
    const struct {
        QList<QRegularExpression> expressions;
        const char *text;
        bool matches;
    } cases[] = {
        {list({}), "abc", false},
        {list({"b"}), "abc", false},
        {list({"abc"}), "abc", true},
        {list({"ab"}), "abc", false},
        {list({"b", "a.c"}), "abc", true},
        // The first match found stops short; another way through the alternatives is whole.
        {list({"a|ab"}), "ab", true},
        {list({"a*?"}), "aaa", true},
        {list({"abc"}), "ABC", false},
        {list({"x*"}), "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QTx::anyExactMatch(c.expressions, QString::fromLatin1(c.text)), c.matches);
    }
}

TEST(QTxHelpersTest, BackgroundModesMapToColourRoles)
{
    // Modes 3 to 18 each have a role of their own. Numbers outside that range, including negative
    // ones, fall back to Window, which is also the proper role of mode 12.
    const struct {
        int mode;
        QPalette::ColorRole role;
    } cases[] = {
        {3, QPalette::WindowText},  {4, QPalette::Button},       {5, QPalette::Light},
        {6, QPalette::Midlight},    {7, QPalette::Dark},         {8, QPalette::Mid},
        {9, QPalette::Text},        {10, QPalette::BrightText},  {11, QPalette::Base},
        {12, QPalette::Window},     {13, QPalette::Shadow},      {14, QPalette::Highlight},
        {15, QPalette::HighlightedText}, {16, QPalette::ButtonText}, {17, QPalette::Link},
        {18, QPalette::LinkVisited}, {0, QPalette::Window},      {1, QPalette::Window},
        {2, QPalette::Window},      {19, QPalette::Window},      {99, QPalette::Window},
        {-1, QPalette::Window},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(QTx::colorRoleForBackgroundMode(QTx::BackgroundMode(c.mode)), c.role);
    }
    // The roles by their numbers, as stored choices refer to them.
    EXPECT_EQ(int(QTx::colorRoleForBackgroundMode(QTx::PaletteButtonText)), 8);
    EXPECT_EQ(int(QTx::colorRoleForBackgroundMode(QTx::PaletteLinkVisited)), 15);
}

TEST(QTxHelpersTest, AncestorIsFoundByItsExactClassName)
{
    // The chain from the inside out is label, inner, frame, top. The search starts at the parent,
    // so an object is never its own ancestor: label finds no QLabel, and top, having no parent,
    // finds nothing. The name is compared in full and with case, and a null object or name gives
    // null.
    QWidget top;
    auto *frame = new QFrame(&top);
    auto *inner = new QWidget(frame);
    auto *label = new QLabel(inner);
    const struct {
        const QObject *object;
        const char *className;
        const QObject *expected;
    } cases[] = {
        {label, "QFrame", frame},
        // A QFrame is a QWidget, but only the exact class name counts: the nearest QWidget.
        {label, "QWidget", inner},
        {inner, "QWidget", &top},
        {label, "QLabel", nullptr},
        {&top, "QWidget", nullptr},
        {label, "QFram", nullptr},
        {label, "qframe", nullptr},
        {label, nullptr, nullptr},
        {nullptr, "QWidget", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.className ? c.className : "(none)"));
        EXPECT_EQ(QTx::ancestorWithClassName(c.object, c.className), c.expected);
    }
}

// Saves the image through a buffer that writes into the returned array. The result of save is not
// passed on, so callers can tell a failure only by an empty array.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(QTxHelpersTest, PngBytesMakeTheSameImage)
{
    // Every pixel gets its own colour, and alpha runs from 55 to 175, so swapped axes or lost
    // transparency would show up in the comparison.
    QImage original(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            original.setPixel(x, y, qRgba(x * 30, y * 50, 200, 55 + x * 20));
    const QByteArray png = encoded(original, "PNG");
    ASSERT_FALSE(png.isEmpty());
    const QImage loaded =
        QTx::imageFromPng(reinterpret_cast<const unsigned char *>(png.constData()), int(png.size()));
    ASSERT_FALSE(loaded.isNull());
    // Images of different formats do not compare equal, and the loader may choose another one, so
    // the result is first converted to the format of the original.
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_ARGB32), original);
}

TEST(QTxHelpersTest, BytesThatAreNotPngMakeANullImage)
{
    QImage square(4, 4, QImage::Format_RGB32);
    square.fill(Qt::red);
    const QByteArray png = encoded(square, "PNG");
    // A well-formed image in another format: it must be refused because it is not PNG, even though
    // Qt can read it.
    const QByteArray bmp = encoded(square, "BMP");
    ASSERT_FALSE(bmp.isEmpty());
    const QByteArray truncated = png.left(png.size() / 2);
    // The PNG signature takes 8 bytes, and the first chunk's length and type another 8, so the
    // width occupies bytes 16 to 19.
    QByteArray corrupted = png;
    // Inside the header chunk's width: its checksum no longer holds.
    corrupted[18] = char(corrupted[18] ^ 0x5a);
    static const char noiseBytes[] = "\x89PNG\r\n\x1a\n garbage after the signature";
    // The length leaves out the terminating zero of the literal, so the noise holds only the bytes
    // written there.
    const QByteArray noise(noiseBytes, sizeof noiseBytes - 1);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"bmp", bmp}, {"truncated", truncated}, {"corrupted", corrupted}, {"noise", noise}, {"empty", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(QTx::imageFromPng(reinterpret_cast<const unsigned char *>(c.bytes.constData()), int(c.bytes.size()))
                        .isNull());
    }
    // A null pointer must be refused whatever length comes with it. The next two checks pass valid
    // PNG bytes with a length of zero or below, so there the length alone has to lead to the null
    // image.
    EXPECT_TRUE(QTx::imageFromPng(nullptr, 100).isNull());
    EXPECT_TRUE(QTx::imageFromPng(reinterpret_cast<const unsigned char *>(png.constData()), 0).isNull());
    EXPECT_TRUE(QTx::imageFromPng(reinterpret_cast<const unsigned char *>(png.constData()), -5).isNull());
}

// The painted area of an image: the bounding box of its pixels that are not transparent.
QRect paintedArea(const QImage &image)
{
    // Starts as a null rectangle, which a union ignores, so the first painted pixel sets the area.
    // An image without painted pixels returns it still null, and the test of broken SVG relies on
    // that.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

// One red rectangle fills the whole view box, so the painted area of the rendered image shows
// exactly where the drawing was placed. Each arg call replaces all places of its marker.
QByteArray filledSvg(int width, int height)
{
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2' viewBox='0 0 %1 %2'>"
                          "<rect x='0' y='0' width='%1' height='%2' fill='#ff0000'/></svg>")
        .arg(width)
        .arg(height)
        .toLatin1();
}

TEST(QTxHelpersTest, SvgIsScaledToFitAndCentred)
{
    // The scale is the smaller of the two side ratios, and the space left over is halved. 100 x 50
    // in 64 x 64 scales by 0.64 to 64 x 32, leaving (64 - 32) / 2 = 16 above. 16 x 16 in 48 x 24
    // is enlarged by 1.5 to 24 x 24, with 12 at the left.
    const struct {
        QByteArray svg;
        QSize size;
        QRect painted;
    } cases[] = {
        {filledSvg(100, 50), QSize(64, 64), QRect(0, 16, 64, 32)},
        {filledSvg(50, 100), QSize(64, 64), QRect(16, 0, 32, 64)},
        {filledSvg(100, 100), QSize(32, 32), QRect(0, 0, 32, 32)},
        {filledSvg(16, 16), QSize(48, 24), QRect(12, 0, 24, 24)},
        {filledSvg(40, 20), QSize(80, 40), QRect(0, 0, 80, 40)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.svg.constData());
        const QImage image = QTx::renderSvgImage(c.svg.constData(), c.size);
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(paintedArea(image), c.painted);
        // The middle of the area is well away from its edges, so the colour there must be the pure
        // fill colour.
        const QPoint centre = c.painted.center();
        EXPECT_EQ(QColor(image.pixel(centre)), QColor(Qt::red));
    }
}

TEST(QTxHelpersTest, SvgThatCannotBeDrawnGivesATransparentImage)
{
    // Unusable SVG, including a null pointer, still gives an image of the requested size with
    // nothing painted, so a caller cannot recognise the failure by a null image.
    const char *broken[] = {"", "not svg at all", "<svg xmlns='http://www.w3.org/2000/svg' width='10'", nullptr};
    for (const char *svg : broken) {
        SCOPED_TRACE(svg ? svg : "(none)");
        const QImage image = QTx::renderSvgImage(svg, QSize(20, 10));
        EXPECT_EQ(image.size(), QSize(20, 10));
        EXPECT_TRUE(paintedArea(image).isNull());
    }
    // An empty or negative size is the case that does give a null image, even for valid SVG. The
    // temporary array lives until the end of the full expression, so its data pointer stays valid
    // during the call.
    EXPECT_TRUE(QTx::renderSvgImage(filledSvg(10, 10).constData(), QSize(0, 0)).isNull());
    EXPECT_TRUE(QTx::renderSvgImage(filledSvg(10, 10).constData(), QSize(-4, 8)).isNull());
}

} // namespace

#include "QTxTest.moc"
