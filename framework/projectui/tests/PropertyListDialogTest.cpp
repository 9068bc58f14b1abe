/*
 * Drives the property dialog over a real project system and checks that its tree, grid, search
 * box, configuration box and buttons stay in step. The fixture loads a small solution; a test
 * opens a dialog for one node and configuration, works its widgets and reads the rows back from
 * the grid. A change of configuration rebuilds the values at once, while the "modified only" box
 * and a controlling property queue the rebuild, so tests let events run before they look. Dialogs
 * are locals of the tests because they use nodes of the fixture's system and have to be gone
 * before the tear-down.
 */
#include "projectui/PropertyListDialog.h"

#include "project/ProjectElement.h"
#include "project/ProjectPropertyValue.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValueList.h"
#include "testsupport/QStringPrinter.h"
#include "testsupport/TestFiles.h"
#include "zezar/ZEZARProjectSystem.h"
#include "projectui/PropertyListDialogPropertyListView.h"
#include "properties/PropertyClass.h"
#include "properties/SimplePropertyValue.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/ConfigurationComboBox.h"
#include "widgets/PropertyListViewItem.h"
#include "widgets/SearchBox.h"
#include "zezar/FilterControlProperty.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Both names have to match configurations of the solution text written in the set-up.
const QString debug = QStringLiteral("Debug");
const QString release = QStringLiteral("Release");

// The product's RISC-V project system over a solution file with one executable project.
class PropertyListDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The global class list is set before the project system is made and is taken back only
        // after the system is gone. It points to a member of the fixture, so leaving it set would
        // hand the next test a dangling pointer.
        PropertyClassList::setGlobal(&classes);
        system = std::make_unique<ZEZARProjectSystem>(QString(), QStringList(), false, false);
        projectSystem = system.get();
        const QString solutionFile = folder.filePath(QStringLiteral("S.qoProject"));
        // The values sit at different levels on purpose. The project type is set in App's Common,
        // so Debug inherits it; the output format is set in Release only, so Debug does not see
        // it. Base is hidden and lands among the private configurations. The file lies in a
        // folder, which gives three steps up to the solution.
        writeFile(solutionFile,
              "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"S\">\n"
              "  <configuration Name=\"Debug\"/>\n  <configuration Name=\"Release\"/>\n"
              "  <configuration Name=\"Base\" hidden=\"Yes\"/>\n"
              "  <project Name=\"App\">\n"
              "    <configuration Name=\"Common\" project_type=\"Executable\"/>\n"
              "    <configuration Name=\"Release\" linker_output_format=\"hex\"/>\n"
              "    <folder Name=\"Source Files\"><file file_name=\"main.c\"/></folder>\n"
              "  </project>\n"
              "</solution>\n");
        system->prepareSolution(solutionFile, nullptr, nullptr, nullptr);
        solution = system->solution();
        // A fatal failure in the set-up keeps the test body from running, so tests may use both
        // nodes without checking them.
        ASSERT_NE(solution, nullptr);
        app = system->findProject(solution, QStringLiteral("App"));
        ASSERT_NE(app, nullptr);
    }

    // By default the dialog asks isFilterControlProperty which edits need a rebuild. An empty
    // query means that none does. The element may be null, which gives a dialog without values.
    std::unique_ptr<PropertyListDialog> open(ProjectElement *element, const QString &configuration,
                                             PropertyListDialog::PropertySetQuery query = isFilterControlProperty)
    {
        return std::make_unique<PropertyListDialog>(nullptr, element, configuration, std::move(query));
    }

    // The grid has two levels, headings with property rows below them. Rows that are no property
    // rows are skipped, so the size of the list can be compared with the number of values.
    static QList<PropertyListViewItem *> propertyRows(const PropertyListView *grid)
    {
        QList<PropertyListViewItem *> rows;
        for (Q3ListViewItem *heading = grid->firstChild(); heading; heading = heading->nextSibling())
            for (Q3ListViewItem *row = heading->firstChild(); row; row = row->nextSibling())
                if (PropertyListViewItem *property = asPropertyItem(row))
                    rows.append(property);
        return rows;
    }

    static QStringList classNames(const PropertyListView *grid)
    {
        QStringList names;
        for (const PropertyListViewItem *row : propertyRows(grid))
            names.append(row->propertyValue()->propertyClass()->name());
        return names;
    }

    // Gives null if the property has no row at the moment, for example because a filter hides it.
    // Ask again after a rebuild instead of keeping the row.
    PropertyListViewItem *rowOf(const PropertyListDialog &dialog, const char *name) const
    {
        return dialog.propertyGrid()->itemForClass(system->findPropertyClass(QString::fromLatin1(name)));
    }

    // An empty group asks for the page row itself. The result is null if the page is missing or
    // has no such group, and tests use that to show that a page is left out.
    static Q3ListViewItem *treeRow(const PropertyListDialog &dialog, const QString &page, const QString &group)
    {
        for (Q3ListViewItem *pageRow = dialog.groupTree()->firstChild(); pageRow; pageRow = pageRow->nextSibling()) {
            if (pageRow->text(0) != page)
                continue;
            if (group.isEmpty())
                return pageRow;
            for (Q3ListViewItem *groupRow = pageRow->firstChild(); groupRow; groupRow = groupRow->nextSibling())
                if (groupRow->text(0) == group)
                    return groupRow;
        }
        return nullptr;
    }

    // Handling one event can post another, so a single round might stop before queued work is
    // done.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    void TearDown() override
    {
        // The global pointer is cleared before the system it refers to is deleted, so it never
        // dangles.
        projectSystem = nullptr;
        system.reset();
        PropertyClassList::setGlobal(nullptr);
    }

    QTemporaryDir folder;
    // Members are destroyed in reverse order, so the classes outlive the system declared after
    // them. The two node pointers below are only borrowed from that system.
    PropertyClassList classes;
    std::unique_ptr<ZEZARProjectSystem> system;
    ProjectElement *solution = nullptr;
    ProjectElement *app = nullptr;
};

TEST_F(PropertyListDialogTest, TreeListsEveryPageWithItsGroupsAndNothingIsSelectedAtFirst)
{
    const auto dialog = open(app, debug);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Project 'App' Options"));
    EXPECT_EQ(dialog->configuration(), debug);
    ASSERT_GT(dialog->values()->size(), 0);
    for (const PropertyValue *value : *dialog->values()) {
        const PropertyClass *propertyClass = value->propertyClass();
        SCOPED_TRACE(propertyClass->name().toStdString());
        // Values without a page and those of the page "Properties" get no tree row, so they can be
        // seen only while nothing in the tree narrows the grid.
        if (propertyClass->page().isEmpty() || propertyClass->page() == QLatin1String("Properties")) {
            EXPECT_EQ(treeRow(*dialog, propertyClass->page(), QString()), nullptr);
            continue;
        }
        EXPECT_NE(treeRow(*dialog, propertyClass->page(), propertyClass->group()), nullptr);
    }
    EXPECT_EQ(dialog->groupTree()->selectedItem(), nullptr);
    // With no selection the grid shows every value, those of the page "Properties" too.
    EXPECT_EQ(propertyRows(dialog->propertyGrid()).size(), dialog->values()->size());
}

TEST_F(PropertyListDialogTest, SelectingAGroupShowsItAndSelectsItsFirstRow)
{
    const auto dialog = open(app, debug);
    Q3ListViewItem *group = treeRow(*dialog, QStringLiteral("Code"), QStringLiteral("Linker"));
    ASSERT_NE(group, nullptr);
    // Selecting the row from code has the same effect as a click: the grid is refilled before the
    // call returns, so no events need to run here.
    dialog->groupTree()->setSelected(group, true);

    const QList<PropertyListViewItem *> rows = propertyRows(dialog->propertyGrid());
    ASSERT_FALSE(rows.isEmpty());
    for (const PropertyListViewItem *row : rows) {
        EXPECT_EQ(row->propertyValue()->propertyClass()->page(), QStringLiteral("Code"));
        EXPECT_EQ(row->propertyValue()->propertyClass()->group(), QStringLiteral("Linker"));
    }
    EXPECT_TRUE(classNames(dialog->propertyGrid()).contains(QStringLiteral("linker_output_format")));
    Q3ListViewItem *heading = dialog->propertyGrid()->firstChild();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(0), QStringLiteral("Linker"));
    // The first property row becomes current, not the heading above it, so the user can start
    // editing right away.
    EXPECT_EQ(dialog->propertyGrid()->currentItem(), heading->firstChild());
    EXPECT_TRUE(dialog->propertyGrid()->isSelected(heading->firstChild()));

    // A page row shows the page's groups, nothing of other pages, and selects no row.
    Q3ListViewItem *page = group->parent();
    dialog->groupTree()->setSelected(page, true);
    int linkerValues = 0;
    // The count takes in every value of the page "Code", whatever its group, because a page row
    // shows all its groups together.
    for (const PropertyValue *value : *dialog->values())
        linkerValues += value->propertyClass()->page() == QLatin1String("Code") ? 1 : 0;
    EXPECT_EQ(propertyRows(dialog->propertyGrid()).size(), linkerValues);
}

TEST_F(PropertyListDialogTest, TypingKeepsTheFocusAndAPageRowGivesItToTheGrid)
{
    const auto dialog = open(app, debug);
    dialog->show();
    dialog->activateWindow();
    // No widget has the focus unless the application has an active window, so the dialog is shown
    // and made active first. Without this both focus checks would compare with null.
    QApplication::setActiveWindow(dialog.get());
    settle();
    dialog->searchBox()->lineEdit()->setText(QStringLiteral("link"));
    // Setting text does not move the focus, so the line edit must have it from the start and
    // refilling the grid must not take it away.
    EXPECT_EQ(QApplication::focusWidget(), dialog->searchBox()->lineEdit());
    dialog->groupTree()->setSelected(treeRow(*dialog, QStringLiteral("Code"), QString()), true);
    EXPECT_EQ(QApplication::focusWidget(), dialog->propertyGrid());
    dialog->hide();
}

TEST_F(PropertyListDialogTest, SearchTextFiltersTheGrid)
{
    const auto dialog = open(app, debug);
    // The texts follow one another in the same dialog. "MAP file" shows that case does not matter,
    // and the empty text at the end has to bring back the rows that the search without a match
    // removed.
    const struct
    {
        const char *text;
        bool mapFileShown;
        bool empty;
    } cases[] = {
        {"map", true, false},
        {"MAP file", true, false},
        {"no-such-option-anywhere", false, true},
        {"", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        dialog->searchBox()->lineEdit()->setText(QString::fromLatin1(c.text));
        const QStringList names = classNames(dialog->propertyGrid());
        EXPECT_EQ(names.contains(QStringLiteral("linker_map_file")), c.mapFileShown);
        EXPECT_EQ(names.isEmpty(), c.empty);
        // The rows are checked against the grid's own filter rule, so a row that slips in without
        // matching is caught whatever its name.
        for (const PropertyListViewItem *row : propertyRows(dialog->propertyGrid()))
            EXPECT_TRUE(PropertyListView::matchesFilter(row->propertyValue(), QString::fromLatin1(c.text)));
    }
}

TEST_F(PropertyListDialogTest, ModifiedOnlyRebuildsOnTheNextTurnAndShowsEditedValues)
{
    const auto dialog = open(app, debug);
    PropertyListViewItem *mapFile = rowOf(*dialog, "linker_map_file");
    ASSERT_NE(mapFile, nullptr);
    // This sets the property in Debug itself, which is why it still shows once only modified
    // values are wanted. An empty refusal means that the text was accepted.
    mapFile->setValue(QStringLiteral("No"));
    EXPECT_TRUE(mapFile->lastRefusal().isEmpty());

    // The count is taken after the edit, so only what the check box causes is measured.
    const int before = dialog->supersededValueListCount();
    dialog->showModifiedBox()->setChecked(true);
    EXPECT_EQ(dialog->supersededValueListCount(), before) << "not inside the check box's signal";
    settle();
    EXPECT_EQ(dialog->supersededValueListCount(), before + 1);
    const QStringList names = classNames(dialog->propertyGrid());
    EXPECT_TRUE(names.contains(QStringLiteral("linker_map_file")));
    EXPECT_TRUE(names.contains(QStringLiteral("project_type"))) << "set in the project's Common";
    EXPECT_FALSE(names.contains(QStringLiteral("linker_output_format"))) << "set in Release only";
    for (const PropertyListViewItem *row : propertyRows(dialog->propertyGrid()))
        EXPECT_TRUE(PropertyListView::isSetSomewhere(row->propertyValue()));
    int fixedValues = 0;
    for (const PropertyValue *value : *dialog->values()) {
        // A value that is no ProjectPropertyValue is not stored in a project, so it cannot be
        // judged as modified or not.
        if (!dynamic_cast<const ProjectPropertyValue *>(value)) {
            ++fixedValues;
            EXPECT_TRUE(names.contains(value->propertyClass()->name())) << "values of no project always show";
        }
    }
    // Without at least one such value the loop above would have checked nothing.
    EXPECT_GT(fixedValues, 0);

    dialog->showModifiedBox()->setChecked(false);
    settle();
    EXPECT_TRUE(classNames(dialog->propertyGrid()).contains(QStringLiteral("linker_output_format")));
}

TEST_F(PropertyListDialogTest, ConfigurationChangeRebuildsForThatConfiguration)
{
    const auto dialog = open(app, debug);
    ConfigurationComboBox *box = dialog->configurationBox();
    QStringList entries;
    // The two captions are entries of the box as well, so an index counts them too: Debug is 1 and
    // Release is 2.
    for (int i = 0; i < box->count(); ++i)
        entries.append(box->itemText(i));
    EXPECT_EQ(entries, (QStringList{"Public Configurations", "Debug", "Release", "Private Configurations", "Base",
                                    "Common"}));
    EXPECT_EQ(box->currentText(), debug);
    EXPECT_EQ(rowOf(*dialog, "linker_output_format")->propertyValue()->value(), QStringLiteral("None"));

    Q3ListViewItem *group = treeRow(*dialog, QStringLiteral("Code"), QStringLiteral("Linker"));
    ASSERT_NE(group, nullptr);
    dialog->groupTree()->setSelected(group, true);

    const int index = box->findText(release);
    box->setCurrentIndex(index);
    // Qt sends this signal only when the user picks an entry, not when the index is set from code,
    // so the test sends it itself. The index is set first so that the box already shows Release
    // when the dialog reacts.
    emit box->activated(index);
    EXPECT_EQ(dialog->configuration(), release);
    EXPECT_EQ(rowOf(*dialog, "linker_output_format")->propertyValue()->value(), QStringLiteral("hex"));
    for (const PropertyValue *value : *dialog->values()) {
        const auto *project = dynamic_cast<const ProjectPropertyValue *>(value);
        // A property that is not per configuration need not carry the chosen one, so it is left
        // out of the check.
        if (project && project->propertyClass()->isPerConfiguration()) {
            EXPECT_EQ(project->configuration(), release) << project->propertyClass()->name().toStdString();
        }
    }
    // The rebuild may replace the tree's rows, so the selection is compared by text and not with
    // the old row pointer.
    ASSERT_NE(dialog->groupTree()->selectedItem(), nullptr);
    EXPECT_EQ(dialog->groupTree()->selectedItem()->text(0), QStringLiteral("Linker"))
        << "the chosen group survives the rebuild";
}

TEST_F(PropertyListDialogTest, OnlyAControllingPropertyRebuildsAndOnlyOnce)
{
    // The first case stores "bin" through a controlling property and rebuilds once. The map file
    // is stored but controls nothing. Without a query even the output format rebuilds nothing. The
    // last text is refused, so the old value stays and there is no reason to rebuild.
    const struct
    {
        const char *name;
        const char *text;
        bool withQuery;
        bool stored;
        int rebuilds;
    } cases[] = {
        {"linker_output_format", "bin", true, true, 1},
        {"linker_map_file", "No", true, true, 0},
        {"linker_output_format", "bin", false, true, 0},
        {"linker_output_format", "not-a-format", true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text + (c.withQuery ? " with query" : " without query"));
        // The cases share one project, and two of them store the same "bin". Removing the local
        // value first makes each of them a real change.
        system->removeLocalProperty(app, QString::fromLatin1(c.name), debug);
        const auto dialog =
            c.withQuery ? open(app, debug) : open(app, debug, PropertyListDialog::PropertySetQuery());
        PropertyListViewItem *row = rowOf(*dialog, c.name);
        ASSERT_NE(row, nullptr);
        const QString before = row->propertyValue()->value();
        const int count = dialog->supersededValueListCount();
        row->setValue(QString::fromLatin1(c.text));
        EXPECT_EQ(dialog->supersededValueListCount(), count) << "never while the row is still at work";
        // The value is read from the project system and not from the row, which shows that the
        // edit was really stored or really refused.
        EXPECT_EQ(system->propertyValueByName(app, QString::fromLatin1(c.name), debug),
                  c.stored ? QString::fromLatin1(c.text) : before);
        settle();
        // The second round gives a surplus rebuild the time to happen, since one that came late
        // would otherwise be missed.
        settle();
        EXPECT_EQ(dialog->supersededValueListCount(), count + c.rebuilds);
    }
}

TEST_F(PropertyListDialogTest, UpAndDownWalkTheEnclosingNodesAndBack)
{
    ProjectElement *file = system->fileNodes(app).first();
    // This local name hides the fixture's temporary folder for the rest of the test.
    ProjectElement *folder = file->parentElement();
    const auto dialog = open(file, release);
    dialog->searchBox()->lineEdit()->setText(QStringLiteral("file"));
    EXPECT_FALSE(dialog->downButton()->isEnabled());
    EXPECT_EQ(dialog->upButton()->toolTip(), QStringLiteral("Show Options for Folder 'Source Files'"));

    // The steps depend on each other: three go up from the file to the solution and three come
    // back by the same nodes. The dialog has to remember the way, as a parent alone does not tell
    // which child it was reached from. An empty tip stands for a disabled button.
    const struct
    {
        bool up;
        ProjectElement *element;
        const char *title;
        bool upEnabled;
        const char *downTip;
    } steps[] = {
        {true, folder, "Folder 'Source Files' Options", true, "Show Options for File 'main.c'"},
        {true, app, "Project 'App' Options", true, "Show Options for Folder 'Source Files'"},
        {true, solution, "Solution 'S' Options", false, "Show Options for Project 'App'"},
        {false, app, "Project 'App' Options", true, "Show Options for Folder 'Source Files'"},
        {false, folder, "Folder 'Source Files' Options", true, "Show Options for File 'main.c'"},
        {false, file, "File 'main.c' Options", true, ""},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.title);
        if (s.up)
            dialog->upButton()->click();
        else
            dialog->downButton()->click();
        EXPECT_EQ(dialog->element(), s.element);
        EXPECT_EQ(dialog->titleLabel()->text(), QString::fromLatin1(s.title));
        EXPECT_EQ(dialog->upButton()->isEnabled(), s.upEnabled);
        EXPECT_EQ(dialog->downButton()->toolTip(), QString::fromLatin1(s.downTip));
        EXPECT_EQ(dialog->downButton()->isEnabled(), *s.downTip != 0);
        EXPECT_EQ(dialog->configuration(), release) << "the configuration stays";
        EXPECT_EQ(dialog->searchBox()->lineEdit()->text(), QStringLiteral("file")) << "the search stays";
        for (const PropertyValue *value : *dialog->values()) {
            if (const auto *project = dynamic_cast<const ProjectPropertyValue *>(value)) {
                // The values must belong to the new node after each step, or an edit would be
                // stored in the node just left.
                EXPECT_EQ(project->element(), s.element);
            }
        }
    }
    // From the file three clicks reach the solution. The fourth meets a disabled button, for which
    // Qt ignores a click.
    dialog->upButton()->click();
    dialog->upButton()->click();
    dialog->upButton()->click();
    dialog->upButton()->click();
    EXPECT_EQ(dialog->element(), solution) << "up stops at the solution";
}

TEST_F(PropertyListDialogTest, DescriptionNamesThePropertyAndWhereItsValueComesFrom)
{
    const auto dialog = open(app, debug);
    PropertyListViewItem *type = rowOf(*dialog, "project_type");
    ASSERT_NE(type, nullptr);
    // The slot is called directly, so the text depends only on the row passed in and not on the
    // grid's selection.
    dialog->propertySelected(type);
    const QString text = dialog->description()->toPlainText();
    EXPECT_TRUE(text.startsWith(type->propertyValue()->propertyClass()->title())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Inherits"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Executable\" from project in Common configuration")))
        << text.toStdString();

    // The first row of the grid is a heading. It has no property and is described just like no row
    // at all.
    dialog->propertySelected(dialog->propertyGrid()->firstChild());
    EXPECT_EQ(dialog->description()->toPlainText(), QStringLiteral("(No Property)"));
    dialog->propertySelected(nullptr);
    EXPECT_EQ(dialog->description()->toPlainText(), QStringLiteral("(No Property)"));

    // Set here in this configuration: nothing is inherited.
    PropertyListViewItem *mapFile = rowOf(*dialog, "linker_map_file");
    mapFile->setValue(QStringLiteral("No"));
    EXPECT_TRUE(inheritanceDescription(mapFile->propertyValue()).isEmpty());
    const QString markup = QStringLiteral("<b>x</b>");
    // The description is rich text, so a value that looks like markup has to be escaped or it
    // would be shown in bold and lose its brackets.
    system->setPropertyByName(solution, QStringLiteral("linker_map_file"), QStringLiteral("Common"), markup);
    // The value set in Debug hides the one from the solution. Only after its removal does the
    // lookup go on to the solution's Common, and the same row then has to report the new source.
    system->removeLocalProperty(app, QStringLiteral("linker_map_file"), debug);
    EXPECT_EQ(inheritanceDescription(mapFile->propertyValue()),
              QStringLiteral("\"&lt;b&gt;x&lt;/b&gt;\" from solution in Common configuration<br/>"));
}

TEST_F(PropertyListDialogTest, DestroyedWithARebuildPendingAndManyListsShown)
{
    auto dialog = open(app, debug);
    // Each direct call rebuilds at once, which gives a count of three without running any events.
    for (int i = 0; i < 3; ++i)
        dialog->configurationChanged();
    EXPECT_EQ(dialog->supersededValueListCount(), 3);
    // The output format is a controlling property, so this edit queues one rebuild and the check
    // box asks for another. No events run before the dialog is deleted, so both are still waiting
    // at that point.
    rowOf(*dialog, "linker_output_format")->setValue(QStringLiteral("srec"));
    dialog->showModifiedBox()->setChecked(true);
    dialog.reset();
    settle(); // the pending rebuilds must not reach the deleted dialog
}

TEST_F(PropertyListDialogTest, WithoutAnyValueTreeAndGridStayEmpty)
{
    const auto dialog = open(nullptr, debug);
    // The list of values exists even without an element; it is empty, not null.
    EXPECT_EQ(dialog->values()->size(), 0);
    EXPECT_EQ(dialog->groupTree()->firstChild(), nullptr);
    EXPECT_EQ(dialog->propertyGrid()->firstChild(), nullptr);
    EXPECT_EQ(dialog->propertyGrid()->message(), QStringLiteral("No matches"));
    EXPECT_FALSE(dialog->upButton()->isEnabled());
    EXPECT_FALSE(dialog->downButton()->isEnabled());
    dialog->upButton()->click();
    // A rebuild has to cope with the missing element too, not just the first filling of the grid.
    dialog->showModifiedBox()->setChecked(true);
    settle();
    EXPECT_EQ(dialog->propertyGrid()->firstChild(), nullptr);
}

TEST(FilterControlPropertyTest, AnswersForTheControllingNamesOnly)
{
    // The whole name has to match with its case: a known name with "_x" added and one with
    // capitals both give false, as does the empty name.
    const struct
    {
        const char *name;
        bool controls;
    } cases[] = {
        {"arm_target_interface_type", true}, {"adaptive", true},
        {"arm_target_trace_interface_type", true}, {"linker_output_format", true},
        {"link_use_linker_script_file", true}, {"arm_linker_variant", true},
        {"gdb_server_type", true}, {"linker_map_file", false},
        {"gdb_server_type_x", false}, {"Linker_Output_Format", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PropertyClass propertyClass(QString::fromLatin1(c.name), PropertyClass::String, QStringLiteral("P"),
                                    QStringLiteral("G"), QStringLiteral("T"), QString(), QString(), 0);
        // The value keeps to the class made just before it, which is destroyed after it at the end
        // of each round.
        SimplePropertyValue value(&propertyClass, QString());
        EXPECT_EQ(isFilterControlProperty(&value), c.controls);
    }
    // Null is a valid question and is answered with false, so callers need no check of their own.
    EXPECT_FALSE(isFilterControlProperty(nullptr));
}

} // namespace
