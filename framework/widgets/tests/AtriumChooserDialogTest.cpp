/*
 * Tests the dialog that picks one of several installations, using a list of three entries that
 * share one empty file as their executable. The fixture sends QSettings to an INI file in a
 * temporary directory made for each test, so a choice stored by one test does not reach the next.
 * Tests either store a choice with remember and look at which radio button starts checked, or
 * click through the dialog and read back what it stored.
 */
#include "widgets/AtriumChooserDialog.h"

#include "base/ProductIdentity.h"
#include "properties/AtriumInstallations.h"
#include "testsupport/QStringPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const int target = 99; // a target number that reads no registry and adds no running program

class AtriumChooserDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A QSettings made without arguments takes its organization, application and format from
        // these defaults, and setPath does not affect objects that already exist. They are
        // therefore set before the list or a dialog is created.
        QCoreApplication::setOrganizationName(QStringLiteral("AtriumChooserDialogTest"));
        QCoreApplication::setApplicationName(QStringLiteral("Launcher"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path() + QStringLiteral("/settings"));
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/bin")));
        exe = dir.path() + QStringLiteral("/bin/qoAtrium");
        QFile file(exe);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        list = std::make_unique<AtriumInstallations>(target, false);
        // Entries are added with Alpha 4.12a first, but the tests expect the list to order them as
        // Alpha 4.22, Alpha 4.12a, Beta 1.05. Indexes in the tests mean that order, not the order
        // of adding.
        list->addInstallation(QStringLiteral("Alpha"), QStringLiteral("4.12a"), exe);
        list->addInstallation(QStringLiteral("Alpha"), QStringLiteral("4.22"), exe);
        list->addInstallation(QStringLiteral("Beta"), QStringLiteral("1.5"), exe);
    }

    void remember(const QString &product, const QString &version)
    {
        QSettings settings;
        // The prefix depends on the target number, so the keys written here are seen only by a
        // dialog with the same target.
        const QString prefix = AtriumInstallations::lastSelectedPrefix(target);
        settings.setValue(prefix + QStringLiteral("Product"), product);
        settings.setValue(prefix + QStringLiteral("Version"), version);
    }

    // The text must match exactly, with the ampersand that marks the mnemonic; null when no button
    // has it.
    static QPushButton *button(QDialog &dialog, const QString &text)
    {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // Declared first and so destroyed last: the directory outlives the list that refers to a file
    // in it.
    QTemporaryDir dir;
    QString exe;
    std::unique_ptr<AtriumInstallations> list;
};

TEST_F(AtriumChooserDialogTest, ShowsOneButtonPerInstallationInListOrder)
{
    AtriumChooserDialog dialog(list.get(), target);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("meridix-chooser-dialog"));
    EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(productName()) + QStringLiteral(" Launcher"));
    EXPECT_TRUE(dialog.isModal());
    ASSERT_NE(dialog.findChild<QGroupBox *>(), nullptr);
    EXPECT_EQ(dialog.findChild<QGroupBox *>()->title(), QStringLiteral("Select Installation"));
    QStringList texts;
    for (AtriumChooserRadioButton *b : dialog.radioButtons()) {
        EXPECT_EQ(b->objectName(), QStringLiteral("meridix-chooser-radio-button"));
        texts << b->text();
    }
    // This checks order and wording at once: the newer Alpha comes first, and the version added as
    // "1.5" is shown as "1.05".
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Alpha 4.22"), QStringLiteral("Alpha 4.12a"), QStringLiteral("Beta 1.05")}));
    EXPECT_NE(button(dialog, QStringLiteral("&OK")), nullptr);
    EXPECT_NE(button(dialog, QStringLiteral("&Cancel")), nullptr);
}

TEST_F(AtriumChooserDialogTest, PreselectionFollowsTheRememberedChoice)
{
    // The last member is the index of the button expected to be checked. Index 0 is also the
    // fallback, used when the remembered pair is not found; versions are compared as shown, so
    // "1.5" does not find "1.05".
    struct Case {
        const char *name;
        QString product, version;
        int checked;
    } cases[] = {
        {"nothing remembered", QString(), QString(), 0},
        {"remembered and listed", QStringLiteral("Alpha"), QStringLiteral("4.12a"), 1},
        {"remembered other product", QStringLiteral("Beta"), QStringLiteral("1.05"), 2},
        {"remembered but gone", QStringLiteral("Alpha"), QStringLiteral("4.30"), 0},
        {"product matches, version text differs", QStringLiteral("Beta"), QStringLiteral("1.5"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round overwrites the pair left by the one before. The first case stores empty texts
        // rather than leaving the keys out.
        remember(c.product, c.version);
        AtriumChooserDialog dialog(list.get(), target);
        // Stops the test before an index from the table could run past the buttons.
        ASSERT_EQ(dialog.radioButtons().size(), 3);
        EXPECT_TRUE(dialog.radioButtons().at(c.checked)->isChecked());
        EXPECT_EQ(dialog.selectedInstallation(), list->at(c.checked));
    }
}

TEST_F(AtriumChooserDialogTest, OkRemembersTheClickedInstallation)
{
    AtriumChooserDialog dialog(list.get(), target);
    dialog.show();
    dialog.radioButtons().at(2)->click();
    EXPECT_EQ(dialog.selectedInstallation(), list->at(2));
    QTest::mouseClick(button(dialog, QStringLiteral("&OK")), Qt::LeftButton);
    // The result 1 is QDialog::Accepted. It can be read without exec because the click is
    // delivered directly.
    EXPECT_EQ(dialog.result(), 1);

    QSettings settings;
    const QString prefix = AtriumInstallations::lastSelectedPrefix(target);
    EXPECT_EQ(settings.value(prefix + QStringLiteral("Product")).toString(), QStringLiteral("Beta"));
    EXPECT_EQ(settings.value(prefix + QStringLiteral("Version")).toString(), QStringLiteral("1.05"));
    // Another target number keeps its own memory.
    EXPECT_FALSE(settings.contains(AtriumInstallations::lastSelectedPrefix(0) + QStringLiteral("Product")));

    // A second dialog has to find the choice through the settings alone, which shows that the
    // stored version text is the one preselection looks for.
    AtriumChooserDialog again(list.get(), target);
    EXPECT_TRUE(again.radioButtons().at(2)->isChecked());
}

TEST_F(AtriumChooserDialogTest, CancelRemembersNothing)
{
    AtriumChooserDialog dialog(list.get(), target);
    dialog.show();
    dialog.radioButtons().at(1)->click();
    QTest::mouseClick(button(dialog, QStringLiteral("&Cancel")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 0);
    QSettings settings;
    // Tests for the key itself: clicking a radio button must not store anything before OK confirms
    // it.
    EXPECT_FALSE(settings.contains(AtriumInstallations::lastSelectedPrefix(target) + QStringLiteral("Product")));
}

TEST_F(AtriumChooserDialogTest, EmptyListSelectsNothing)
{
    AtriumInstallations empty(target, false);
    AtriumChooserDialog dialog(&empty, target);
    EXPECT_TRUE(dialog.radioButtons().isEmpty());
    EXPECT_EQ(dialog.selectedInstallation(), nullptr);
    // OK still closes the dialog as accepted, but with no installation selected there is nothing
    // to store.
    dialog.onOk();
    EXPECT_EQ(dialog.result(), 1);
    QSettings settings;
    EXPECT_FALSE(settings.contains(AtriumInstallations::lastSelectedPrefix(target) + QStringLiteral("Product")));
}

} // namespace
