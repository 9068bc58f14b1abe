/*
 * Tests the configuration editor through its list view, where a public and a private heading hold
 * the configurations as child rows. Button 0 of a heading adds and button 1 removes. Each test
 * fills the editor with show, acts on rows or buttons, and compares the child texts or the
 * editor's name lists. After a button click the tests run the pending events before they look at
 * the outcome.
 */
#include "widgets/AtriumListView.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/PropertyEditor.h"
#include "widgets/CustomListItems.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

QStringList childTexts(Q3ListViewItem *heading)
{
    // Texts are taken in sibling order, so comparing the list checks the order of the rows as well
    // as their names.
    QStringList texts;
    for (Q3ListViewItem *row = heading->firstChild(); row; row = row->nextSibling())
        texts << row->text(0);
    return texts;
}

// Answers the first row with exactly this text, or null when there is none.
Q3ListViewItem *childNamed(Q3ListViewItem *heading, const QString &text)
{
    for (Q3ListViewItem *row = heading->firstChild(); row; row = row->nextSibling())
        if (row->text(0) == text)
            return row;
    return nullptr;
}

struct ConfigurationEditorFixture : ::testing::Test {
    // GoogleTest creates a new fixture for each test, so each one starts with a fresh editor whose
    // body is already built.
    ConfigurationEditorFixture()
    {
        editor.buildBody();
    }
    void show(const QStringList &publicNames, const QStringList &privateNames)
    {
        editor.setConfigurations(publicNames, privateNames);
        // The refresh comes after the names are set, so the rows read by the tests reflect the new
        // lists.
        editor.refresh();
    }
    ConfigurationEditor editor{nullptr};
};

} // namespace

TEST_F(ConfigurationEditorFixture, HeadingsCarryTextsSortGroupsAndTooltips)
{
    show({QStringLiteral("Debug")}, {QStringLiteral("Mine")});
    TitleItemWithButtons *publicHeading = editor.publicHeading();
    TitleItemWithButtons *privateHeading = editor.privateHeading();
    ASSERT_TRUE(publicHeading && privateHeading);
    EXPECT_EQ(publicHeading->text(0), QStringLiteral("Public Configurations"));
    EXPECT_EQ(privateHeading->text(0), QStringLiteral("Private Configurations"));
    // The lower sort group puts the public heading at the top, as the firstChild check below
    // confirms.
    EXPECT_EQ(publicHeading->sortGroup(), 0);
    EXPECT_EQ(privateHeading->sortGroup(), 1);
    EXPECT_EQ(editor.listView()->firstChild(), publicHeading);
    EXPECT_EQ(publicHeading->button(0)->toolTip(), QStringLiteral("Add Public Configuration"));
    EXPECT_EQ(publicHeading->button(1)->toolTip(), QStringLiteral("Remove Public Configuration"));
    EXPECT_EQ(privateHeading->button(0)->toolTip(), QStringLiteral("Add Private Configuration"));
    EXPECT_EQ(privateHeading->button(1)->toolTip(), QStringLiteral("Remove Private Configuration"));
    EXPECT_EQ(childTexts(publicHeading), QStringList{QStringLiteral("Debug")});
    // "Common" is expected last although it would sort before "Mine" by name. It was not passed
    // in, and its row is disabled.
    EXPECT_EQ(childTexts(privateHeading), (QStringList{QStringLiteral("Mine"), QStringLiteral("Common")}));
    EXPECT_FALSE(childNamed(privateHeading, QStringLiteral("Common"))->isEnabled());
}

TEST_F(ConfigurationEditorFixture, EmptySectionsShowADisabledNoneRow)
{
    // "Common" is never listed as a configuration of its own.
    show({QStringLiteral("Common")}, {});
    ASSERT_EQ(childTexts(editor.publicHeading()), QStringList{QStringLiteral("(None)")});
    Q3ListViewItem *none = editor.publicHeading()->firstChild();
    EXPECT_FALSE(none->isEnabled());
    ASSERT_TRUE(static_cast<AtriumListViewItem *>(none)->icon());
    // Selecting the disabled row must have no effect, so the placeholder cannot become the target
    // of a remove button.
    editor.listView()->setSelected(none, true);
    EXPECT_EQ(editor.listView()->selectedItem(), nullptr);
    // The private section has its "Common" row, so no "(None)".
    EXPECT_EQ(childTexts(editor.privateHeading()), QStringList{QStringLiteral("Common")});
}

TEST_F(ConfigurationEditorFixture, BothRemoveButtonsRemoveTheSelectedConfiguration)
{
    show({QStringLiteral("Debug"), QStringLiteral("Release")}, {QStringLiteral("Mine")});
    editor.listView()->setSelected(childNamed(editor.publicHeading(), QStringLiteral("Release")), true);
    // The private heading's button removes a public row here: the selection decides what goes, not
    // the heading the button sits on. The second half checks the opposite pairing.
    editor.privateHeading()->button(1)->click();
    // Lets work queued by the click finish before the rows are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.publicConfigurations(), QStringList{QStringLiteral("Debug")});
    EXPECT_EQ(childTexts(editor.publicHeading()), QStringList{QStringLiteral("Debug")});

    editor.listView()->setSelected(childNamed(editor.privateHeading(), QStringLiteral("Mine")), true);
    editor.publicHeading()->button(1)->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor.privateConfigurations().isEmpty());
    EXPECT_EQ(childTexts(editor.privateHeading()), QStringList{QStringLiteral("Common")});

    // Nothing selected: nothing removed.
    editor.publicHeading()->button(1)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.publicConfigurations(), QStringList{QStringLiteral("Debug")});
}

TEST_F(ConfigurationEditorFixture, AddButtonsAddASelectedConfigurationToTheirSection)
{
    show({}, {});
    editor.publicHeading()->button(0)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.publicConfigurations(), QStringList{QStringLiteral("New Configuration")});
    // The row is looked up after the events have run, so the pointer belongs to the list as it
    // stands now.
    Q3ListViewItem *added = childNamed(editor.publicHeading(), QStringLiteral("New Configuration"));
    ASSERT_TRUE(added);
    EXPECT_EQ(editor.listView()->currentItem(), added);

    editor.privateHeading()->button(0)->click();
    QCoreApplication::processEvents();
    // Names are kept distinct across both sections: the private one was empty, yet its new entry
    // gets the suffix 2 because the public section already holds "New Configuration".
    EXPECT_EQ(editor.privateConfigurations(), QStringList{QStringLiteral("New Configuration 2")});
    EXPECT_EQ(childTexts(editor.privateHeading()),
              (QStringList{QStringLiteral("New Configuration 2"), QStringLiteral("Common")}));
}
