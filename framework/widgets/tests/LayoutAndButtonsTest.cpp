/*
 * Pins down the behaviour of the wrapping layout, of the dialog's standard buttons and of the
 * message box through their public calls and real Qt widgets. Most tests run a table of cases,
 * build a fresh object for each and name the case in the failure trace. Button cases pass up to
 * three integer words, whose low byte is a button code and whose higher bits mark roles; message
 * box tests use the same words. Modal tests register a callback with onNextModal() before the
 * blocking call, and that callback clicks, types or closes so the call can return.
 */
#include "widgets/AtriumDialog.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLabel.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/FlowLayout.h"
#include "widgets/MessageBoxTitleLabel.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "base/ProductIdentity.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The returned item is a bare allocation, so the caller must pass it straight to a layout, which
// takes over ownership in addItem(). The fixed policy keeps the size hint equal to the size the
// tests later read back.
QSpacerItem *fixedItem(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// One layout run. The lists hints and positions are parallel and must have equal length, because
// the check loop counts over positions and indexes hints with the same number. The height is
// measured from the top of rect, not from zero.
struct FlowCase {
    const char *name;
    QRect rect;
    QList<QSize> hints;
    QList<QPoint> positions;
    int height;
};

TEST(FlowLayoutTest, ItemsWrapAtTheRightEdge)
{
    const QList<QSize> three{QSize(40, 20), QSize(40, 30), QSize(40, 20)};
    // With spacing 5, the 40 wide items start at x 0, 45 and 90, so the third would end at 130.
    // That fits width 131 but not 130: an item must end strictly before the right edge. The
    // wrapped row starts at 30 + 5 = 35, below the tallest item of the first row, and 35 + 20
    // gives height 55. An item wider than the rectangle stays put when it is first in its row, as
    // the 80 wide one does at width 50.
    const FlowCase cases[] = {
        {"third wraps at width 100", QRect(0, 0, 100, 0), three, {QPoint(0, 0), QPoint(45, 0), QPoint(0, 35)}, 55},
        {"one row at width 131", QRect(0, 0, 131, 0), three, {QPoint(0, 0), QPoint(45, 0), QPoint(90, 0)}, 30},
        {"right edge test at width 130", QRect(0, 0, 130, 0), three, {QPoint(0, 0), QPoint(45, 0), QPoint(0, 35)}, 55},
        {"offset rectangle", QRect(10, 20, 100, 0), three, {QPoint(10, 20), QPoint(55, 20), QPoint(10, 55)}, 55},
        {"too wide item keeps its row", QRect(0, 0, 50, 0), {QSize(80, 10), QSize(20, 10)},
         {QPoint(0, 0), QPoint(0, 15)}, 25},
        {"no items", QRect(0, 0, 100, 0), {}, {}, 0},
    };
    for (const FlowCase &c : cases) {
        SCOPED_TRACE(c.name);
        FlowLayout layout(5);
        for (const QSize &hint : c.hints)
            layout.addItem(fixedItem(hint.width(), hint.height()));
        EXPECT_EQ(layout.doLayout(c.rect, true), c.height);
        // Positions are read only after setGeometry(), the standard call by which a QLayout places
        // its items.
        layout.setGeometry(c.rect);
        for (int i = 0; i < int(c.positions.size()); ++i) {
            EXPECT_EQ(layout.itemAt(i)->geometry().topLeft(), c.positions.at(i)) << "item " << i;
            EXPECT_EQ(layout.itemAt(i)->geometry().size(), c.hints.at(i)) << "item " << i;
        }
        // heightForWidth() receives a width but no origin, so it is compared only for rectangles
        // that start at (0, 0).
        if (c.rect.topLeft() == QPoint(0, 0)) {
            EXPECT_EQ(layout.heightForWidth(c.rect.width()), c.height);
        }
    }
}

TEST(FlowLayoutTest, SizesIndexesAndTheWidthCache)
{
    FlowLayout layout(5);
    EXPECT_EQ(layout.minimumSize(), QSize(0, 0));
    EXPECT_EQ(layout.heightForWidth(77), 0);
    EXPECT_TRUE(layout.hasHeightForWidth());
    layout.addItem(fixedItem(40, 20));
    layout.addItem(fixedItem(30, 35));
    // The minimum takes the largest width and the largest height separately: 40 comes from the
    // first item and 35 from the second.
    EXPECT_EQ(layout.minimumSize(), QSize(40, 35));
    EXPECT_EQ(layout.sizeHint(), QSize(40, 35));
    EXPECT_EQ(layout.itemAt(-1), nullptr);
    EXPECT_EQ(layout.itemAt(2), nullptr);
    EXPECT_EQ(layout.takeAt(layout.count()), nullptr);
    // At width 60 the second item would end at 45 + 30 = 75, so it wraps and the height is 20 + 5
    // + 35 = 60.
    EXPECT_EQ(layout.heightForWidth(60), 60);
    // The cache answers for the same width even after the items changed.
    layout.addItem(fixedItem(40, 50));
    EXPECT_EQ(layout.heightForWidth(60), 60);
    // A width not asked for just before forces a new calculation. Three rows now give 20 + 5 + 35
    // + 5 + 50 = 115, which shows that the 60 above was the remembered value.
    EXPECT_EQ(layout.heightForWidth(61), 115);
    // takeAt() hands the item to the caller, hence the smart pointer that deletes it.
    std::unique_ptr<QLayoutItem> taken(layout.takeAt(0));
    EXPECT_EQ(layout.count(), 2);
}

// The moved item ends at the index the target had before the move. Going forward, a moves from 0
// to 2 and c slides down to 1; going back, d moves from 3 to 0 and b slides up to 1.
TEST(FlowLayoutTest, MovedItemTakesTheTargetsPlace)
{
    QWidget parent;
    auto *layout = new FlowLayout(&parent, 0, 2);
    QWidget *a = new QWidget(&parent), *b = new QWidget(&parent), *c = new QWidget(&parent), *d = new QWidget(&parent);
    for (QWidget *w : {a, b, c, d})
        layout->addWidget(w);
    const auto order = [layout] {
        QList<QWidget *> widgets;
        for (int i = 0; i < layout->count(); ++i)
            widgets << layout->itemAt(i)->widget();
        return widgets;
    };
    layout->moveWidget(a, c);
    EXPECT_EQ(order(), (QList<QWidget *>{b, c, a, d}));
    layout->moveWidget(d, b);
    EXPECT_EQ(order(), (QList<QWidget *>{d, b, c, a}));
    // A null item and a target that is not in the layout must both leave the order as it was.
    layout->moveItem(nullptr, layout->itemAt(0));
    layout->moveWidget(a, &parent);
    EXPECT_EQ(order(), (QList<QWidget *>{d, b, c, a}));
    EXPECT_EQ(layout->findItem(&parent), nullptr);
}

// Takes the base dialog type so that message boxes can be passed too.
QStringList buttonTexts(const AtriumDialog &dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.buttonCount(); ++i)
        texts << dialog.buttonAt(i)->text();
    return texts;
}

TEST(StandardButtonsTest, WordsGiveButtonsInOrder)
{
    // In a word, 0x100 marks the default button and 0x200 the escape button, so 0x4202 is code 2
    // with the escape mark. An index of -1 means that no word carried the mark. A zero word
    // followed by a nonzero one discards the whole set, and the dialog falls back to a single
    // unmarked OK. Marks are counted by word position even if the word makes no button: 0x200 in
    // second place moves the escape index to 1 although only one button exists.
    const struct {
        const char *name;
        int words[3];
        QStringList texts;
        int defaultIndex;
        int escapeIndex;
    } cases[] = {
        {"no words give one OK", {0, 0, 0}, {"OK"}, -1, -1},
        {"OK default, Cancel escape", {0x2101, 0x4202, 0}, {"OK", "Cancel"}, 0, 1},
        {"a gap makes all three empty", {0x2101, 0, 0x4202}, {"OK"}, -1, -1},
        {"second without first", {0, 0x103, 0}, {"OK"}, -1, -1},
        {"code 40 is OK", {40, 0, 0}, {"OK"}, -1, -1},
        {"code 26 has no text", {26, 0, 0}, {""}, -1, -1},
        {"three buttons", {3, 0x104, 0x202}, {"&Yes", "&No", "Cancel"}, 1, 2},
        {"later default wins", {0x103, 0x104, 0}, {"&Yes", "&No"}, 1, -1},
        {"marks count on a word without code", {0x201, 0x200, 0}, {"OK"}, -1, 1},
        {"prev and next", {0x8015, 0x8116, 0}, {"< &Prev", "&Next >"}, 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AtriumDialog dialog;
        dialog.addStandardButtons(c.words[0], c.words[1], c.words[2]);
        EXPECT_EQ(buttonTexts(dialog), c.texts);
        EXPECT_EQ(dialog.defaultButtonIndex(), c.defaultIndex);
        EXPECT_EQ(dialog.escapeButtonIndex(), c.escapeIndex);
        for (int i = 0; i < dialog.buttonCount(); ++i) {
            EXPECT_EQ(dialog.buttonAt(i)->objectName(), QStringLiteral("button%1").arg(i + 1));
            // With a default index of -1 this demands that no button is the default one.
            EXPECT_EQ(dialog.buttonAt(i)->isDefault(), i == c.defaultIndex);
            EXPECT_EQ(dialog.buttonAt(i)->focusPolicy(), Qt::StrongFocus);
        }
    }
}

// A click normally ends exec() with the button's code. The 0x2000 bit makes it accept with 1 and
// 0x4000 makes it reject with 0, and both take precedence over the code: 0x4202 gives 0 rather
// than 2, and 0xA103 gives 1 rather than 3.
TEST(StandardButtonsTest, ClickResultIsTheCodeUnlessTheButtonAcceptsOrRejects)
{
    const struct {
        const char *name;
        int words[3];
        int clicked;
        int result;
    } cases[] = {
        {"plain OK reports 1", {0, 0, 0}, 0, 1},
        {"accepting OK gives 1", {0x2101, 0x4202, 0}, 0, 1},
        {"rejecting Cancel gives 0", {0x2101, 0x4202, 0}, 1, 0},
        {"Yes reports 3", {3, 0x304, 0}, 0, 3},
        {"No reports 4", {3, 0x304, 0}, 1, 4},
        {"Save reports 17", {17, 25, 2}, 0, 17},
        {"Discard reports 25", {17, 25, 2}, 1, 25},
        {"accepting without report", {0xA103, 0, 0}, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AtriumDialog dialog;
        dialog.addStandardButtons(c.words[0], c.words[1], c.words[2]);
        const int clicked = c.clicked;
        // Must be registered before exec(), which blocks until the dialog closes.
        onNextModal([clicked](QWidget *modal) {
            QTest::mouseClick(static_cast<AtriumDialog *>(modal)->buttonAt(clicked), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.exec(), c.result);
    }
}

// The 0x8000 bit stops a button from reporting its code. Without 0x2000 or 0x4000 beside it, a
// click then has no way to end the dialog, so show() is used here instead of exec().
TEST(StandardButtonsTest, ButtonsThatNeitherReportNorCloseKeepTheDialogOpen)
{
    AtriumDialog dialog;
    dialog.addStandardButtons(0x8015, 0x8116, 0);
    dialog.show();
    QTest::mouseClick(dialog.buttonAt(0), Qt::LeftButton);
    QTest::mouseClick(dialog.buttonAt(1), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // button() looks up by code, not by position: 0x8116 has the low byte 0x16, which is 22.
    EXPECT_EQ(dialog.button(22), dialog.buttonAt(1));
    EXPECT_EQ(dialog.button(3), nullptr);
}

TEST(StandardButtonsTest, RowLayoutFramesAndSizeGrip)
{
    AtriumDialog spaced;
    // The fourth argument becomes the width of a spacer at the start of the row. A stretch of 100
    // follows at index 1, and the button comes last at index 2.
    spaced.addStandardButtons(0xA101, 0, 0, 200);
    auto *row = static_cast<QBoxLayout *>(spaced.existingButtonFrame()->layout());
    ASSERT_EQ(row->count(), 3);
    EXPECT_EQ(row->itemAt(0)->spacerItem()->sizeHint().width(), 200);
    EXPECT_EQ(row->stretch(1), 100);
    EXPECT_EQ(row->itemAt(2)->widget(), spaced.buttonAt(0));
    EXPECT_EQ(row->contentsMargins(), QMargins(11, 11, 11, 11));
    EXPECT_EQ(row->spacing(), 8);
    EXPECT_NE(spaced.existingButtonFrame()->sizeGrip(), nullptr);

    AtriumDialog early;
    // A frame requested before the buttons are added is reused by addStandardButtons(), so the
    // choice of no size grip made here survives.
    AtriumFrame *frame = early.buttonFrame(false);
    early.addStandardButtons(0x2101, 0x4202);
    EXPECT_EQ(early.existingButtonFrame(), frame);
    EXPECT_EQ(frame->sizeGrip(), nullptr);
    AtriumFrame *extra = early.extraButtonFrame();
    // Asking for the extra frame again must return the same one and undo the hiding. isHidden() is
    // tested because isVisible() would be false anyway while the dialog itself is not shown.
    extra->hide();
    EXPECT_EQ(early.extraButtonFrame(), extra);
    EXPECT_FALSE(extra->isHidden());
    EXPECT_EQ(extra->objectName(), QStringLiteral("atrium-dialog-button-frame"));
}

TEST(MessageBoxTest, IconKindsChooseHeaderColourAndPicture)
{
    const struct {
        int kind;
        int code;
        // Kinds outside 1 to 5 get colour code 0, no picture and the smaller text indent of 20
        // instead of 52.
        bool picture;
    } cases[] = {{1, 46, true}, {2, 47, true}, {3, 48, true}, {4, 46, true}, {5, 42, true}, {0, 0, false}, {9, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        AtriumMessageBox box(QString(), QStringLiteral("Heading"), QStringLiteral("Text"), c.kind, 1, 0, 0, nullptr, 0);
        auto *label = static_cast<MessageBoxTitleLabel *>(box.titleLabel());
        EXPECT_EQ(label->paletteColor().code(), c.code);
        EXPECT_EQ(!label->iconPixmap().isNull(), c.picture);
        EXPECT_EQ(label->indent(), c.picture ? 52 : 20);
    }
}

TEST(MessageBoxTest, TextsOfTheStopDebuggingQuestion)
{
    AtriumMessageBox box(QStringLiteral("Debugger"), QStringLiteral("Stop debugging?"),
                         QStringLiteral("This operation needs to stop the debugger.  Stop the debugger?"), 2, 0x1103,
                         0x202, 0, nullptr, 3);
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8(productTitle()) + QStringLiteral(" V") +
                                     QString::fromUtf8(productVersionString()) + QStringLiteral(" - Debugger"));
    EXPECT_EQ(box.titleLabel()->text(), QStringLiteral("Stop debugging?"));
    EXPECT_EQ(box.text(), QStringLiteral("This operation needs to stop the debugger.  Stop the debugger?"));
    EXPECT_EQ(buttonTexts(box), (QStringList{QStringLiteral("&Yes"), QStringLiteral("Cancel")}));
    EXPECT_EQ(box.defaultButtonIndex(), 0);
    EXPECT_EQ(box.escapeButtonIndex(), 1);
    EXPECT_EQ(box.messageLabel()->minimumWidth(), 350);
    // Without a setting there is no check box, whatever the words say.
    EXPECT_EQ(box.checkBox(), nullptr);
    EXPECT_TRUE(box.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);

    // The short constructor, given no texts or words, falls back to one OK button and hides the
    // empty title.
    AtriumMessageBox plain(nullptr, "plain-box");
    EXPECT_EQ(buttonTexts(plain), QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(plain.titleLabel()->isHidden());
    EXPECT_TRUE(plain.text().isEmpty());
}

// Size 10 gives 15 exactly, while 9 gives 13.5, which must become 13 and not 14.
TEST(MessageBoxTest, TitleFontIsOneAndAHalfTimesTruncated)
{
    QWidget parent;
    QFont font = parent.font();
    font.setPointSize(10);
    parent.setFont(font);
    MessageBoxTitleLabel label(QStringLiteral("Title"), &parent);
    EXPECT_EQ(label.font().pointSize(), 15);
    font.setPointSize(9);
    parent.setFont(font);
    MessageBoxTitleLabel smaller(QStringLiteral("Title"), &parent, true);
    EXPECT_EQ(smaller.font().pointSize(), 13);
    EXPECT_EQ(smaller.font().weight(), QFont::Bold);
}

// None stands for passing a null setting, which behaves differently from a setting that holds
// false.
enum class Setting { None, True, False };

// A stored setting can answer in place of the box: false picks the button marked 0x1000, true
// picks the one marked 0x800. With both marks the box stays closed for either value. Otherwise the
// box opens with a check box, and unchecking it stores the value that suppresses the box next
// time. For {0x803, 0x304} that is true, so later calls would answer 3 even though button 4 was
// clicked here.
TEST(MessageBoxTest, SuppressedAnswersAndWhatTheClickStores)
{
    const struct {
        const char *name;
        int words[3];
        Setting setting;
        bool shown;
        bool uncheck;
        int clicked;
        int answer;
        Setting after;
    } cases[] = {
        {"false setting answers with the 0x1000 button", {0x1001, 0x302, 0}, Setting::False, false, false, 0, 1,
         Setting::False},
        {"true setting answers with the 0x800 button", {0x803, 0x304, 0}, Setting::True, false, false, 0, 3,
         Setting::True},
        {"both kinds, true", {0x803, 0x1004, 0}, Setting::True, false, false, 0, 3, Setting::True},
        {"both kinds, false", {0x803, 0x1004, 0}, Setting::False, false, false, 0, 4, Setting::False},
        {"0x1000 without a setting is shown", {0x1001, 0x302, 0}, Setting::None, true, false, 1, 2, Setting::None},
        {"show-next-time kept checked stays true", {0x1001, 0x302, 0}, Setting::True, true, false, 1, 2,
         Setting::True},
        {"show-next-time unchecked becomes false", {0x103, 0x1204, 0}, Setting::True, true, true, 0, 3,
         Setting::False},
        {"suppress form unchecked becomes true", {0x803, 0x304, 0}, Setting::False, true, true, 1, 4, Setting::True},
        {"suppress form kept checked stays false", {0x803, 0x304, 0}, Setting::False, true, false, 0, 3,
         Setting::False},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsScope scope;
        EnvironmentPropertyValue *setting =
            c.setting == Setting::None ? nullptr : scope.boolean(QStringLiteral("Test/Box"), c.setting == Setting::True);
        bool shown = false;
        bool hadCheckBox = false;
        const bool uncheck = c.uncheck;
        const int clicked = c.clicked;
        // Suppressed cases open no modal, so nothing is registered for them. Capturing locals by
        // reference works because showMessageBox() returns only after the box has closed.
        if (c.shown)
            onNextModal([&shown, &hadCheckBox, uncheck, clicked](QWidget *modal) {
                auto *box = static_cast<AtriumMessageBox *>(modal);
                shown = true;
                hadCheckBox = box->checkBox() != nullptr;
                if (box->checkBox() && uncheck)
                    box->checkBox()->setChecked(false);
                QTest::mouseClick(box->buttonAt(clicked), Qt::LeftButton);
            });
        EXPECT_EQ(showMessageBox(2, nullptr, QString(), QString(), QStringLiteral("Go on?"), c.words[0], c.words[1],
                                 c.words[2], setting),
                  c.answer);
        EXPECT_EQ(shown, c.shown);
        // The check box is expected exactly when the box is shown and there is a setting to store
        // its state in.
        EXPECT_EQ(hadCheckBox, c.shown && setting);
        if (setting) {
            EXPECT_EQ(setting->boolValue(), c.after == Setting::True);
        }
    }
}

TEST(MessageBoxTest, CloseEscapeKeysAndLinks)
{
    // Closing the window answers with the escape button, here 0x302 with code 2.
    AtriumMessageBox closing(QString(), QString(), QStringLiteral("Save?"), 4, 0x1001, 0x302, 0, nullptr, 1);
    onNextModal([](QWidget *modal) { modal->close(); });
    EXPECT_EQ(closing.exec(), 2);

    // With no escape button marked, the Escape key ends the box with 0 instead of the OK code.
    AtriumMessageBox single(QString(), QString(), QStringLiteral("Done."), 1, 1, 0, 0, nullptr, 0);
    onNextModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(single.exec(), 0);

    AtriumMessageBox alt(QString(), QString(), QStringLiteral("Go?"), 4, 3, 0x304, 0, nullptr, 0);
    onNextModal([](QWidget *modal) {
        // Alt+Y is not a bare mnemonic; N alone answers No.
        QTest::keyClick(modal, Qt::Key_Y, Qt::AltModifier);
        QTest::keyClick(modal, Qt::Key_N);
    });
    EXPECT_EQ(alt.exec(), 4);

    FakeAtriumWindow window;
    AtriumMessageBox linked(QString(), QString(), QStringLiteral("<a href=\"https://example.org/\">site</a>"), 1, 1, 0,
                            0, nullptr, 0);
    linked.show();
    // Emitting the label's signal directly avoids having to find the link's position for a mouse
    // click. The address must reach the main window, and the box must stay open.
    emit linked.messageLabel()->linkActivated(QStringLiteral("https://example.org/"));
    EXPECT_EQ(window.openedUrls, QStringList{QStringLiteral("https://example.org/")});
    EXPECT_TRUE(linked.isVisible());
}

// The box has to enable repainting of the main window while it is open and then restore the
// earlier state, not simply leave updates on.
TEST(MessageBoxTest, MainWindowUpdatesAreOnDuringTheBoxAndOffAgainAfter)
{
    FakeAtriumWindow window;
    window.window.setUpdatesEnabled(false);
    bool updatesDuring = false;
    onNextModal([&updatesDuring, &window](QWidget *modal) {
        // Sampled inside the callback, since the flag is already back to false once
        // showMessageBox() returns.
        updatesDuring = window.window.updatesEnabled();
        QTest::mouseClick(static_cast<AtriumDialog *>(modal)->buttonAt(0), Qt::LeftButton);
    });
    EXPECT_EQ(showMessageBox(1, nullptr, QString(), QString(), QStringLiteral("Note"), 1), 1);
    EXPECT_TRUE(updatesDuring);
    EXPECT_FALSE(window.window.updatesEnabled());
}

} // namespace
