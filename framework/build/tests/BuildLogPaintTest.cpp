// The cards of the build log's top-level rows, painted offscreen: what each kind of row draws.
#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "shell/EnvironmentStringProvider.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumListView.h"
#include "widgets/PaletteColor.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Paints build log rows one cell at a time into an image and checks the pixels, together with the
// texts, badges and icon numbers the rows work out for themselves. Tests make their rows with
// card(), which the fixture's log holds, then hand them to paint() for one column and compare the
// result with base(), directly or through drawnIn(). The string provider and the settings have to
// be installed before this, because display settings decide which parts of a card appear. Pixel
// positions depend on the cell width passed in, so a changed width needs new coordinates.
constexpr quint32 kTimedProjects = BuildLogItem::Timed | BuildLogItem::ProgressProjects;

class BuildLogPaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings and the string provider read the same catalogue file from the build's stage
        // folder, so that file has to be staged before the tests run.
        const QString catalogue = QStringLiteral(ATRIUM_STAGE_BIN "/environment.xml");
        StringProvider::install(std::make_unique<EnvironmentStringProvider>(catalogue));
        settings = std::make_unique<EnvironmentSettings>(false);
        settings->setCatalogueFileName(catalogue);
        EnvironmentSettings::setInstance(settings.get());
        settings->initialise();
        settings->setSaveEnabled(false);
        log.resize(600, 400);
    }
    void TearDown() override
    {
        // The rows go first, while settings and strings are still installed. The instance pointer
        // is then cleared before reset() destroys the object it points to.
        log.clear();
        EnvironmentSettings::setInstance(nullptr);
        settings.reset();
        StringProvider::install(nullptr);
    }

    // Settings are found by their full path, such as "Environment/Build/Display ETA". The
    // assertion ends only this helper: after an unknown name the test itself runs on with the
    // setting unchanged.
    void set(const char *name, const char *value)
    {
        PropertyValue *setting = settings->findSetting(QString::fromLatin1(name));
        ASSERT_NE(setting, nullptr) << name;
        setting->setValue(QString::fromLatin1(value));
    }

    BuildLogItem *card(const char *title, quint32 flags, int total = 0, int done = 0)
    {
        // The typed null picks the overload that takes a parent row, and having no parent puts the
        // row at the top level, where it is painted as a card.
        BuildLogItem *row = log.beginGroup(static_cast<BuildLogItem *>(nullptr), QString::fromLatin1(title), int(flags), 0);
        BuildLogItem::setTaskTotal(row, total);
        BuildLogItem::setTaskDone(row, done);
        // paint() takes the image height from the row, so the height has to be brought up to date
        // here.
        row->updateHeight();
        return row;
    }

    QImage paint(BuildLogItem *row, int column, int width)
    {
        QImage image(width, row->height(), QImage::Format_ARGB32);
        // Magenta is not the base colour, so a cell that leaves part of its background unpainted
        // counts as drawn in drawnIn() instead of passing as empty.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        painter.setFont(log.listView()->font());
        row->paintCell(&painter, log.listView()->palette(), column, width, 0);
        return image;
    }

    QRgb base() const { return log.listView()->palette().color(QPalette::Base).rgb(); }

    // Whether anything but the background was drawn in the rectangle.
    bool drawnIn(const QImage &image, const QRect &rect) const
    {
        // The rectangle is clipped to the image, so callers may pass one that reaches past the
        // edges. If nothing is left after clipping, the result is false.
        for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
            for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x)
                if (image.pixel(x, y) != base())
                    return true;
        return false;
    }

    int smallFontHeight() const
    {
        QFont small = log.listView()->font();
        // Four fifths of the list's point size, but at least 8: 15 gives 12, while 9 gives 7 in
        // whole numbers and is raised to 8. The expected positions rest on this matching the
        // card's own small font.
        small.setPointSize(std::max(8, small.pointSize() * 4 / 5));
        return QFontMetrics(small).height();
    }

    std::unique_ptr<EnvironmentSettings> settings;
    // Constructed before SetUp() installs the settings and destroyed after TearDown() has removed
    // them, so neither its constructor nor its destructor can count on them.
    BuildLog log;
};

} // namespace

TEST_F(BuildLogPaintTest, RunningRowDrawsItsProgressBarToScale)
{
    BuildLogItem *row = card("Building", kTimedProjects, 8, 2);
    const QImage image = paint(row, 1, 400);
    // The bar is 14 pixels high, from top to top + 13, and 160 wide, from x 120 to 279, which is
    // the middle of a 400 pixel cell. Taking off the two outline columns leaves the 158 pixels
    // that the fill is scaled to.
    const int top = (row->height() - smallFontHeight() - 18) / 2;
    const QRgb outline = qRgb(164, 191, 229);
    EXPECT_EQ(image.pixel(120, top + 5), outline);
    EXPECT_EQ(image.pixel(279, top + 5), outline);
    EXPECT_EQ(image.pixel(200, top), outline);
    EXPECT_EQ(image.pixel(200, top + 13), outline);
    EXPECT_EQ(image.pixel(119, top + 5), base());
    EXPECT_EQ(image.pixel(280, top + 5), base());
    // 2 x 158 / 8 = 39 pixels filled, from x 121.
    const int middle = top + 6;
    EXPECT_EQ(image.pixel(121, middle), image.pixel(159, middle));
    EXPECT_NE(image.pixel(159, middle), image.pixel(160, middle));
    // From x 160 to the last inner column at 278 the bar shows its unfilled colour.
    EXPECT_EQ(image.pixel(160, middle), image.pixel(278, middle));

    set("Environment/Build/Display Progress Bar", "No");
    // The same row is painted again without being rebuilt, so the setting has to be read when
    // painting.
    EXPECT_EQ(paint(row, 1, 400).pixel(120, top + 5), base());
}

TEST_F(BuildLogPaintTest, ProgressTextsByUnit)
{
    // A running row shows done and total, a finished one only its total: 8, although 2 was set as
    // done. With no unit flag the word is "steps", and files win when two units are set.
    struct Case {
        const char *what;
        quint32 unit;
        bool done;
        const char *text; // before the time text
    } cases[] = {
        {"files running", BuildLogItem::ProgressFiles, false, "2 of 8, ETA "},
        {"files done", BuildLogItem::ProgressFiles, true, "8 files in "},
        {"targets done", BuildLogItem::ProgressTargets, true, "8 targets in "},
        {"projects running", BuildLogItem::ProgressProjects, false, "2 of 8, ETA "},
        {"projects done", BuildLogItem::ProgressProjects, true, "8 projects in "},
        {"folders done", BuildLogItem::ProgressFolders, true, "8 folders in "},
        {"steps done", 0, true, "8 steps in "},
        {"files before targets", BuildLogItem::ProgressFiles | BuildLogItem::ProgressTargets, true, "8 files in "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BuildLogItem *row = card(c.what, BuildLogItem::Timed | c.unit, 8, 2);
        if (c.done)
            log.endGroup(row, QString(), QString());
        // An empty time would let the comparison below pass on the prefix alone. The expected time
        // is taken from the row because it depends on the clock.
        ASSERT_FALSE(row->timeText().isEmpty());
        EXPECT_EQ(row->cardProgressText(), QString::fromLatin1(c.text) + row->timeText());
    }
    // Two cases have no progress text at all: a row without the Timed flag, and a row whose total
    // is a single step.
    EXPECT_TRUE(card("untimed", BuildLogItem::ProgressFiles, 8, 2)->cardProgressText().isEmpty());
    EXPECT_TRUE(card("single step", kTimedProjects, 1, 0)->cardProgressText().isEmpty());
}

TEST_F(BuildLogPaintTest, EstimatedTimeLineFollowsItsSetting)
{
    BuildLogItem *row = card("Building", kTimedProjects, 8, 2);
    const int textLine = row->height() - 4;
    // This strip holds the small text line near the bottom of the card. The progress bar stays
    // switched on for both checks, so the strip has to lie clear of it.
    const QRect line(QPoint(10, textLine - smallFontHeight() - 1), QPoint(399, textLine - 2));
    EXPECT_TRUE(drawnIn(paint(row, 1, 400), line));
    set("Environment/Build/Display ETA", "No");
    EXPECT_FALSE(drawnIn(paint(row, 1, 400), line));
}

// The "Status" column's badge of each kind of row.
TEST_F(BuildLogPaintTest, ResultBadges)
{
    // Errors come before warnings, and both show while the row still runs. A finished row can also
    // show its level-1 count; without counts it says "OK" if timed and has no badge otherwise.
    // Termination replaces "OK" by three middle dots, and NoResultBadge hides even a count of 3
    // errors.
    struct Case {
        const char *what;
        quint32 flags;
        int errors, warnings, level1;
        bool done, terminated;
        bool shown;
        QString text;
        int fill;
    } cases[] = {
        {"running with errors", 0, 2, 1, 0, false, false, true, QStringLiteral("2"), 0xF10},
        {"running with warnings", 0, 0, 3, 0, false, false, true, QStringLiteral("3"), 0xF04},
        {"running clean", BuildLogItem::Timed, 0, 0, 0, false, false, false, QString(), 0},
        {"done with errors", 0, 1, 4, 0, true, false, true, QStringLiteral("1"), 0xF10},
        {"done with level-1 rows", 0, 0, 0, 2, true, false, true, QStringLiteral("2"), 0xF18},
        {"done timed", BuildLogItem::Timed, 0, 0, 0, true, false, true, QStringLiteral("OK"), 0xF1C},
        {"done timed, card fill", BuildLogItem::Timed | BuildLogItem::CardFill35, 0, 0, 0, true, false, true,
         QStringLiteral("OK"), 0xF2A},
        {"terminated", BuildLogItem::Timed, 0, 0, 0, true, true, true, QString(3, QChar(0x00B7)), 0xF1C},
        {"no badge wanted", BuildLogItem::NoResultBadge, 3, 0, 0, true, false, false, QString(), 0},
        {"done without timing or counts", 0, 0, 0, 0, true, false, false, QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BuildLogItem *row = card(c.what, c.flags);
        // Level 4 counts as an error, 3 as a warning and 1 in its own count. Counting comes before
        // closing, so the finished row is judged with its counts in place.
        for (int i = 0; i < c.errors; ++i)
            row->countLevel(4);
        for (int i = 0; i < c.warnings; ++i)
            row->countLevel(3);
        for (int i = 0; i < c.level1; ++i)
            row->countLevel(1);
        if (c.terminated)
            log.terminated(row);
        else if (c.done)
            log.endGroup(row, QString(), QString());
        QString text;
        int fill = 0;
        EXPECT_EQ(row->cardBadge(text, fill), c.shown);
        if (c.shown) {
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(fill, c.fill);
        }
        // A badge fills the right end of the column.
        const QImage image = paint(row, 1, 300);
        // The strip starts at y 1 because y 0 is where a row below another has its separator line,
        // and from the second case on the rows have one above them.
        EXPECT_EQ(drawnIn(image, QRect(QPoint(260, 1), QPoint(288, row->height() - 1))), c.shown);
    }
}

// The "Message" column's icon and status line by the row's state.
TEST_F(BuildLogPaintTest, IconsAndStatusLines)
{
    BuildLogItem *first = card("first", 0);
    // An untimed row has the busy icon 0 only while it is the newest; the next card turns it to
    // success although nobody closed it.
    EXPECT_EQ(first->cardIcon(), 0) << "the newest row looks busy";
    EXPECT_EQ(first->cardStatusLine(), QStringLiteral("Working"));
    BuildLogItem *timed = card("timed", BuildLogItem::Timed);
    EXPECT_EQ(first->cardIcon(), int(BuildLogItem::SuccessIcon));
    EXPECT_EQ(timed->cardStatusLine(), QStringLiteral("Pending"));
    // A timed row that still runs returns its animation frame, 0 to 3, in place of a fixed icon
    // number.
    const int frame = timed->cardIcon();
    EXPECT_GE(frame, 0);
    EXPECT_LE(frame, 3);
    log.addMessage(0, timed, QStringLiteral("Compiling main.c"), 0);
    // The newest message under a running row becomes its status line, and the closing text then
    // replaces it.
    EXPECT_EQ(timed->cardStatusLine(), QStringLiteral("Compiling main.c"));
    log.endGroup(timed, QStringLiteral("Build complete"), QString());
    EXPECT_EQ(timed->cardStatusLine(), QStringLiteral("Build complete"));
    EXPECT_EQ(timed->cardIcon(), int(BuildLogItem::SuccessIcon));

    BuildLogItem *failed = card("failed", 0);
    failed->countLevel(4);
    log.endGroup(failed, QStringLiteral("Build failed"), QString());
    EXPECT_EQ(failed->cardIcon(), int(BuildLogItem::FailureIcon));
    BuildLogItem *stopped = card("stopped", BuildLogItem::Timed);
    log.terminated(stopped);
    // Termination alone gives the failure icon; no error was counted on this row.
    EXPECT_EQ(stopped->cardIcon(), int(BuildLogItem::FailureIcon));

    // The icon is drawn at (7, 4): the failure cross is red in its middle.
    const QImage image = paint(failed, 0, 300);
    const QColor middle = image.pixelColor(7 + 2, 4 + 8);
    EXPECT_GT(middle.red(), 150);
    EXPECT_LT(middle.green(), 100);
    const QImage success = paint(timed, 0, 300);
    EXPECT_GT(success.pixelColor(7 + 2, 4 + 8).green(), 120);
    EXPECT_LT(success.pixelColor(7 + 2, 4 + 8).red(), 100);
}

TEST_F(BuildLogPaintTest, RowsBelowTheTopAndOrdinaryRowsArePaintedAsListRows)
{
    BuildLogItem *group = card("group", kTimedProjects | BuildLogItem::Opened, 8, 2);
    BuildLogItem *child = log.beginGroup(group, QStringLiteral("child"), int(kTimedProjects), 0);
    BuildLogItem::setTaskTotal(child, 8);
    BuildLogItem::setTaskDone(child, 2);
    child->setup();
    // With a height of 0 the pixel loop below would run no checks and the test would pass without
    // proving anything.
    ASSERT_GT(child->height(), 0);
    // This row is at the top level like a card, so the OrdinaryRow flag alone has to keep the bar
    // away.
    BuildLogItem *found = card("found", kTimedProjects | BuildLogItem::OrdinaryRow, 8, 2);
    for (BuildLogItem *row : {child, found}) {
        SCOPED_TRACE(row->message().toStdString());
        const QImage image = paint(row, 1, 400);
        // No progress bar: its outline would start at x 120.
        for (int y = 0; y < image.height(); ++y)
            EXPECT_NE(image.pixel(120, y), qRgb(164, 191, 229));
    }
}

TEST_F(BuildLogPaintTest, RowsUnderAnotherGetASeparatorLine)
{
    BuildLogItem *first = card("first", 0);
    BuildLogItem *second = card("second", 0);
    // The top pixel line of the first row stays background, so the separator belongs to the lower
    // of two rows.
    EXPECT_EQ(paint(first, 0, 300).pixel(150, 0), base());
    EXPECT_NE(paint(second, 0, 300).pixel(150, 0), base());
}
