/*
 * Checks that menus, tool bars, the ribbon and widget strips are built correctly from XML
 * definitions, first with the staged definition and key files and the full command table, then
 * with small definitions written in the tests. A build finds a definition by name, walks its
 * elements, looks up the named objects in a static dictionary and puts them into the target
 * widget, while problems go to the trace as text. Actions and named widgets must therefore exist
 * before the build that mentions them. The builder instance, the main ribbon and the dictionary
 * are shared state, which the tests set up and clear again.
 */
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "shell/DropdownAction.h"
#include "shell/FluentPanel.h"
#include "shell/FluentRibbon.h"
#include "shell/GUIBuilder.h"
#include "shell/KeyboardMapDialog.h"
#include "shell/MeridixArgParse.h"
#include "shell/MultiAction.h"
#include "shell/tests/ShellTestSupport.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumToolBar.h"
#include "widgets/MenuWidget.h"
#include "widgets/WidgetStrip.h"
#include "widgets/AtriumListView.h"
#include "widgets/qt3/Q3ListViewItem.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

// Every action reachable in a menu bar, its submenus included.
void collectMenuActions(const QList<QAction *> &actions, QSet<QAction *> &found)
{
    // An action that opens a submenu is recorded as well as the submenu's content. The set keeps
    // an action that appears in several menus once.
    for (QAction *action : actions) {
        found.insert(action);
        if (action->menu())
            collectMenuActions(action->menu()->actions(), found);
    }
}

// Puts the body into a menu definition called "Test", the name the callers then pass to the
// builder.
QString wrapped(const QString &body)
{
    return QStringLiteral("<atrium><definemenu name=\"Test\">") + body
           + QStringLiteral("</definemenu></atrium>");
}

} // namespace

// Sets up the staged definition with a real window, a ribbon and the full command table. No widget
// is built here: a test calls buildWidget() for the parts it looks at.
class InstalledDefinitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUIBuilder::setInstance(&builder);
        // Both schemes are loaded before the command table is created, so their texts and keys are
        // at hand when the commands come into being. A failed load ends SetUp before the global
        // flag below is raised.
        ASSERT_TRUE(builder.loadMessageScheme(stagedFile("atrium.xml")));
        ASSERT_TRUE(builder.loadKeyScheme(stagedFile("keyboard.xml")));
        crashTestEnabled = true;
        window = std::make_unique<AtriumWindow>();
        ribbon = new FluentRibbon(window.get());
        FluentRibbon::setMainRibbon(ribbon);
        table = new Actions(window.get());
        // The flag is global and is up only while the window, the ribbon and the table are
        // created, so later tests do not see it.
        crashTestEnabled = false;
    }
    void TearDown() override
    {
        // The static ribbon pointer is cleared before the window goes, so it cannot dangle. The
        // builder stays the current instance until the window and its children are destroyed.
        FluentRibbon::setMainRibbon(nullptr);
        window.reset();
        GUIBuilder::setInstance(nullptr);
    }

    GUIBuilder builder;
    std::unique_ptr<AtriumWindow> window;
    FluentRibbon *ribbon = nullptr;
    Actions *table = nullptr;
};

TEST_F(InstalledDefinitionTest, MenusToolbarsAndRibbonBuildWithoutProblems)
{
    // Bit 1 captures errors and bit 2 warnings, so 3 captures both. The capture spans the builds
    // down to finish(), and one report from any of them fails the test.
    CapturedTrace trace(3u);
    ASSERT_TRUE(builder.buildWidget(window->menuBar(), QStringLiteral("MainMenu")));
    const QStringList toolbars = builder.toolbarNames();
    EXPECT_EQ(toolbars, (QStringList{QStringLiteral("Standard"), QStringLiteral("Build"), QStringLiteral("Debug")}));
    for (const QString &name : toolbars) {
        auto *toolBar = new AtriumToolBar(window.get(), name.toLatin1().constData());
        EXPECT_TRUE(builder.buildWidget(toolBar, name)) << name.toStdString();
        // A tool bar has one action for its end decoration even without a definition, so more than
        // three means at least three others came from the definition.
        EXPECT_GT(toolBar->actions().size(), 3) << name.toStdString();
    }
    EXPECT_TRUE(builder.buildWidget(ribbon, QStringLiteral("MainRibbon")));
    for (const char *strip : {"NavigationStrip", "StandardStrip", "DebugStrip", "HTMLStrip", "DiffStrip"}) {
        WidgetStrip widgetStrip(window.get());
        EXPECT_TRUE(builder.buildWidget(&widgetStrip, QString::fromLatin1(strip))) << strip;
    }
    EXPECT_EQ(trace.finish(), std::string());
    // The panels are counted after the trace has been compared, so a wrong number here points at
    // the definition's content and not at a reported error.
    EXPECT_EQ(ribbon->findChildren<FluentPanel *>().size(), 5);
}

TEST_F(InstalledDefinitionTest, EveryCommandIsInAMenuOrHasAKey)
{
    ASSERT_TRUE(builder.buildWidget(window->menuBar(), QStringLiteral("MainMenu")));
    QSet<QAction *> inMenus;
    collectMenuActions(window->menuBar()->actions(), inMenus);
    // The exact number keeps the loop below from passing on an empty or shortened table. It has to
    // follow when commands are added or removed.
    ASSERT_EQ(table->actions().size(), 468);
    QStringList unreachable;
    for (AtriumAction *command : table->actions())
        if (!inMenus.contains(command) && command->accel().isEmpty())
            unreachable.append(command->objectName());
    // Comparing the collected names with an empty list makes a failure show which commands have
    // neither a menu entry nor a key.
    EXPECT_EQ(unreachable, QStringList());
}

TEST_F(InstalledDefinitionTest, CommandsTakeTextsKeysAndMenuPathsFromTheDefinition)
{
    // Menu paths are recorded while the menu bar is built, so the build has to come before the
    // menuPath() checks.
    ASSERT_TRUE(builder.buildWidget(window->menuBar(), QStringLiteral("MainMenu")));
    AtriumAction *open = table->action(QStringLiteral("FileOpenFile"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Open File"));
    EXPECT_EQ(open->menuText(), QStringLiteral("&Open File..."));
    EXPECT_EQ(open->statusTip(), QStringLiteral("Open File"));
    EXPECT_EQ(open->accel(), QKeySequence(QStringLiteral("Ctrl+O")));
    // The path shows neither the ampersand nor the dots of the menu text: "&Open File..." appears
    // as "Open File".
    EXPECT_EQ(builder.menuPath(open), QStringLiteral("File > Open File"));
    AtriumAction *copy = table->action(QStringLiteral("EditCopy"));
    EXPECT_EQ(copy->secondaryAccel(), QKeySequence(QStringLiteral("Ctrl+Ins")));
    // The conditional of the key scheme keeps the key of this product.
    EXPECT_EQ(table->action(QStringLiteral("HelpF1Help"))->accel(), QKeySequence(QStringLiteral("F1")));
    // Macro references in texts become the product's names.
    EXPECT_EQ(table->action(QStringLiteral("HelpAbout"))->text(), QStringLiteral("About Velkor Ambrel"));
    EXPECT_EQ(table->action(QStringLiteral("HelpOstrandHomePage"))->text(), QStringLiteral("Velkor Home Page"));
    EXPECT_EQ(builder.menuPath(table->action(QStringLiteral("BookmarkSet3"))),
              QStringLiteral("Edit > Bookmarks > Set Bookmark > Set Bookmark 3"));
    EXPECT_EQ(builder.menuPath(table->action(QStringLiteral("Debug.StepOver"))), QStringLiteral("Debug > Step Over"));
    // This reference is still unreplaced in the menu text after the build, unlike the product
    // names above.
    EXPECT_EQ(table->action(QStringLiteral("OpenAtriumDirectory"))->menuText(),
              QStringLiteral("Open &Installation Folder $(AtriumDir)"));
}

TEST_F(InstalledDefinitionTest, KeyboardMapShowsMenuPathsAndEveryKey)
{
    ASSERT_TRUE(builder.buildWidget(window->menuBar(), QStringLiteral("MainMenu")));
    KeyboardMapDialog dialog(window.get());
    QStringList open;
    QStringList copy;
    int rows = 0;
    // Column 0 holds the command name behind two blanks, column 1 the menu path and column 2 the
    // key. The loop also counts the rows for the comparison at the end.
    for (Q3ListViewItem *row = dialog.listView()->firstChild(); row; row = row->nextSibling(), ++rows) {
        const QString line = row->text(1) + QLatin1Char('|') + row->text(2);
        if (row->text(0) == QLatin1String("  FileOpenFile"))
            open << line;
        if (row->text(0) == QLatin1String("  EditCopy"))
            copy << line;
    }
    // The key is compared in the platform's native notation, so the expected text is made the same
    // way instead of being written out.
    EXPECT_EQ(open, QStringList{QStringLiteral("File > Open File|") + QKeySequence(QStringLiteral("Ctrl+O")).toString(QKeySequence::NativeText)});
    copy.sort();
    // EditCopy has a primary and a secondary key, and each gets its own row.
    EXPECT_EQ(copy.size(), 2);
    // One row per key of every command the window holds; group members are the groups' children.
    int expected = 0;
    // A command counts one row, or two with a secondary key. One without any key still counts one,
    // so the dialog has to list it too.
    for (AtriumAction *command : table->actions())
        if (command->parent() == window.get())
            expected += command->secondaryAccel().isEmpty() ? 1 : 2;
    EXPECT_EQ(rows, expected);
}

TEST_F(InstalledDefinitionTest, RibbonPanelsStackAndRowTheirButtons)
{
    ASSERT_TRUE(builder.buildWidget(ribbon, QStringLiteral("MainRibbon")));
    const QList<FluentPanel *> panels = ribbon->findChildren<FluentPanel *>();
    FluentPanel *build = nullptr;
    // A panel is recognised by the text of the first label found in it, which relies on each panel
    // having one.
    for (FluentPanel *panel : panels)
        if (panel->findChild<QLabel *>()->text() == QLatin1String("Build"))
            build = panel;
    ASSERT_NE(build, nullptr);
    // A stack with the big button, and one with three buttons above a row of two.
    EXPECT_EQ(build->stacksRow()->count(), 2);
    const QList<QToolButton *> buttons = build->findChildren<QToolButton *>();
    // One big button, three in the upper row of the second stack and two in the lower row make
    // six. The big one comes first, which the size checks below rely on.
    ASSERT_EQ(buttons.size(), 6);
    EXPECT_EQ(buttons.first()->width(), 60);
    EXPECT_EQ(buttons.first()->iconSize(), QSize(32, 32));
    EXPECT_EQ(buttons.first()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

TEST(DefinitionElementsTest, BrokenDefinitionsAreReportedExactly)
{
    // The flags select what is captured: 1 errors, 2 warnings, 3 both. A report is compared as a
    // whole, so its order and line ends count. With flags 3 a nameless item first gives the
    // warning and then the error with an empty name, hence the two blanks after "object".
    // "Missing%s" must come out unchanged, so names may not be used as format strings.
    const struct {
        const char *body;
        quint32 flags;
        const char *report;
    } cases[] = {
        {"<dropdown menu=\"M\"/>", 2, "warning: GUIBuilder::iterateAndPopulate(): dropdown without action name.\n"},
        {"<dropdown action=\"Known\"/>", 2, "warning: GUIBuilder::iterateAndPopulate(): dropdown without menu name.\n"},
        {"<dropdown action=\"Known\" menu=\"M\"/>", 2,
         "warning: GUIBuilder::iterateAndPopulate(): dropdown not on toolbar or widget strip.\n"},
        {"<item/>", 3,
         "warning: GUIBuilder::iterateAndPopulate(): object without attribute name.\n"
         "error: GUIBuilder::iterateAndPopulate(): object  isn't in the dictionary.\n"},
        {"<menu caption=\"\"><item name=\"Known\"/></menu>", 2, "warning: Empty menu caption\n"},
        {"<menu name=\"Known\"/>", 1,
         "error: GUIBuilder::iterateAndPopulate(): Known used in <menu>, but isn't a menu.\n"},
        {"<item name=\"Missing%s\"/>", 1,
         "error: GUIBuilder::iterateAndPopulate(): object Missing%s isn't in the dictionary.\n"},
        {"<item name=\"Known,Ghost\"/>", 1,
         "error: GUIBuilder::iterateAndPopulate(): atrium action Ghost isn't in the dictionary.\n"},
        {"<item name=\"NamedWidget\"/>", 0, ""},
        {"<stretch/>", 1, "error: GUIBuilder::iterateAndPopulate(): bad widget for stretch\n"},
        {"<space width=\"10\"/>", 1, "error: GUIBuilder::iterateAndPopulate(): bad widget for space\n"},
        {"<Menu caption=\"X\"/>", 1, "error: GUIBuilder::iterateAndPopulate(): bad tag name <Menu>\n"},
        {"<xcomment/><template name=\"t\"><expansion>x</expansion></template>", 3, ""},
        {"<item name=\"Known\"/>", 1, ""},
        // Nothing is reported while the flag of its level is clear.
        {"<Menu caption=\"X\"/><item/>", 0, ""},
        {"<stretch/><item/>", 2, "warning: GUIBuilder::iterateAndPopulate(): object without attribute name.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        BuilderScope scope;
        ASSERT_TRUE(scope.loadDefinitionText(wrapped(QString::fromLatin1(c.body))));
        QObject owner;
        // The action needs no explicit registration to be found as "Known", whereas the label is
        // entered by registerNamedWidget().
        auto *known = new AtriumAction(&owner, "Known");
        known->setMenuText(QStringLiteral("Known"));
        auto *named = new QLabel;
        registerNamedWidget(named, QStringLiteral("NamedWidget"));
        AtriumPopupMenu menu;
        // The capture begins after loading and registration, so the report holds just what the
        // build says.
        CapturedTrace trace(c.flags);
        // The build succeeds even when elements are reported: the result tells that the definition
        // was found, not that its content was good.
        EXPECT_TRUE(scope.builder.buildWidget(&menu, QStringLiteral("Test")));
        EXPECT_EQ(trace.finish(), std::string(c.report));
        // The label is deleted while the menu still lives. If the menu has adopted it, the
        // deletion also takes it off the menu's child list, so it is not deleted twice, and the
        // next case registers a new label under the name.
        delete named;
    }
}

TEST(DefinitionElementsTest, PlacementErrorsNameTheirTarget)
{
    // A widget strip takes separators, stretches and named widgets but no menus. Space widths of
    // 0, 101 and "x" are passed over without a report.
    const struct {
        const char *body;
        const char *report;
    } cases[] = {
        {"<menu caption=\"M\"><item name=\"Known\"/></menu>",
         "error: GUIBuilder::iterateAndPopulate(): adding a menu to widget 'strip-target' which isn't a popup menu nor "
         "menu bar \n"},
        {"<dropdown action=\"Ghost\" menu=\"M\"/>",
         "error: GUIBuilder::iterateAndPopulate(): dropdown action Ghost isn't an action or doesn't exist.\n"},
        {"<dropdown action=\"Known\" menu=\"Known\"/>",
         "error: GUIBuilder::iterateAndPopulate(): dropdown menu Known isn't a menu.\n"},
        {"<separator/><space width=\"0\"/><space width=\"101\"/><space width=\"x\"/><stretch/>", ""},
        {"<item name=\"NamedWidget\"/>", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        BuilderScope scope;
        ASSERT_TRUE(scope.loadDefinitionText(wrapped(QString::fromLatin1(c.body))));
        QObject owner;
        new AtriumAction(&owner, "Known");
        auto *named = new QLabel;
        registerNamedWidget(named, QStringLiteral("NamedWidget"));
        // The object name given here is the one the error about the misplaced menu quotes.
        WidgetStrip strip(nullptr, "strip-target");
        CapturedTrace trace(3u);
        scope.builder.buildWidget(&strip, QStringLiteral("Test"));
        EXPECT_EQ(trace.finish(), std::string(c.report));
        delete named;
    }
    // A plain widget takes none of these; each is reported and the walk goes on.
    const struct {
        const char *body;
        const char *report;
    } bare[] = {
        {"<item name=\"NamedWidget\"/>",
         "error: GUIBuilder::iterateAndPopulate(): adding a widget to an object which isn't a popup menu, menu bar, "
         "nor toolbar.\n"},
        {"<separator/><stretch/>",
         "error: GUIBuilder::iterateAndPopulate(): bad widget for separator\n"
         "error: GUIBuilder::iterateAndPopulate(): bad widget for stretch\n"},
        {"<space width=\"10\"/>", "error: GUIBuilder::iterateAndPopulate(): bad widget for space\n"},
    };
    for (const auto &c : bare) {
        SCOPED_TRACE(c.body);
        BuilderScope scope;
        ASSERT_TRUE(scope.loadDefinitionText(wrapped(QString::fromLatin1(c.body))));
        auto *named = new QLabel;
        registerNamedWidget(named, QStringLiteral("NamedWidget"));
        auto *target = new QWidget;
        CapturedTrace trace(1u);
        // The walk is entered directly with the first child of the definition, since the target is
        // a plain widget and not one of the kinds handed to buildWidget() elsewhere.
        scope.builder.iterateAndPopulate(
            target,
            scope.builder.findDefinition(scope.builder.definition().firstChild(), QStringLiteral("Test")).firstChild());
        EXPECT_EQ(trace.finish(), std::string(c.report));
        // A rejected element must leave nothing behind in the target, not even an empty spacer
        // widget.
        EXPECT_TRUE(target->children().isEmpty());
        delete target;
        delete named;
    }
}

TEST(DefinitionElementsTest, MenusAreFilledFromTheirDefinitionsAndInserted)
{
    BuilderScope scope;
    // "Sub" has inline content and also a definition of its own. "Ignored" is registered nowhere,
    // so the empty trace below shows that the inline content is not used. "Nothing" has neither
    // content nor a definition. "Open" is inserted three times, last under File > More, and that
    // is the path expected at the end.
    ASSERT_TRUE(scope.loadDefinitionText(QStringLiteral(
        "<atrium><definemenu name=\"Bar\">"
        "<menu name=\"Sub\" caption=\"&amp;Tools\"><item name=\"Ignored\"/></menu>"
        "<menu name=\"Nothing\" caption=\"Empty\"/>"
        "<menu caption=\"&amp;File\"><item name=\"Open\"/><menu caption=\"&amp;More\"><item name=\"Open\"/></menu></menu>"
        "<space width=\"12\"/><item name=\"Corner\"/>"
        "</definemenu><definemenu name=\"Sub\"><item name=\"Open\"/></definemenu></atrium>")));
    QObject owner;
    auto *open = new AtriumAction(&owner, "Open");
    open->setMenuText(QStringLiteral("&Open..."));
    QMenuBar bar;
    auto *corner = new QLabel(QStringLiteral("corner"));
    registerNamedWidget(corner, QStringLiteral("Corner"));
    CapturedTrace trace(3u);
    ASSERT_TRUE(scope.builder.buildWidget(&bar, QStringLiteral("Bar")));
    EXPECT_EQ(trace.finish(), std::string());
    QStringList titles;
    for (QAction *action : bar.actions())
        if (action->menu())
            titles.append(action->text());
    // The unregistered menu is filled from its definition; the empty one is not inserted.
    EXPECT_EQ(titles, (QStringList{QStringLiteral(" &Tools "), QStringLiteral(" &File ")}));
    auto *cornerWidget = qobject_cast<MenuWidget *>(bar.cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(cornerWidget, nullptr);
    // The two entries are the 12 pixel space and the label, which a menu bar takes into its corner
    // widget instead of among its menus.
    EXPECT_EQ(cornerWidget->boxLayout()->count(), 2);
    // The path of the newest insertion while building a menu bar.
    EXPECT_EQ(scope.builder.menuPath(open), QStringLiteral("File > More > Open"));
    // An object that was never inserted has an empty path.
    QObject never;
    EXPECT_EQ(scope.builder.menuPath(&never), QString());
}

TEST(DefinitionElementsTest, ItemsBuildMultiActionsWithTheirPreferredMember)
{
    BuilderScope scope;
    // A star marks the preferred member of a group and is not part of the name that is looked up
    // for "First".
    ASSERT_TRUE(scope.loadDefinitionText(wrapped(QStringLiteral(
        "<item name=\"*First,Second\"/><item name=\"First,\"/><item name=\"*Ghost,Second\"/>"))));
    QObject owner;
    auto *first = new AtriumAction(&owner, "First");
    first->setText(QStringLiteral("first"));
    first->setEnabled(false);
    auto *second = new AtriumAction(&owner, "Second");
    second->setText(QStringLiteral("second"));
    AtriumPopupMenu menu;
    CapturedTrace trace(1u);
    scope.builder.buildWidget(&menu, QStringLiteral("Test"));
    // "First," is one lookup of the whole text, comma included.
    EXPECT_EQ(trace.finish(), std::string("error: GUIBuilder::iterateAndPopulate(): object First, isn't in the "
                                          "dictionary.\nerror: GUIBuilder::iterateAndPopulate(): atrium action *Ghost "
                                          "isn't in the dictionary.\n"));
    const QList<MultiAction *> multis = menu.findChildren<MultiAction *>();
    // The first and the third item each give a group. The third keeps "Second" although its
    // starred member does not exist, and "First," gives none.
    ASSERT_EQ(multis.size(), 2);
    EXPECT_EQ(multis.at(0)->preferredAction(), first);
    // The preferred member is disabled, so the group falls back to the enabled one and shows its
    // text.
    EXPECT_EQ(multis.at(0)->selectedAction(), second);
    EXPECT_EQ(multis.at(0)->text(), QStringLiteral("second"));
    // The star stood on the missing "Ghost", so no member is preferred; "Second" does not take its
    // place.
    EXPECT_EQ(multis.at(1)->preferredAction(), nullptr);
    second->setEnabled(false);
    // With no enabled member left the selection returns to the preferred one, and the group itself
    // becomes disabled.
    EXPECT_EQ(multis.at(0)->selectedAction(), first);
    EXPECT_FALSE(multis.at(0)->isEnabled());
}

TEST(DefinitionElementsTest, TemplatesGiveItemsAndListEntries)
{
    BuilderScope scope;
    // The XML holds a backslash followed by "n", not a line break; the builder turns it into one.
    // The run of blanks in the key is reduced to a single blank.
    ASSERT_TRUE(scope.loadDefinitionText(wrapped(QStringLiteral(
        "<template><expansion>for (|;;)\\n{\\n}</expansion><key>Ctrl+T,   F</key></template>"
        "<template name=\"A&amp;B\"><expansion>ab</expansion></template>"))));
    AtriumPopupMenu menu;
    scope.builder.buildWidget(&menu, QStringLiteral("Test"));
    ASSERT_EQ(menu.actions().size(), 2);
    // In the caption the bar becomes an ellipsis and line breaks become blanks, while the stored
    // expansion keeps both. The key follows after the tab arrow.
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral("for (\u2026;;) { }\u21E5Ctrl+T, F"));
    // The ampersand is doubled so that the menu shows it instead of taking "B" as a mnemonic.
    EXPECT_EQ(menu.actions().at(1)->text(), QStringLiteral("A&&B"));
    ASSERT_EQ(scope.builder.templates().size(), 2);
    EXPECT_EQ(scope.builder.templates().at(0).expansion, QStringLiteral("for (|;;)\n{\n}"));
    EXPECT_EQ(scope.builder.templates().at(0).key, QStringLiteral("Ctrl+T, F"));
    // The menu id is the link back from a chosen entry to its full expansion.
    const int id = qobject_cast<Q3PopupMenu *>(&menu)->findIdForAction(menu.actions().at(0));
    EXPECT_EQ(scope.builder.templateExpansion(id), QStringLiteral("for (|;;)\n{\n}"));
    // On a tool bar the template only joins the list.
    QMainWindow window;
    AtriumToolBar toolBar(&window, "bar");
    scope.builder.populateFromDefinition(&toolBar, QStringLiteral("Test"));
    // The list grows with each build and is not cleared in between: two entries from the menu and
    // the same two again make four.
    EXPECT_EQ(scope.builder.templates().size(), 4);
}

TEST(GUIBuilderTest, DefinitionsAreFoundInDocumentOrder)
{
    BuilderScope scope;
    // "Twice" is nested in a group first and stands at the top level later, so the search must
    // descend before it moves on to the next sibling.
    ASSERT_TRUE(scope.loadDefinitionText(QStringLiteral(
        "<atrium><group><definemenu name=\"Twice\" caption=\"nested\"/></group>"
        "<definemenu name=\"Twice\" caption=\"later\"/><definefancy name=\"Fancy\"/><Definemenu name=\"Capital\"/>"
        "<definetoolbar name=\"A\"/><definetoolbar/><definetoolbar name=\"\"/><definetoolbar name=\"A\"/></atrium>")));
    const QDomNode top = scope.builder.definition().firstChild();
    EXPECT_EQ(scope.builder.findDefinition(top, QStringLiteral("Twice")).attribute(QStringLiteral("caption")),
              QStringLiteral("nested"));
    // A tag other than the usual ones is accepted when it begins with "define", but the prefix is
    // compared with case, so "Definemenu" is not found.
    EXPECT_FALSE(scope.builder.findDefinition(top, QStringLiteral("Fancy")).isNull());
    EXPECT_TRUE(scope.builder.findDefinition(top, QStringLiteral("Capital")).isNull());
    // Tool bars with a missing or empty name are left out, while a repeated name is listed again.
    EXPECT_EQ(scope.builder.toolbarNames(), (QStringList{QStringLiteral("A"), QStringLiteral("A")}));
    AtriumPopupMenu menu;
    EXPECT_FALSE(scope.builder.buildWidget(&menu, QStringLiteral("Unknown")));
    // An empty definition still counts as found, and its caption becomes the window title.
    EXPECT_TRUE(scope.builder.buildWidget(&menu, QStringLiteral("Twice")));
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("nested"));
    // A tool bar gets its end decoration even without a definition.
    QMainWindow window;
    AtriumToolBar toolBar(&window, "bar");
    EXPECT_FALSE(scope.builder.buildWidget(&toolBar, QStringLiteral("Unknown")));
    EXPECT_EQ(toolBar.actions().size(), 1);
}

TEST(GUIBuilderTest, NameDictionaryAnswersTheNewestLiveObject)
{
    auto first = std::make_unique<QObject>();
    // The dictionary key ends at the colon, so this object is found as "Dictionary.Entry".
    first->setObjectName(QStringLiteral("Dictionary.Entry:one"));
    GUIBuilder::registerObject(first.get());
    EXPECT_EQ(GUIBuilder::findObject(QStringLiteral("Dictionary.Entry")), first.get());
    auto second = std::make_unique<QObject>();
    second->setObjectName(QStringLiteral("Dictionary.Entry"));
    GUIBuilder::registerObject(second.get());
    EXPECT_EQ(GUIBuilder::findObject(QStringLiteral("Dictionary.Entry")), second.get());
    // Destroying the newer object uncovers the older one. A dictionary that overwrote its entry
    // would have lost it, and one that missed the deletion would return a dangling pointer.
    second.reset();
    EXPECT_EQ(GUIBuilder::findObject(QStringLiteral("Dictionary.Entry")), first.get());
    first.reset();
    EXPECT_EQ(GUIBuilder::findObject(QStringLiteral("Dictionary.Entry")), nullptr);
    QObject unnamed;
    GUIBuilder::registerObject(&unnamed);
    // An object without a name is registered under the empty name instead of being refused.
    EXPECT_EQ(GUIBuilder::findObject(QString()), &unnamed);
}

TEST(GUIBuilderTest, SchemesFillTheCatalogue)
{
    BuilderScope scope;
    // Catalogue keys are the item name, a dot and the tag. Only items directly inside the scheme
    // named "Default" are expected: "B" has another tag, "C" sits in a group and "D" belongs to a
    // second scheme without a name.
    ASSERT_TRUE(scope.loadDefinitionText(QStringLiteral(
        "<atrium><messagescheme name=\"Default\">"
        "<item name=\"A\"><text>A text</text><tip/><status><!-- c -->late</status><menu>$(OWNER) x</menu></item>"
        "<item><text>nameless</text></item><disabled name=\"B\"><text>no</text></disabled>"
        "<group><item name=\"C\"><text>deep</text></item></group>"
        "</messagescheme><messagescheme><item name=\"D\"><text>second</text></item></messagescheme></atrium>")));
    const GUIBuilder &builder = scope.builder;
    EXPECT_EQ(builder.lookupText(QStringLiteral("A.text")), QStringLiteral("A text"));
    EXPECT_TRUE(builder.lookupText(QStringLiteral("A.tip")).isEmpty());
    // An empty element gives an empty text that is not null, whereas a key without an entry gives
    // null. Callers can thus tell a text left blank on purpose from a missing one.
    EXPECT_FALSE(builder.lookupText(QStringLiteral("A.tip")).isNull());
    // The XML comment comes before the text in this element, and the text behind it is not picked
    // up.
    EXPECT_TRUE(builder.lookupText(QStringLiteral("A.status")).isEmpty());
    EXPECT_EQ(builder.lookupText(QStringLiteral("A.menu")), QStringLiteral("Velkor x"));
    EXPECT_EQ(builder.lookupText(QStringLiteral(".text")), QStringLiteral("nameless"));
    EXPECT_TRUE(builder.lookupText(QStringLiteral("B.text")).isNull());
    EXPECT_TRUE(builder.lookupText(QStringLiteral("C.text")).isNull());
    EXPECT_TRUE(builder.lookupText(QStringLiteral("D.text")).isNull());
    // The key scheme goes on top: its entries win and keep their macro references as written.
    QTemporaryDir folder;
    QFile keys(folder.filePath(QStringLiteral("keyboard.xml")));
    ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
    keys.write("<keyboard><keyscheme name=\"Default\"><item name=\"A\"><text>$(OWNER)</text><key>F2</key></item>"
               "</keyscheme></keyboard>");
    // Closing writes the buffered data out before the builder opens the file by its name.
    keys.close();
    ASSERT_TRUE(scope.builder.loadKeyScheme(keys.fileName()));
    EXPECT_EQ(builder.lookupText(QStringLiteral("A.text")), QStringLiteral("$(OWNER)"));
    EXPECT_EQ(builder.lookupText(QStringLiteral("A.key")), QStringLiteral("F2"));
    // The key file has no menu text for "A", so the one from the message scheme stays: the schemes
    // are merged entry by entry, not item by item.
    EXPECT_EQ(builder.lookupText(QStringLiteral("A.menu")), QStringLiteral("Velkor x"));
    // A file that does not read changes nothing.
    EXPECT_FALSE(scope.builder.loadKeyScheme(folder.filePath(QStringLiteral("absent.xml"))));
    EXPECT_FALSE(scope.builder.loadMessageScheme(folder.filePath(QStringLiteral("absent.xml"))));
    EXPECT_EQ(builder.lookupText(QStringLiteral("A.key")), QStringLiteral("F2"));
}

TEST(GUIBuilderTest, TrimmingTakesOnlySpacesAndNewlines)
{
    // Tabs and carriage returns are kept and also stop the trimming. In "\r\nname\r\n" the leading
    // return protects the newline after it, while at the end the newline goes and the return
    // stays.
    const struct {
        const char *text;
        const char *trimmed;
    } cases[] = {
        {" \n \nname\n \n", "name"}, {"\tname ", "\tname"}, {" name\t", "name\t"}, {"a b\nc", "a b\nc"},
        {"\r\nname\r\n", "\r\nname\r"}, {" \n\n ", ""}, {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trimSpacesAndNewlines(QString::fromLatin1(c.text)), QString::fromLatin1(c.trimmed));
    }
}
