/*
 * Tests the dialogs, message boxes and wizard by driving real widgets. A test that needs a modal
 * dialog queues its action with whenModal before calling exec or showMessageBox, since those calls
 * return only when the dialog ends. Tests of stored values open a SettingsScope first, and dialogs
 * or message boxes created later under it read back what earlier ones left. Buttons are given as
 * words such as 0x101, whose low digits are the button's kind and whose higher digits are flags.
 */
#include "widgets/AtriumCheckMessageBox.h"
#include "widgets/AtriumDialog.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/AtriumWizard.h"
#include "shell/StringProvider.h"
#include "widgets/GeometryProperty.h"
#include "widgets/MessageBoxTitleLabel.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "base/ProductIdentity.h"
#include "properties/SimplePropertyValue.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The decorated titles are compared with this text, followed by " - " and the dialog's own caption
// when there is one.
QString productCaption()
{
    return QString::fromUtf8(productTitle()) + QStringLiteral(" V") + QString::fromUtf8(productVersionString());
}

// Runs the action once the next modal dialog has opened.
void whenModal(std::function<void(QWidget *)> action)
{
    // The zero timer fires from an event loop, usually the one that exec starts. The action is
    // captured by copy because whenModal has long returned by then.
    QTimer::singleShot(0, [action] {
        QWidget *modal = QApplication::activeModalWidget();
        // With no modal window yet, the action is queued again for the next turn of the loop.
        if (!modal) {
            whenModal(action);
            return;
        }
        action(modal);
    });
}

TEST(DialogGeometryTest, GeometryTextMustBeFourIntegers)
{
    SettingsScope scope;
    auto *value = scope.define(QStringLiteral("Test/Geometry"), PropertyClass::String, QString());
    const struct {
        const char *text;
        QRect expected;
    } cases[] = {
        {"100,50,400,300", QRect(100, 50, 400, 300)},
        {"100,50,400", QRect(0, 0, 0, 0)},
        {"a,b,c,d", QRect(0, 0, 0, 0)},
        {"", QRect(0, 0, 0, 0)},
        {"1,2,3,4,5", QRect(0, 0, 0, 0)},
        {"-5,7,10,20", QRect(-5, 7, 10, 20)},
    };
    // Too few fields, too many, or fields that are not numbers give the zero rectangle; a negative
    // position is accepted. The text holds x, y, width and height, not the far corner.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        value->setValue(QString::fromLatin1(c.text));
        EXPECT_EQ(geometryFromProperty(value), c.expected);
    }
    saveGeometryProperty(value, QRect(120, 60, 420, 310));
    EXPECT_EQ(value->value(), QStringLiteral("120,60,420,310"));
}

TEST(DialogGeometryTest, SavedGeometryIsRestoredAndWrittenOnAccept)
{
    SettingsScope scope;
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    {
        // The first dialog lives in its own block and is gone before the second is built, so the
        // geometry can reach the second only through the property.
        AtriumDialog dialog(nullptr, "font-dialog", true, "Font Dialog", QSize(-1, -1));
        ASSERT_NE(dialog.geometryValue(), nullptr);
        EXPECT_EQ(dialog.geometryValue()->propertyClass()->name(), QStringLiteral("Environment/Font Dialog/Geometry"));
        dialog.geometryValue()->setValue(QStringLiteral("100,50,400,300"));
    }
    AtriumDialog dialog(nullptr, "font-dialog", true, "Font Dialog", QSize(-1, -1));
    // The restored rectangle is cut to the desktop. On a 400 by 300 desktop, 100,50,400,300 would
    // become 100,50,300,250, so the expectation is computed from the actual screen.
    EXPECT_EQ(dialog.geometry(), QRect(100, 50, 400, 300).intersected(desktop));
    dialog.setGeometry(QRect(120, 60, 220, 110));
    dialog.show();
    // Set again after show, because showing a window may move or resize it.
    dialog.setGeometry(QRect(120, 60, 220, 110));
    dialog.accept();
    // The expected text is built from the geometry the dialog really has, since the window system
    // may have adjusted the requested one.
    EXPECT_EQ(dialog.geometryValue()->value(), QStringLiteral("%1,%2,%3,%4")
                                                   .arg(dialog.geometry().x())
                                                   .arg(dialog.geometry().y())
                                                   .arg(dialog.geometry().width())
                                                   .arg(dialog.geometry().height()));
}

TEST(DialogGeometryTest, OffDesktopGeometryKeepsOnlyItsSize)
{
    SettingsScope scope;
    {
        AtriumDialog first(nullptr, nullptr, false, "Off Desktop");
        first.geometryValue()->setValue(QStringLiteral("-90000,-90000,333,222"));
    }
    AtriumDialog dialog(nullptr, nullptr, false, "Off Desktop");
    // Only the size is compared; where the dialog is placed instead is left open.
    EXPECT_EQ(dialog.size(), QSize(333, 222));
}

TEST(DialogCaptionTest, CaptionComesFromTheDefinitionAndIsDecorated)
{
    class CaptionProvider : public StringProvider
    {
    public:
        QString message(const QString &key) const override
        {
            // The dialog named "options-dialog:flat" has to ask for this key, so the part from the
            // colon on does not belong to it. Other keys get a null text, which leaves the caption
            // as the bare product text.
            return key == QStringLiteral("options-dialog.caption") ? QStringLiteral("Options") : QString();
        }
    };
    StringProvider::install(std::make_unique<CaptionProvider>());
    AtriumDialog named(nullptr, "options-dialog:flat");
    EXPECT_EQ(named.windowTitle(), productCaption() + QStringLiteral(" - Options"));
    AtriumDialog missing(nullptr, "unknown-dialog");
    EXPECT_EQ(missing.windowTitle(), productCaption());
    // The provider is installed globally, so it is taken out again before other tests build
    // dialogs.
    StringProvider::install(nullptr);
}

TEST(DialogButtonTest, ButtonsAreFoundByKindOnly)
{
    AtriumDialog dialog;
    // Kinds 1 and 2 come from the low digits. The checks below expect 0x100 to mark the default
    // button and 0x200 the escape button.
    dialog.addStandardButtons(0x101, 0x202);
    ASSERT_EQ(dialog.buttonCount(), 2);
    EXPECT_EQ(dialog.buttonIndex(1), 0);
    EXPECT_EQ(dialog.buttonIndex(2), 1);
    // No button has kind 22, and the lookup must not settle for kind 2.
    EXPECT_EQ(dialog.buttonIndex(22), -1);
    EXPECT_EQ(dialog.button(22), nullptr);
    EXPECT_EQ(dialog.button(1)->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.button(2)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.defaultButtonIndex(), 0);
    EXPECT_EQ(dialog.escapeButtonIndex(), 1);
    EXPECT_TRUE(dialog.button(1)->isDefault());
    EXPECT_EQ(dialog.button(1)->objectName(), QStringLiteral("button1"));
    // Out-of-range indexes answer nothing instead of reading past the buttons.
    EXPECT_EQ(dialog.buttonCode(5), 0);
    EXPECT_EQ(dialog.buttonAt(-1), nullptr);
    AtriumDialog none;
    EXPECT_EQ(none.escapeButton(), nullptr);
}

TEST(DialogButtonTest, ClickEndsTheDialogWithTheKindOrTheAcceptResult)
{
    const struct {
        const char *name;
        int word;
        int expected;
    } cases[] = {
        {"routed Yes", 0x003, 3},
        {"routed No", 0x004, 4},
        {"accepting OK", 0x2001, QDialog::Accepted},
        {"rejecting Cancel", 0x4002, QDialog::Rejected},
        {"not routed, accepting", 0xA101, QDialog::Accepted},
    };
    // A routed button ends the dialog with its kind, 3 or 4 here. The accepting and rejecting
    // words end it with QDialog's own results; Rejected is 0, so the Cancel case cannot be
    // mistaken for its kind 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AtriumDialog dialog;
        dialog.addStandardButtons(c.word);
        whenModal([](QWidget *modal) {
            // The cast is unchecked and relies on the dialog under test being the only modal
            // window.
            auto *box = static_cast<AtriumDialog *>(modal);
            QTest::mouseClick(box->buttonAt(0), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.exec(), c.expected);
    }
}

TEST(DialogButtonTest, ForeignButtonEndsWithZero)
{
    AtriumDialog dialog;
    dialog.addStandardButtons(0x001);
    // Declared after the dialog and so destroyed before it. The button then leaves its parent's
    // child list by itself, and the dialog does not try to delete an object on the stack.
    QPushButton foreign(&dialog);
    QObject::connect(&foreign, &QPushButton::clicked, &dialog, &AtriumDialog::buttonClicked);
    whenModal([&foreign](QWidget *) { foreign.click(); });
    // The clicked button is a child of the dialog but was not added as one of its buttons, so it
    // has no kind to answer with.
    EXPECT_EQ(dialog.exec(), 0);
}

TEST(DialogCursorTest, BusyCursorIsSuspendedForTheDialogsLifetime)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // Constructing the dialog is enough to suspend the cursor; it is not shown here, and its
        // destructor must bring the cursor back.
        AtriumDialog dialog;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Removes the cursor this test pushed, so that later tests start without one.
    QApplication::restoreOverrideCursor();
}

TEST(MessageBoxTest, KeysClickButtonsByMnemonicAndEscape)
{
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    } cases[] = {
        {"Y clicks Yes", Qt::Key_Y, Qt::NoModifier, 3},
        {"N clicks No", Qt::Key_N, Qt::NoModifier, 4},
        {"Escape clicks the escape button", Qt::Key_Escape, Qt::NoModifier, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The second word, 0x304, is kind 4 with both the default and the escape flag. That is why
        // Escape is expected to answer 4, the same as the N key.
        AtriumMessageBox box(QStringLiteral("Question"), QString(), QStringLiteral("Go on?"), 4, 0x003, 0x304, 0,
                             nullptr, 0);
        const Qt::Key key = c.key;
        const Qt::KeyboardModifiers modifiers = c.modifiers;
        whenModal([key, modifiers](QWidget *modal) { QTest::keyClick(modal, key, modifiers); });
        EXPECT_EQ(box.exec(), c.expected);
    }
}

TEST(MessageBoxTest, ClosingTheWindowAnswersLikeEscape)
{
    AtriumMessageBox box(QStringLiteral("Question"), QString(), QStringLiteral("Go on?"), 4, 0x003, 0x304, 0, nullptr,
                         0);
    whenModal([](QWidget *modal) { modal->close(); });
    EXPECT_EQ(box.exec(), 4);
    // This box has one button without the escape flag, so closing the window has no button to
    // stand for and answers 0.
    AtriumMessageBox plain(QStringLiteral("Note"), QString(), QStringLiteral("Done."), 1, 0x001, 0, 0, nullptr, 0);
    whenModal([](QWidget *modal) { modal->close(); });
    EXPECT_EQ(plain.exec(), 0);
}

TEST(MessageBoxTest, HeadingShowsOnlyWhenNotEmpty)
{
    AtriumMessageBox box(QStringLiteral("Note"), QStringLiteral("Heading"), QStringLiteral("Text"), 1, 0x001, 0, 0,
                         nullptr, 0);
    // The box is not shown in this test, so isVisible would be false either way; isHidden tells
    // whether the label itself was hidden.
    EXPECT_FALSE(box.titleLabel()->isHidden());
    EXPECT_EQ(box.titleLabel()->text(), QStringLiteral("Heading"));
    box.setHeading(QString());
    EXPECT_TRUE(box.titleLabel()->isHidden());
    EXPECT_EQ(box.text(), QStringLiteral("Text"));
    EXPECT_EQ(box.windowTitle(), productCaption() + QStringLiteral(" - Note"));
}

TEST(MessageBoxTest, RememberedAnswerSkipsTheQuestion)
{
    SettingsScope scope;
    auto *setting = scope.boolean(QStringLiteral("Environment/Test/Show Question"), true);
    // No is the remembered answer in the direct form: the setting means "show next time".
    whenModal([](QWidget *modal) {
        auto *box = static_cast<AtriumMessageBox *>(modal);
        ASSERT_NE(box->checkBox(), nullptr);
        EXPECT_EQ(box->checkBox()->text(), QStringLiteral("&Show this dialog next time"));
        box->checkBox()->setChecked(false);
        // Button 0 is Yes, from the word 0x103. Clicking it with the box cleared answers 3 and
        // turns the setting off for the next call.
        QTest::mouseClick(box->buttonAt(0), Qt::LeftButton);
    });
    EXPECT_EQ(showMessageBox(4, nullptr, QStringLiteral("Q"), QString(), QStringLiteral("Download?"), 0x103, 0x1204, 0,
                             setting),
              3);
    EXPECT_FALSE(setting->boolValue());
    // No action is queued this time, so the call can return only if the question is skipped. The
    // answer 4 comes from 0x1204, the word that carries the 0x1000 flag.
    EXPECT_EQ(showMessageBox(4, nullptr, QStringLiteral("Q"), QString(), QStringLiteral("Download?"), 0x103, 0x1204, 0,
                             setting),
              4);
    // The inverted form: true means do not show, and Yes is the answer then.
    auto *inverted = scope.boolean(QStringLiteral("Environment/Test/Skip"), true);
    EXPECT_EQ(showMessageBox(4, nullptr, QStringLiteral("Q"), QString(), QStringLiteral("Go?"), 0x803, 0x304, 0,
                             inverted),
              3);
    // The search answers the kind of the button whose word has the flag: 0x1204 contains 0x1000
    // and gives 4. Neither word in the second call contains 0x800, which gives 0.
    EXPECT_EQ(findButtonWithFlag(0x103, 0x1204, 0, 0x1000), 4);
    EXPECT_EQ(findButtonWithFlag(0x103, 0x204, 0, 0x800), 0);
}

TEST(MessageBoxTest, TitleLabelIndentsPastItsIcon)
{
    MessageBoxTitleLabel label(QStringLiteral("Title"));
    EXPECT_EQ(label.indent(), 20);
    QPixmap icon(32, 32);
    label.setPixmap(icon);
    // The indent grows by the icon's width: 20 + 32 = 52.
    EXPECT_EQ(label.indent(), 52);
}

TEST(CheckMessageBoxTest, MaskChoosesButtonsInTableOrder)
{
    // The mask 0x33 is 0x01 + 0x02 + 0x10 + 0x20, which makes four buttons. The last argument
    // names the default button by its bit.
    AtriumCheckMessageBox box(nullptr, QStringLiteral("Overwrite"), QStringLiteral("Newer file"), QPixmap(), 0x33, 0x20);
    QStringList captions;
    // Children are listed in the order they were added to the box, so the captions also show the
    // order in which the buttons were made.
    for (QPushButton *button : box.findChildren<QPushButton *>())
        captions << button->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Yes"), QStringLiteral("Yes to &All"), QStringLiteral("&No"),
                                     QStringLiteral("No to A&ll")}));
    EXPECT_EQ(box.objectName(), QStringLiteral("atrium-check-message-box"));
    whenModal([](QWidget *modal) {
        for (QPushButton *button : modal->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("No to A&ll"))
                button->click();
    });
    // The answer is the clicked button's own mask bit.
    EXPECT_EQ(box.exec(), 0x20);
    // The default 0x100 is not part of the mask 0x11, so no button may end up as the default.
    AtriumCheckMessageBox noDefault(nullptr, QString(), QString(), QPixmap(), 0x11, 0x100);
    for (QPushButton *button : noDefault.findChildren<QPushButton *>())
        EXPECT_FALSE(button->isDefault());
}

class WizardTest : public ::testing::Test
{
protected:
    // Each test starts with three pages, A, B and C, at indexes 0 to 2 in a wizard that has not
    // been shown.
    void SetUp() override
    {
        for (QWidget *&page : pages) {
            page = new QWidget;
        }
        wizard.addPage(pages[0], QStringLiteral("A"));
        wizard.addPage(pages[1], QStringLiteral("B"));
        wizard.addPage(pages[2], QStringLiteral("C"));
    }

    AtriumWizard wizard;
    QWidget *pages[3] = {};
};

TEST_F(WizardTest, NextAndBackSkipPagesThatAreNotAppropriate)
{
    // Adding a page a second time changes nothing: the count stays 3, and the title checked at the
    // end is still "A".
    wizard.addPage(pages[0], QStringLiteral("again"));
    EXPECT_EQ(wizard.pageCount(), 3);
    wizard.setAppropriate(pages[1], false);
    QStringList shown;
    // Connected before show, so the recorded titles include the first page: A on showing, C after
    // next has skipped B, and A again after back.
    QObject::connect(&wizard, &AtriumWizard::selected, [&shown](const QString &title) { shown << title; });
    wizard.show();
    EXPECT_EQ(wizard.currentPage(), pages[0]);
    wizard.next();
    EXPECT_EQ(wizard.currentPage(), pages[2]);
    EXPECT_TRUE(wizard.backButton()->isEnabled());
    wizard.back();
    EXPECT_EQ(wizard.currentPage(), pages[0]);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_EQ(wizard.wizardTitleLabel()->text(), QStringLiteral("A"));
    // Both indexes lie just outside the valid range of 0 to 2.
    EXPECT_EQ(wizard.page(-1), nullptr);
    EXPECT_EQ(wizard.page(3), nullptr);
}

TEST_F(WizardTest, NextStopsAtTheLastPageWhenNoLaterPageIsAppropriate)
{
    wizard.setAppropriate(pages[2], false);
    wizard.showPage(pages[1]);
    // From B no appropriate page follows, yet next still moves on and lands on C, the last page,
    // although C is marked as not appropriate.
    wizard.next();
    EXPECT_EQ(wizard.currentPage(), pages[2]);
}

TEST_F(WizardTest, AltArrowsStepLikeTheButtons)
{
    wizard.show();
    // The window is exposed and activated before the keys are sent, because shortcuts depend on
    // the active window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    wizard.activateWindow();
    QTest::keyClick(&wizard, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(wizard.currentPage(), pages[1]);
    QTest::keyClick(&wizard, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(wizard.currentPage(), pages[0]);
    EXPECT_FALSE(wizard.backButton()->isEnabled());
}

TEST_F(WizardTest, DeletingTheShownPageShowsItsNeighbour)
{
    wizard.show();
    wizard.showPage(pages[1]);
    // The page is deleted directly, without telling the wizard first. It must drop the page from
    // its count and move to a remaining one; pages[1] dangles from here on and is not used again.
    delete pages[1];
    EXPECT_EQ(wizard.pageCount(), 2);
    EXPECT_EQ(wizard.currentPage(), pages[0]);
    EXPECT_EQ(wizard.wizardTitleLabel()->text(), QStringLiteral("A"));
}

TEST_F(WizardTest, TitlesFollowSetTitle)
{
    wizard.show();
    // The renamed page is the one on show, so the title label has to change along with the stored
    // title.
    wizard.setTitle(pages[0], QStringLiteral("Start"));
    EXPECT_EQ(wizard.title(pages[0]), QStringLiteral("Start"));
    EXPECT_EQ(wizard.wizardTitleLabel()->text(), QStringLiteral("Start"));
    EXPECT_TRUE(wizard.title(nullptr).isNull());
    // Finish is enabled per page, and the button follows at once because this page is current.
    wizard.setFinishEnabled(pages[0], true);
    EXPECT_TRUE(wizard.finishButton()->isEnabled());
}

} // namespace
