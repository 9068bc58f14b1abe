/*
 * Checks how a splitter names, stores and restores its pane sizes, and when it hides itself. Sizes
 * travel as comma-joined text in a setting whose key depends on the owning dialog or top-level
 * window, and, for a splitter built from ratios, on the perspective too. The tests put a
 * SettingsScope first, so it outlives splitters that may still write their sizes while being
 * destroyed. Where exact pixels matter, the panes are laid out in a shown window before sizes are
 * set or compared.
 */
#include "shell/AtriumSplitter.h"
#include "widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The splitter becomes the parent of the labels through addWidget, so nothing here has to delete
// them.
void addPanes(AtriumSplitter &splitter, int count)
{
    for (int i = 0; i < count; ++i)
        splitter.addWidget(new QLabel(QStringLiteral("pane %1").arg(i)));
}

} // namespace

TEST(SplitterTest, SettingKeysNameTheOwnerAndThePerspective)
{
    SettingsScope scope;
    QWidget main;
    main.setObjectName(QStringLiteral("AtriumWindow"));
    QWidget middle(&main);
    // The dialog sits inside the main window, so the splitter in it has two possible owners above
    // it. The expected keys show that the dialog wins.
    QDialog dialog(&middle);
    dialog.setObjectName(QStringLiteral("options-dialog"));
    QWidget inner(&dialog);
    AtriumSplitter inDialog(Qt::Horizontal, &inner, "options-splitter");
    // The constructor decides the mode: a list of ratios makes a splitter with a key for each
    // perspective, while an orientation alone gives one key without the perspective part.
    AtriumSplitter inMain({0.5f, 0.5f}, Qt::Vertical, &middle, "main-splitter");
    struct Case {
        const char *name;
        AtriumSplitter *splitter;
        const char *perspective;
        const char *key;
    };
    const Case cases[] = {
        {"a dialog owns its splitter even inside the main window", &inDialog, "Debug",
         "Environment/options-dialog/Splitters/options-splitter"},
        {"one key whatever perspective is current", &inDialog, "Standard",
         "Environment/options-dialog/Splitters/options-splitter"},
        {"the top-level window owns the others, per perspective", &inMain, "Debug",
         "Environment/AtriumWindow/Splitters/main-splitter/Debug"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PropertyValue *setting = c.splitter->sizesSetting(QString::fromLatin1(c.perspective));
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->propertyClass()->name(), QString::fromLatin1(c.key));
        EXPECT_EQ(c.splitter->sizesSetting(QString::fromLatin1(c.perspective)), setting) << "made once";
    }
    EXPECT_FALSE(inDialog.isPerPerspective());
    EXPECT_TRUE(inMain.isPerPerspective());
}

TEST(SplitterTest, RestoringReadsTheSavedListOrTheDefaultRatios)
{
    SettingsScope scope;
    struct Case {
        const char *name;
        const char *stored;
        QList<int> sizes;
    };
    // With nothing saved, a width of 600 gives 601 * 0.33 = 198.33, so 198 for each of the three
    // panes.
    const Case cases[] = {
        {"nothing saved: the ratios of the width plus one", "", {198, 198, 198}},
        {"an empty part is dropped", "300,,500", {300, 500}},
        {"a part that is no number gives 0", "300,x,500", {300, 0, 500}},
        {"one pane", "42", {42}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget hud;
        hud.setObjectName(QStringLiteral("HUD {1}"));
        AtriumSplitter splitter({0.33f, 0.33f, 0.33f}, &hud, "HUD {1} Splitter");
        splitter.resize(600, 200);
        // The text goes straight into the setting, past saveSizes, so malformed lists reach the
        // parser as well.
        splitter.sizesSetting(QStringLiteral("Standard"))->setValue(QString::fromLatin1(c.stored));
        EXPECT_EQ(splitter.restoredSizes(QStringLiteral("Standard")), c.sizes);
    }
    QWidget plain;
    AtriumSplitter noRatios(Qt::Horizontal, &plain, "plain");
    EXPECT_TRUE(noRatios.restoredSizes(QString()).isEmpty()) << "no ratios and nothing saved: nothing to do";
}

TEST(SplitterTest, SizesAreKeptPerPerspective)
{
    SettingsScope scope;
    QWidget main;
    main.setObjectName(QStringLiteral("AtriumWindow"));
    auto *splitter = new AtriumSplitter({0.5f, 0.5f}, Qt::Horizontal, &main, "dock-splitter");
    addPanes(*splitter, 2);
    main.resize(401, 100);
    splitter->resize(401, 100);
    main.show();
    QApplication::processEvents();
    const int handle = splitter->handleWidth();
    // Panes and handle ask for 400 of 401 pixels, so the splitter may adjust them. The test
    // therefore compares with the sizes read back, not with the numbers asked for.
    splitter->setSizes({100, 300 - handle});
    const QList<int> standard = splitter->sizes();
    splitter->saveSizes(QStringLiteral("Standard"));
    EXPECT_EQ(splitter->sizesSetting(QStringLiteral("Standard"))->getValue(),
              QStringLiteral("%1,%2").arg(standard.at(0)).arg(standard.at(1)));
    // A clearly different split, so that restoring Standard below has to move the handle.
    splitter->setSizes({250, 150 - handle});
    const QList<int> debug = splitter->sizes();
    splitter->saveSizes(QStringLiteral("Debug"));
    splitter->restoreSizes(QStringLiteral("Standard"));
    EXPECT_EQ(splitter->sizes(), standard);
    splitter->restoreSizes(QStringLiteral("Debug"));
    EXPECT_EQ(splitter->sizes(), debug);
}

TEST(SplitterTest, OneSetForAllPerspectivesIsRestoredWhenShownAndSavedWhenDestroyed)
{
    SettingsScope scope;
    QWidget main;
    main.setObjectName(QStringLiteral("AtriumWindow"));
    main.resize(401, 100);
    QList<int> kept;
    {
        // The inner block ends the splitter's life while its parent lives on, so the saved text
        // can be read after the destructor has run.
        AtriumSplitter splitter(Qt::Horizontal, &main, "pane-splitter");
        addPanes(splitter, 2);
        splitter.resize(401, 100);
        main.show();
        QApplication::processEvents();
        splitter.setSizes({120, 200});
        kept = splitter.sizes();
        main.hide();
    }
    EXPECT_EQ(scope.settings.definedSetting(QStringLiteral("Environment/AtriumWindow/Splitters/pane-splitter"))
                  ->getValue(),
              QStringLiteral("%1,%2").arg(kept.at(0)).arg(kept.at(1)));
    // A second splitter with the same name and owner finds the same key. Its sizes are never set
    // here, so they can only come from the setting.
    AtriumSplitter again(Qt::Horizontal, &main, "pane-splitter");
    addPanes(again, 2);
    again.resize(401, 100);
    main.show();
    QApplication::processEvents();
    EXPECT_EQ(again.sizes(), kept);
}

TEST(SplitterTest, HidingEveryPaneHidesTheSplitterAndSaysSo)
{
    SettingsScope scope;
    QWidget owner;
    AtriumSplitter splitter({0.5f, 0.5f}, &owner, "groups");
    addPanes(splitter, 2);
    owner.show();
    QApplication::processEvents();
    QSignalSpy hidden(&splitter, &AtriumSplitter::allWidgetsHidden);
    // One visible pane is enough to keep the splitter shown and the signal silent. Events are
    // processed after each hide, so a delayed reaction is counted as well.
    splitter.widget(0)->hide();
    QApplication::processEvents();
    EXPECT_EQ(hidden.count(), 0);
    EXPECT_TRUE(splitter.isVisible());
    splitter.widget(1)->hide();
    QApplication::processEvents();
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(splitter.isVisible());
}
