/*
 * Checks small widgets and helpers one behaviour at a time: size hints, clamped values, signals,
 * timers, colours, fonts, printing and project elements. A test typically builds its widget as a
 * local, drives it through setters or simulated clicks, and compares what getters and signal spies
 * report; a few show the widget and wait for exposure because they need real painting or geometry.
 * PaintedBackground and CountedPages stand in for real subclasses. Some tests touch state held
 * outside their widgets, such as the clipboard, the status bar's last important time and the
 * parent object of actions, so they set it before it is read.
 */
#include "shell/Actions.h"
#include "shell/AtriumComboAction.h"
#include "widgets/AtriumComboBox.h"
#include "widgets/ActiveFrame.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/FontListItem.h"
#include "widgets/qt3/Q3Action.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLabel.h"
#include "widgets/AtriumProgressBar.h"
#include "widgets/AtriumScrollBar.h"
#include "widgets/AtriumStatusBar.h"
#include "widgets/AtriumWidgetStack.h"
#include "widgets/BackgroundPaint.h"
#include "widgets/CheckSlider.h"
#include "widgets/ColorPickers.h"
#include "widgets/DisclosurePanel.h"
#include "widgets/DisclosureWidget.h"
#include "widgets/DisplayWindow.h"
#include "widgets/FontCombo.h"
#include "widgets/FontDialog.h"
#include "widgets/PageSetupDialog.h"
#include "widgets/PixmapLabel.h"
#include "widgets/PrintPreview.h"
#include "widgets/ProgressLabel.h"
#include "widgets/ProjectHelpers.h"
#include "widgets/SVGIconEngine.h"
#include "widgets/ShellViewMembers.h"
#include "widgets/SmallUtilities.h"
#include "widgets/Splash.h"
#include "widgets/SuggestionPopup.h"
#include "widgets/TextIconLabel.h"
#include "widgets/TitleLabel.h"
#include "widgets/WidgetSeparator.h"
#include "widgets/WidgetStrip.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "base/XMLElement.h"
#include "project/ProjectElement.h"
#include "properties/PropertyValue.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QClipboard>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(TitleLabelTest, SizeHintFollowsIconAndTexts)
{
    // Braces are needed here: with parentheses, TitleLabel label(QString()) would declare a
    // function instead of a label.
    TitleLabel label{QString()};
    QPixmap icon(16, 12);
    label.setPixmap(icon, 4);
    // The picture is 16 wide, its gap 4 and the fixed rest 6, giving 26; with no text the picture
    // alone sets the height of 12.
    EXPECT_EQ(label.sizeHint(), QSize(16 + 4 + 6, 12));
    TitleLabel texts(QStringLiteral("Title"));
    texts.setSubtitle(QStringLiteral("(3 items)"));
    const QFontMetrics metrics = texts.fontMetrics();
    EXPECT_EQ(texts.sizeHint().width(),
              6 + metrics.horizontalAdvance(QStringLiteral("Title")) + 2 + metrics.horizontalAdvance(QStringLiteral("(3 items)")) + 2);
}

TEST(LabelTest, TextIconCellsAndLinkLabel)
{
    TextIconLabel label;
    label.setLeftMargin(3);
    label.setVerticalMargin(2);
    // The width is the left margin 3 plus 4. An empty label counts its text height as -1, so the
    // two vertical margins of 2 bring the height to 3.
    EXPECT_EQ(label.sizeHint(), QSize(3 + 4, -1 + 4));
    label.setItemText(20, QStringLiteral("ignored"));
    EXPECT_TRUE(label.itemText(20).isEmpty());
    label.setItemText(0, QStringLiteral("Line"));
    EXPECT_EQ(label.sizeHint().width(), 3 + 4 + label.fontMetrics().horizontalAdvance(QStringLiteral("Line")) + 2);

    PixmapLabel link;
    link.setText(QStringLiteral("Open"));
    link.setLink(QStringLiteral("atrium:open"));
    EXPECT_EQ(link.sizeHint().width(), link.fontMetrics().horizontalAdvance(QStringLiteral("Open")) + 4);
    QSignalSpy clicked(&link, &PixmapLabel::linkClicked);
    // The right button must not follow the link; a left click emits linkClicked once, with the
    // link and not the visible text as its argument.
    QTest::mouseClick(&link, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().first().toString(), QStringLiteral("atrium:open"));

    AtriumLabel coloured(QStringLiteral("x"));
    coloured.setPaletteColor(PaletteColor(46));
    EXPECT_EQ(coloured.palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST(ProgressTest, BarTotalsAndLabelStates)
{
    AtriumProgressBar bar;
    EXPECT_EQ(bar.totalSteps(), 100);
    EXPECT_EQ(bar.progress(), -1);
    bar.setProgress(50);
    // A new total is not taken at once: it reads -1 after setTotalSteps(10) and after the first
    // setProgress(5, 10), and becomes 10 when the same total is given again.
    bar.setTotalSteps(10);
    EXPECT_EQ(bar.totalSteps(), -1);
    bar.setProgress(5, 10);
    EXPECT_EQ(bar.totalSteps(), -1);
    bar.setProgress(5, 10);
    EXPECT_EQ(bar.totalSteps(), 10);

    ProgressLabel label;
    // The widths fit a quarter of the label with a floor of 100: 600 / 4 is 150, while 300 / 4 is
    // 75 and is raised to 100.
    label.resize(600, 20);
    EXPECT_EQ(label.barWidth(), 150);
    label.resize(300, 20);
    EXPECT_EQ(label.barWidth(), 100);
    // A total of 0 becomes 1, and progress is held to the total, so 9 of 4 reads as 4. The filled
    // part is then 98 pixels, two short of the 100 pixel bar.
    label.setTotalSteps(0);
    EXPECT_EQ(label.totalSteps(), 1);
    label.setTotalSteps(4);
    label.setProgress(9);
    EXPECT_EQ(label.progress(), 4);
    EXPECT_EQ(label.doneWidth(), 98);
    // Popping with nothing pushed reports false. Otherwise pushState keeps the outer text while an
    // inner task writes over it, and popState puts it back.
    EXPECT_FALSE(label.popState());
    label.setText(QStringLiteral("outer"));
    label.pushState();
    label.setText(QStringLiteral("inner"));
    EXPECT_TRUE(label.popState());
    EXPECT_EQ(label.text(), QStringLiteral("outer"));
}

TEST(StatusBarTest, NotesWaitBehindImportantMessages)
{
    SettingsScope scope;
    scope.define(QStringLiteral("Environment/Error Display Timeout"), PropertyClass::Integer, QStringLiteral("5"));
    AtriumStatusBar bar;
    bar.error(QStringLiteral("Build failed"));
    // A note arriving right after an error is dropped, whereas a find message counts as important
    // enough to replace the error.
    bar.note(QStringLiteral("Ready"));
    EXPECT_EQ(bar.storedText(), QStringLiteral("Build failed"));
    EXPECT_EQ(bar.storedKind(), AtriumStatusBar::Error);
    bar.find(QStringLiteral("Found 3"));
    EXPECT_EQ(bar.storedKind(), AtriumStatusBar::Find);
    // Setting the time of the last important message 6 seconds back passes the 5 second timeout
    // without waiting, so the next note gets through. The time is set on the class, not on this
    // bar.
    AtriumStatusBar::setLastImportantTime(QDateTime::currentDateTime().addSecs(-6));
    bar.note(QStringLiteral("Ready"));
    EXPECT_EQ(bar.storedText(), QStringLiteral("Ready"));
    EXPECT_EQ(bar.storedKind(), AtriumStatusBar::Note);
    bar.warning(QStringLiteral("Careful"));
    // Removing the warning empties the text but does not end its waiting time, so the note that
    // follows is still dropped.
    bar.removeMessage();
    bar.note(QStringLiteral("Later"));
    EXPECT_TRUE(bar.storedText().isEmpty());
}

TEST(WidgetStackTest, RaiseRulesAndDeletion)
{
    AtriumWidgetStack stack;
    stack.resize(200, 100);
    QWidget stranger;
    auto *a = new QWidget(&stack);
    auto *b = new QWidget(&stack);
    QSignalSpy shown(&stack, &AtriumWidgetStack::aboutToShow);
    // A widget that is not a child of the stack is refused without a signal, and raising the one
    // already in front does not announce it again.
    stack.raiseWidget(&stranger);
    EXPECT_EQ(shown.count(), 0);
    stack.raiseWidget(a);
    stack.raiseWidget(a);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(a->size(), QSize(200, 100));
    stack.raiseWidget(b);
    EXPECT_TRUE(a->isHidden());
    stack.raiseWidget(nullptr);
    EXPECT_EQ(stack.visibleWidget(), nullptr);
    stack.raiseWidget(nullptr);
    stack.raiseWidget(a);
    // Deleting the front widget must reset visibleWidget to null, or the stack would hand out a
    // dangling pointer.
    delete a;
    EXPECT_EQ(stack.visibleWidget(), nullptr);
    AtriumWidgetStack empty;
    EXPECT_EQ(empty.sizeHint(), QSize(150, 150));
}

TEST(DisclosureTest, RevealConcealSignalsAndAccelerator)
{
    DisclosureWidget header(QStringLiteral("&Options"), nullptr);
    QWidget managed;
    header.addWidget(&managed);
    // Adding a widget twice is tolerated; the reveal and conceal checks below run with that
    // duplicate in place.
    header.addWidget(&managed);
    header.setRevealTooltip(QStringLiteral("Show"));
    header.setConcealTooltip(QStringLiteral("Hide"));
    EXPECT_TRUE(header.isConcealed());
    EXPECT_EQ(header.indicatorButton()->toolTip(), QStringLiteral("Show"));
    QSignalSpy revealed(&header, &DisclosureWidget::revealed);
    header.reveal();
    // The signal is sent for the second call too, although the header is already open, so a
    // listener must cope with repeats.
    header.reveal();
    EXPECT_EQ(revealed.count(), 2);
    EXPECT_FALSE(managed.isHidden());
    EXPECT_EQ(header.indicatorButton()->toolTip(), QStringLiteral("Hide"));
    QTest::mouseClick(&header, Qt::RightButton);
    EXPECT_FALSE(header.isConcealed());
    QTest::mouseClick(&header, Qt::LeftButton);
    EXPECT_TRUE(header.isConcealed());
    EXPECT_TRUE(managed.isHidden());

    DisclosurePanel panel(QStringLiteral("Macros"), nullptr);
    panel.reveal();
    EXPECT_FALSE(panel.contents()->isHidden());
    panel.conceal();
    EXPECT_TRUE(panel.contents()->isHidden());
    panel.setFrameStyle(QFrame::Box | QFrame::Plain);
    EXPECT_EQ(panel.lineWidth(), 1);
}

TEST(FrameTest, SizeGripFollowsTheCornerAndStripsClear)
{
    AtriumFrame frame;
    frame.resize(100, 80);
    frame.addSizeGrip();
    // The frame grows after the grip has been added, so the grip has to follow. The corner of a
    // 160 by 90 widget is (159, 89) because QRect counts its last pixel as inside.
    frame.resize(160, 90);
    QApplication::processEvents();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const QWidget *grip = frame.sizeGrip();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(159, 89));
    WidgetStrip strip;
    auto *button = new QToolButton(&strip);
    strip.addWidget(button);
    strip.addSeparator();
    // The guarded pointer turns null when the button is destroyed. No event loop runs between
    // clear and the check, so clear has to delete the button directly and not by deleteLater.
    QPointer<QToolButton> watch(button);
    strip.clear();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(strip.rowLayout()->count(), 0);
    CheckSlider slider(QStringLiteral("Wrap"));
    slider.setState(2);
    EXPECT_TRUE(slider.isChecked());
    slider.setState(0);
    EXPECT_FALSE(slider.isChecked());
    WidgetSeparator thick(8, nullptr, Qt::Horizontal);
    EXPECT_EQ(thick.height(), 8);
    EXPECT_EQ(WidgetSeparator().sizeHint(), QSize(0, 3));
}

TEST(UtilitiesTest, BackoffIntervalsGrowAndTouchResets)
{
    BackoffTimer timer(nullptr, "backoff", 100, 1000, 2.0);
    timer.start(true);
    QList<int> intervals{timer.currentInterval()};
    // Doubling gives 200, 400 and 800; the next step would be 1600 and is held at the maximum of
    // 1000, where it stays.
    for (int i = 0; i < 5; ++i) {
        timer.onTimeout();
        intervals << timer.currentInterval();
    }
    EXPECT_EQ(intervals, (QList<int>{100, 200, 400, 800, 1000, 1000}));
    // A plain touch goes back to the minimum, touch(false) to the maximum.
    timer.touch();
    EXPECT_EQ(timer.currentInterval(), 100);
    timer.touch(false);
    EXPECT_EQ(timer.currentInterval(), 1000);
    // A factor below 1 shrinks the interval. From 1000 the four timeouts give 500, 250, 125 and
    // then 62, which is raised to the minimum of 100.
    timer.configure(100, 1000, 0.5, false);
    timer.onTimeout();
    timer.onTimeout();
    timer.onTimeout();
    timer.onTimeout();
    EXPECT_EQ(timer.currentInterval(), 100);
    timer.stop();
    timer.touch();
    EXPECT_FALSE(timer.isActive());
}

TEST(UtilitiesTest, BackoffIntervalsDropTheirFractionsAndStayInRange)
{
    // The fraction is dropped at each step and the next step works from the whole number: 225
    // gives 337.5, kept as 337, and 337 gives 505.5, kept as 505; carrying 337.5 on would give
    // 506. In the shrinking case 500 gives 250, which is raised to 300.
    const struct {
        int minimum, maximum;
        double factor;
        bool fromMinimum;
        QList<int> intervals;
    } cases[] = {
        {100, 1000, 1.5, true, {100, 150, 225, 337, 505, 757, 1000, 1000}},
        {300, 1000, 0.5, false, {1000, 500, 300, 300}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.factor);
        BackoffTimer timer(nullptr, nullptr, c.minimum, c.maximum, c.factor);
        timer.start(true);
        // Sets the first interval to the end the case asks for, so the growing case begins at 100
        // and the shrinking one at 1000.
        timer.touch(c.fromMinimum);
        QList<int> intervals{timer.timer()->interval()};
        // The length of the expected list sets how many timeouts are run. onTimeout is called
        // directly, so no real time has to pass.
        while (intervals.size() < c.intervals.size()) {
            timer.onTimeout();
            intervals << timer.timer()->interval();
        }
        EXPECT_EQ(intervals, c.intervals);
        EXPECT_TRUE(timer.timer()->isActive());
    }
}

TEST(UtilitiesTest, InactiveBackoffTimerReportsButDoesNotRun)
{
    BackoffTimer timer(nullptr, "idle", 100, 1000, 2.0);
    int timeouts = 0;
    QObject::connect(&timer, &BackoffTimer::timeout, [&timeouts] { ++timeouts; });
    // The timer was not started, so touch(false) does not move it to the maximum: after the
    // timeout it still reports 100. The timeout is passed on to listeners all the same, without
    // setting the timer running.
    timer.touch(false);
    EXPECT_FALSE(timer.timer()->isActive());
    timer.onTimeout();
    EXPECT_EQ(timeouts, 1);
    EXPECT_FALSE(timer.timer()->isActive());
    EXPECT_EQ(timer.currentInterval(), 100);
}

TEST(SplashTest, EmptyMessageSaysInitializingAndTimeoutHides)
{
    QPixmap picture(120, 80);
    picture.fill(Qt::white);
    Splash splash(nullptr, picture, 0, QString());
    EXPECT_EQ(splash.message(), QStringLiteral("Initializing..."));
    EXPECT_EQ(splash.progress(), -1.0f);
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::SplashScreen));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash.isVisible());
    splash.timeout();
    EXPECT_FALSE(splash.isVisible());

    // A picture file that cannot be read still gives a splash with its message.
    Splash missing(nullptr, QStringLiteral("/nonexistent/splash.png"), 0, QStringLiteral("Loading"), false);
    EXPECT_EQ(missing.message(), QStringLiteral("Loading"));
}

TEST(ActiveFrameTest, TakesTheBackgroundModeOfItsParent)
{
    Q3Frame base;
    base.setBackgroundMode(Q3Frame::PaletteBase);
    // The mode is taken from a parent that is a Q3Frame; under a plain QWidget, which has no such
    // mode, the frame falls back to PaletteBackground.
    ActiveFrame onBase(&base, "active");
    EXPECT_EQ(onBase.backgroundMode(), Q3Frame::PaletteBase);
    EXPECT_EQ(onBase.objectName(), QStringLiteral("active"));
    EXPECT_TRUE(onBase.firstPicture().isNull());
    EXPECT_TRUE(onBase.secondPicture().isNull());
    QWidget plain;
    ActiveFrame onPlain(&plain);
    EXPECT_EQ(onPlain.backgroundMode(), Q3Frame::PaletteBackground);
}

TEST(UtilitiesTest, ClipboardKindIsForgottenWhenOthersCopy)
{
    AtriumClipboard *clipboard = AtriumClipboard::instance();
    clipboard->setText(QStringLiteral("copied"), 2);
    EXPECT_EQ(clipboard->kind(), 2);
    // The selection is a different clipboard, so a change there leaves the kind alone. A change of
    // the main clipboard, with text put there past this class, resets the kind to 0.
    clipboard->changed(QClipboard::Selection);
    EXPECT_EQ(clipboard->kind(), 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"));
    clipboard->changed(QClipboard::Clipboard);
    EXPECT_EQ(clipboard->kind(), 0);
}

TEST(UtilitiesTest, WaitCursorsNest)
{
    {
        WaitCursor outer;
        {
            // Qt keeps override cursors on a stack, so ending the inner one must leave the outer
            // one in force; the normal cursor returns when the outer one ends.
            WaitCursor inner;
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(SvgIconTest, SerialsKeysAndStyle)
{
    static const char text[] = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'><style/>"
                               "<path d='M10 10 H 90 V 90 H 10 Z'/></svg>";
    SVGIconEngine first(text, false);
    SVGIconEngine second(text, false);
    // Two engines get different serials even for the same text, while a clone keeps the serial of
    // its original.
    EXPECT_NE(first.serial(), second.serial());
    EXPECT_EQ(first.key(), QStringLiteral("SVGIconEngine"));
    std::unique_ptr<QIconEngine> clone(first.clone());
    EXPECT_EQ(static_cast<SVGIconEngine *>(clone.get())->serial(), first.serial());
    EXPECT_EQ(first.cacheKey(QSize(16, 16), QIcon::Normal, QIcon::Off),
              first.cacheKey(QSize(16, 16), QIcon::Normal, QIcon::Off));
    // The icon text carries an empty style element for this sheet. A path without a fill is drawn
    // black, so a red centre pixel shows that the sheet reached the drawing; it has to be set
    // before the icon is painted.
    setSvgIconStyleSheet(QStringLiteral("path { fill: #ff0000; }"), QStringLiteral("text/css"));
    EXPECT_EQ(svgIconStyleElement(), QStringLiteral("<style type=\"text/css\">path { fill: #ff0000; }</style>"));
    QIcon icon;
    makeSvgIcon(icon, text, true);
    const QImage image = icon.pixmap(32, 32).toImage();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_GT(qRed(image.pixel(16, 16)), 200);
    EXPECT_EQ(icon.pixmap(22, 22).size(), QSize(16, 16));
}

TEST(ColorPickerTest, StandardColoursNamesAndGrid)
{
    EXPECT_EQ(*standardColor(19), QColor(51, 153, 102));
    EXPECT_EQ(swatchColorName(*standardColor(16)), QStringLiteral("#ff0000"));
    EXPECT_EQ(namedColor(QStringLiteral("Red")), QColor(255, 0, 0));
    EXPECT_FALSE(namedColor(QStringLiteral("red")).isValid());
    ColorGrid grid;
    ASSERT_EQ(grid.swatches().size(), 40);
    // The grid holds 5 rows of 8, so row 2, column 3 is swatch 2 * 8 + 3 = 19, the same index
    // given to standardColor above.
    EXPECT_EQ(grid.swatches().at(2 * 8 + 3)->color(), QColor(51, 153, 102));
    QSignalSpy gridChanged(&grid, &ColorGrid::colorChanged);
    // A colour that is not in the grid is still announced, but leaves no swatch checked.
    grid.setColor(QColor(1, 2, 3));
    EXPECT_EQ(gridChanged.count(), 1);
    for (StaticColorToolButton *swatch : grid.swatches())
        EXPECT_FALSE(swatch->isChecked());
    ColorToolButton button{QColor(Qt::black)};
    QSignalSpy changed(&button, &ColorToolButton::colorChanged);
    // Setting the colour the button already has must not emit a signal, so a listener can write
    // the colour back without starting a loop.
    button.setColor(QColor(Qt::black));
    EXPECT_EQ(changed.count(), 0);
    button.setColor(QColor(0, 128, 0));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Color"));
    // Called directly because no menu is opened here; the automatic button is looked up after it.
    // An invalid colour then stands for the automatic choice and checks that button.
    button.menuAboutToShow();
    ASSERT_NE(button.automaticButton(), nullptr);
    button.setColor(QColor());
    EXPECT_TRUE(button.automaticButton()->isChecked());
    EXPECT_EQ(button.dropdownRect().width(), 9);
}

TEST(ScrollBarTest, RepeatsStopAndGuardReentry)
{
    AtriumScrollBar bar(Qt::Vertical);
    QSignalSpy down(&bar, &AtriumScrollBar::moveDown);
    int nested = 0;
    // The slot calls doEmit again while the signal is still being sent. That inner call must be
    // swallowed, otherwise the two would call one another without end; nested therefore stays at
    // 1.
    QObject::connect(&bar, &AtriumScrollBar::moveDown, [&bar, &nested] {
        ++nested;
        bar.doEmit();
    });
    bar.startRepeat(1);
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(nested, 1);
    EXPECT_TRUE(bar.repeatTimer()->isActive());
    bar.stopRepeat();
    EXPECT_FALSE(bar.repeatTimer()->isActive());
    EXPECT_EQ(bar.pendingAction(), 0);
    bar.startRepeat(9);
    EXPECT_EQ(down.count(), 1);
}

// Fills the image with blue and counts the calls, which tells a redraw from a reuse of the kept
// image.
class PaintedBackground : public BackgroundPaintWidget
{
public:
    void paintBackground() override
    {
        ++paints;
        image()->fill(Qt::blue);
    }
    int paints = 0;
};

TEST(BackgroundPaintTest, ImageIsRedrawnAfterResizeAndDirty)
{
    PaintedBackground widget;
    widget.resize(40, 30);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    widget.repaint();
    // The count is remembered and not compared with exactly 1, since exposing the window may
    // already have painted more than once.
    const int first = widget.paints;
    EXPECT_GE(first, 1);
    widget.resize(50, 30);
    widget.repaint();
    EXPECT_EQ(widget.image()->size(), QSize(50, 30));
    EXPECT_GT(widget.paints, first);
    // Marking the widget dirty must draw again into the same image object, whereas the resize
    // above had to give an image of the new size.
    const QImage *kept = widget.image();
    widget.setDirty();
    widget.repaint();
    EXPECT_EQ(widget.image(), kept);
    // This widget is not shown, and Qt does nothing when a hidden widget is asked to repaint, so
    // no image is made.
    BackgroundPaintWidget bare;
    bare.resize(10, 10);
    bare.repaint();
    EXPECT_FALSE(bare.hasImage());
}

TEST(TextViewTest, DisplayWindowMenuOffersSavingOnlyWhenItCan)
{
    DisplayWindow window;
    std::unique_ptr<QMenu> menu(window.buildContextMenu());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("&Refresh"));
    AutosWindow autos;
    autos.markStateUpdated();
    EXPECT_EQ(autos.stateUpdated(), 1);
    autos.refresh();
    EXPECT_EQ(autos.stateUpdated(), 0);
}

TEST(ShellMembersTest, StaticContentAndRedirectionsMatchTheWholeUrl)
{
    // Both patterns match main.css, and the one added first wins. A match must cover the whole
    // address, so main.css.bak finds nothing even though its beginning fits.
    addStaticContent(QRegularExpression(QStringLiteral("file:///theme/.*\\.css")), QStringLiteral("first"));
    addStaticContent(QRegularExpression(QStringLiteral("file:///theme/main\\.css")), QStringLiteral("second"));
    QString content;
    ASSERT_TRUE(findStaticContent(QUrl(QStringLiteral("file:///theme/main.css")), &content));
    EXPECT_EQ(content, QStringLiteral("first"));
    EXPECT_FALSE(findStaticContent(QUrl(QStringLiteral("file:///theme/main.css.bak")), &content));
    // A match yields the new address as given, without carrying the page part over; an address
    // that matches no pattern comes back unchanged.
    addUrlRedirection(QRegularExpression(QStringLiteral("http://old/.*")), QUrl(QStringLiteral("http://new/")));
    EXPECT_EQ(redirectedUrl(QUrl(QStringLiteral("http://old/page"))), QUrl(QStringLiteral("http://new/")));
    EXPECT_EQ(redirectedUrl(QUrl(QStringLiteral("http://other/"))), QUrl(QStringLiteral("http://other/")));
}

TEST(ShellMembersTest, TraceFilterHistoryKindsAndComboAction)
{
    TraceFilterBox filter;
    EXPECT_TRUE(filter.filterState());
    filter.flipFilter();
    EXPECT_FALSE(filter.filterState());
    HistoryListView history;
    history.setColumnKinds({3, 5});
    // Columns outside the given kinds, the negative one included, read as 0 instead of reaching
    // past the list.
    EXPECT_EQ(history.columnKind(1), 5);
    EXPECT_EQ(history.columnKind(-1), 0);
    EXPECT_EQ(history.columnKind(2), 0);
    AtriumComboAction action;
    WidgetStrip strip;
    action.addTo(&strip);
    action.setMinimumWidth(130);
    auto *combo = strip.findChild<AtriumComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->minimumWidth(), 220);
}

TEST(ShellMembersTest, VariableViewStripOrder)
{
    QObject table;
    // The view finds its locate action through this parent object, so it is set before the view is
    // built. It goes back to null at the end because table is a local and the stored pointer would
    // dangle afterwards.
    Actions::setParentObject(&table);
    auto *locate = new Q3Action(&table, "DebugLocateMemory");
    locate->setText(QStringLiteral("Locate"));
    for (int flags : {0, 1}) {
        SCOPED_TRACE(flags);
        VariableView view(nullptr, flags);
        WidgetStrip strip;
        view.addToStrip(&strip);
        QStringList texts;
        // Qt lists children in the order they were added, so the collected texts check the order
        // of the buttons as well as their presence.
        for (QToolButton *button : strip.findChildren<QToolButton *>())
            texts << button->text();
        QStringList expected{QStringLiteral("Binary"), QStringLiteral("Octal"), QStringLiteral("Unsigned"),
                             QStringLiteral("Hexadecimal"), QStringLiteral("Decimal"), QStringLiteral("Character"),
                             QStringLiteral("Locate")};
        if (flags & 1)
            expected << QStringLiteral("Delete All Watches");
        EXPECT_EQ(texts, expected);
    }
    Actions::setParentObject(nullptr);
}

TEST(ProjectHelperTest, PackageDependencyVersions)
{
    // Empty parts between dots are skipped, so 1..2 gives 1 and 2, and .5 gives 5 and 0. A third
    // part is ignored, text that is no number counts as 0, and 08.09 is read as decimal 8 and 9,
    // not as octal.
    const struct {
        const char *version;
        quint32 major, minor;
    } cases[] = {{"4", 4, 0}, {"4.10.2", 4, 10}, {"1..2", 1, 2}, {".5", 5, 0},
                 {"08.09", 8, 9}, {"x.y", 0, 0}, {"", 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        const PackageDependency dependency(QStringLiteral("pkg"), QString::fromLatin1(c.version));
        EXPECT_EQ(dependency.major, c.major);
        EXPECT_EQ(dependency.minor, c.minor);
    }
    // Both helpers accept null: one answers with an empty list, the other with position -1.
    EXPECT_TRUE(childElementsOf(nullptr).isEmpty());
    EXPECT_EQ(selectedTemplateEntry(nullptr).position, -1);
}

TEST(ProjectHelperTest, AttributesAndParents)
{
    ProjectElement solution(QStringLiteral("solution"));
    auto *app = new ProjectElement(QStringLiteral("project"));
    solution.addChild(app);
    XMLElement element(qstrdup("project"));
    // The names go in unsorted and in mixed case and come back as C, a, b, keep, with upper case
    // before lower case. Reading replaces the old value of a with x and leaves keep, which the
    // element does not carry, untouched.
    for (const char *name : {"b", "C", "a"})
        element.setAttribute(qstrdup(name), qstrdup("x"));
    app->setProperty(QStringLiteral("a"), QStringLiteral("old"));
    app->setProperty(QStringLiteral("keep"), QStringLiteral("kept"));
    app->readAttributes(element);
    EXPECT_EQ(childElementsOf(app), (QStringList{QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("b"),
                                                 QStringLiteral("keep")}));
    EXPECT_EQ(app->property(QStringLiteral("a")), QStringLiteral("x"));
    EXPECT_EQ(parentProjectElement(app), &solution);
    EXPECT_EQ(parentProjectElement(&solution), nullptr);
}

TEST(FontTest, RecentFamiliesStayUniqueAndCapped)
{
    FontCombo combo({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    EXPECT_EQ(combo.count(), 2);
    // One is added twice and moves to the front the second time. After Seven the order would be
    // Seven, Six, Five, Four, Three, One, Two; the cap of six drops Two. The combo then lists 2
    // fonts plus 6 recent ones, 8 in all.
    for (const char *family : {"One", "Two", "One", "Three", "Four", "Five", "Six", "Seven"})
        combo.addRecentFont(QString::fromLatin1(family));
    EXPECT_EQ(combo.recentFonts(), (QStringList{QStringLiteral("Seven"), QStringLiteral("Six"), QStringLiteral("Five"),
                                                QStringLiteral("Four"), QStringLiteral("Three"), QStringLiteral("One")}));
    EXPECT_EQ(combo.count(), 8);
    combo.setFonts({QStringLiteral("Gamma")});
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(fixedPitchFont(10).pointSize(), 10);
}

TEST(FontTest, DialogIgnoresSizesThatAreNotIntegers)
{
    FontDialog dialog(false, nullptr, nullptr, true);
    ASSERT_GT(dialog.familyList()->count(), 0);
    dialog.sizeEdit()->setText(QStringLiteral("11"));
    EXPECT_EQ(dialog.currentFont().pointSize(), 11);
    // Text that is not a whole number leaves the last size in place. 0 is a whole number but no
    // usable size, and gives 12.
    dialog.sizeEdit()->setText(QStringLiteral("11.5"));
    EXPECT_EQ(dialog.currentFont().pointSize(), 11);
    dialog.sizeEdit()->setText(QStringLiteral("0"));
    EXPECT_EQ(dialog.currentFont().pointSize(), 12);
    QString foundry, family;
    // Both spellings, the foundry before a dash and the foundry in brackets, give the same pair,
    // with the family in lower case.
    parseFontName(QStringLiteral("Adobe-Helvetica"), &foundry, &family);
    EXPECT_EQ(foundry, QStringLiteral("Adobe"));
    EXPECT_EQ(family, QStringLiteral("helvetica"));
    parseFontName(QStringLiteral("Helvetica [Adobe]"), &foundry, &family);
    EXPECT_EQ(foundry, QStringLiteral("Adobe"));
    EXPECT_EQ(family, QStringLiteral("helvetica"));
}

TEST(PrintTest, PagePreviewFitsThePage)
{
    PagePreviewWidget preview;
    preview.resize(220, 300);
    QRect page, margins;
    ASSERT_TRUE(preview.pageGeometry(&page, &margins));
    // A border of 10 pixels leaves 200 by 280. The height is the limit, and the page's proportions
    // make it 197 wide; half of the 3 spare pixels, rounded down, moves it from 10 to 11.
    EXPECT_EQ(page, QRect(11, 10, 197, 280));
    preview.setOrientation(1);
    ASSERT_TRUE(preview.pageGeometry(&page, &margins));
    EXPECT_EQ(page.width(), 200);
    preview.setOrientation(0);
    preview.setPageSize(10);
    // Margins of 250 from both sides leave no room between them, so the margin rectangle is
    // invalid while the page itself is still given.
    for (auto setter : {&PagePreviewWidget::setLeftMargin, &PagePreviewWidget::setRightMargin})
        (preview.*setter)(250);
    ASSERT_TRUE(preview.pageGeometry(&page, &margins));
    EXPECT_FALSE(margins.isValid());
    preview.setPageSize(30);
    EXPECT_FALSE(preview.pageGeometry(&page, &margins));
    EXPECT_EQ(pageSizeName(30), QStringLiteral("Custom"));
    EXPECT_EQ(pageSizeName(99), QStringLiteral("Unknown"));
    EXPECT_EQ(paperSourceName(9), QStringLiteral("Large format"));
    PageSetupDialog dialog(nullptr, nullptr);
    // The combo index and the page size are different numbers: size 8 is entry 0 of the list.
    dialog.setPageSize(8);
    EXPECT_EQ(dialog.paperSizeCombo()->currentIndex(), 0);
    EXPECT_EQ(dialog.pageSize(), 8);
}

// Supplies a page count and leaves the printing steps empty, so the preview can be driven without
// a document.
class CountedPages : public PrintInterface
{
public:
    explicit CountedPages(int pages) : m_pages(pages) {}
    void setUpPrinting(const PrintLayout &) override {}
    void beginPrinting(const PrintLayout &) override {}
    int pageCount() override { return m_pages; }
    void printPage(int) override {}
    void endPrinting() override {}

private:
    int m_pages;
};

TEST(PrintTest, PreviewNavigationClampsAndEnablesButtons)
{
    CountedPages five(5);
    PrintPreviewDialog dialog(&five);
    EXPECT_EQ(dialog.pageLabelText(), QStringLiteral("Page 1 of 5"));
    // Page numbers count from 0 while the label counts from 1: 7 is held to 4, the last of five
    // pages, and -3 to 0. The buttons that would lead past the end reached are disabled.
    dialog.setPageNumber(7);
    EXPECT_EQ(dialog.currentPage(), 4);
    EXPECT_FALSE(dialog.nextButton()->isEnabled());
    EXPECT_FALSE(dialog.lastButton()->isEnabled());
    EXPECT_TRUE(dialog.firstButton()->isEnabled());
    dialog.setPageNumber(-3);
    EXPECT_EQ(dialog.currentPage(), 0);
    EXPECT_FALSE(dialog.firstButton()->isEnabled());
    EXPECT_FALSE(dialog.previousButton()->isEnabled());
    CountedPages one(1);
    PrintPreviewDialog single(&one);
    for (QToolButton *button : {single.firstButton(), single.previousButton(), single.nextButton(), single.lastButton()})
        EXPECT_FALSE(button->isEnabled());
    ListViewPrinter printer;
    // A part page counts as a page: 250 rows at 60 a page need 5 pages, 240 exactly 4. With 0 rows
    // a page the count is 0 instead of a division by zero.
    printer.setCounts(60, 250);
    EXPECT_EQ(printer.pageCount(), 5);
    printer.setCounts(60, 240);
    EXPECT_EQ(printer.pageCount(), 4);
    printer.setCounts(0, 240);
    EXPECT_EQ(printer.pageCount(), 0);
}

TEST(SuggestionPopupTest, HomeAndEndCrossBetweenTheLists)
{
    SuggestionPopup popup(nullptr, "SuggestionPopup", {}, nullptr);
    for (const char *text : {"d1", "d2"})
        popup.diagnosticList()->insertItem(QString::fromLatin1(text));
    for (const char *text : {"s1", "s2", "s3"})
        popup.suggestionList()->insertItem(QString::fromLatin1(text));
    popup.diagnosticList()->show();
    popup.suggestionList()->show();
    // The selection starts at the last suggestion, with none in the diagnostics. The first home
    // goes to the top of the same list; the second, already at the top, crosses to the diagnostics
    // and clears the suggestion. end makes the same two steps the other way.
    popup.suggestionList()->setCurrentItem(2);
    popup.diagnosticList()->clearSelection();
    popup.home();
    EXPECT_EQ(popup.suggestionList()->currentItem(), 0);
    popup.home();
    EXPECT_TRUE(popup.diagnosticList()->isSelected(0));
    EXPECT_EQ(popup.suggestionList()->selectedItem(), nullptr);
    popup.end();
    EXPECT_EQ(popup.diagnosticList()->currentItem(), 1);
    popup.end();
    EXPECT_EQ(popup.suggestionList()->currentItem(), 2);
    EXPECT_EQ(popup.diagnosticList()->selectedItem(), nullptr);
    AtriumListBox list;
    list.insertStringList({QStringLiteral("a"), QStringLiteral("b")});
    list.setCurrentItem(0);
    // At the first entry the step stays put with false and wraps round to the last entry with
    // true.
    listStepUp(&list, false);
    EXPECT_EQ(list.currentItem(), 0);
    listStepUp(&list, true);
    EXPECT_EQ(list.currentItem(), 1);
}

} // namespace
