/*
 * Exercises single project tree nodes without a project system around them: the kind derived from
 * the tag, the property store and its modified flag, and the by-name map of configuration
 * children. Lookup, inheritance and renaming are then tested on top of that map. Trees are built
 * by hand from a root on the stack and children on the heap; a parent owns what is added to it
 * until removeChild hands it back. Edits raise the modified flag, so tests that check it clear it
 * first. A configuration's name is an ordinary property, which means the property and the map
 * entry derived from it can drift apart.
 */
#include "project/ProjectElement.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The name is set before addChild because the parent files configuration children by name as they
// are added. The returned pointer is borrowed: the parent owns the child unless a test takes it
// out again.
ProjectElement *addConfigurationChild(ProjectElement &parent, const QString &name)
{
    auto *configuration = new ProjectElement(QStringLiteral("configuration"));
    configuration->setName(name);
    parent.addChild(configuration);
    return configuration;
}

// Tags are matched with regard to case, so "File" is as unknown as "property" or an empty tag. An
// unknown tag is still a usable element that keeps its tag text; it just has no kind and no title.
TEST(ProjectElementTest, KindAndTitleComeFromTheTag)
{
    const struct
    {
        const char *tag;
        ProjectElement::Kind kind;
        const char *title;
    } cases[] = {
        {"solution", ProjectElement::SolutionKind, "Solution"},
        {"configuration", ProjectElement::ConfigurationKind, "Configuration"},
        {"project", ProjectElement::ProjectKind, "Project"},
        {"folder", ProjectElement::FolderKind, "Folder"},
        {"file", ProjectElement::FileKind, "File"},
        {"property", ProjectElement::NoKind, nullptr},
        {"File", ProjectElement::NoKind, nullptr},
        {"", ProjectElement::NoKind, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        ProjectElement element{QString::fromLatin1(c.tag)};
        EXPECT_EQ(element.kind(), c.kind);
        // tagName() returns a C string, so the contents are compared rather than the pointers.
        EXPECT_STREQ(element.tagName(), c.tag);
        const QString title = ProjectElement::kindTitle(element.kind());
        // A null title in the table stands for a null QString. Testing isNull() is stricter than
        // comparing with an empty text, which a null QString would also equal.
        if (c.title)
            EXPECT_EQ(title, QString::fromLatin1(c.title));
        else
            EXPECT_TRUE(title.isNull());
        // A fresh element accepts edits and counts as unmodified; constructing it from a tag is
        // not an edit.
        EXPECT_TRUE(element.isModifiable());
        EXPECT_FALSE(element.isModified());
    }
}

// A null result from property() is the sign for "not there", so storing must never put a null
// string in. The flag follows the call, not the effect: writing the same value or removing
// something absent still marks the element.
TEST(ProjectElementTest, EmptyValueDiffersFromAbsentAndEveryEditMarksModified)
{
    ProjectElement element{QStringLiteral("file")};
    EXPECT_FALSE(element.hasProperty(QStringLiteral("x")));
    EXPECT_TRUE(element.property(QStringLiteral("x")).isNull());

    // The null QString passed in comes back as an empty, non-null one. Were it kept as null, a
    // caller could not tell this stored value from a missing property.
    element.setProperty(QStringLiteral("x"), QString());
    EXPECT_TRUE(element.hasProperty(QStringLiteral("x")));
    EXPECT_FALSE(element.property(QStringLiteral("x")).isNull());
    EXPECT_TRUE(element.property(QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(element.isModified());

    element.setModified(false);
    element.setProperty(QStringLiteral("x"), QString());
    EXPECT_TRUE(element.isModified()) << "an unchanged value still marks the node";

    element.setModified(false);
    // The return value is the number of properties removed, 0 here and 1 for "x" below. The flag
    // was cleared just above, so the check that follows sees the effect of this removal of
    // nothing.
    EXPECT_EQ(element.removeProperty(QStringLiteral("absent")), 0);
    EXPECT_TRUE(element.isModified());
    EXPECT_EQ(element.removeProperty(QStringLiteral("x")), 1);
    EXPECT_FALSE(element.hasProperty(QStringLiteral("x")));
}

// name() falls back to the text <NULL> both when Name is missing and when it is empty, so callers
// that need to tell these apart have to ask for the property itself.
TEST(ProjectElementTest, NameIsTheNamePropertyOrNull)
{
    ProjectElement element{QStringLiteral("project")};
    EXPECT_EQ(element.name(), QStringLiteral("<NULL>"));
    element.setName(QString());
    EXPECT_EQ(element.name(), QStringLiteral("<NULL>")) << "an empty Name does not count";
    element.setName(QStringLiteral("App"));
    EXPECT_EQ(element.name(), QStringLiteral("App"));
    // setName() writes the same property that files carry as Name; there is no separate name field
    // to keep in step.
    EXPECT_EQ(element.property(QStringLiteral("Name")), QStringLiteral("App"));
}

TEST(ProjectElementTest, ConfigurationChildrenAreMappedByName)
{
    ProjectElement project{QStringLiteral("project")};
    ProjectElement *debug = addConfigurationChild(project, QStringLiteral("Debug"));
    ProjectElement *release = addConfigurationChild(project, QStringLiteral("Release"));
    // A child of another kind goes into the tree but not into the map, so the count stays at 2.
    project.addChild(new ProjectElement(QStringLiteral("file")));
    EXPECT_EQ(project.configurationCount(), 2);
    EXPECT_EQ(project.findConfiguration(QStringLiteral("Debug")), debug);
    EXPECT_EQ(project.findConfiguration(QStringLiteral("Release")), release);
    EXPECT_EQ(project.findConfiguration(QStringLiteral("debug")), nullptr) << "names are case-sensitive";

    // A second child of the same name takes the entry.
    ProjectElement *second = addConfigurationChild(project, QStringLiteral("Debug"));
    // The first Debug child is still in the tree here, but it can no longer be reached by name.
    EXPECT_EQ(project.findConfiguration(QStringLiteral("Debug")), second);

    project.setModified(false);
    // removeChild() detaches without deleting, so the test owns the element afterwards and deletes
    // it itself. It must also drop the map entry, or findConfiguration() would return a dangling
    // pointer after the delete.
    project.removeChild(release);
    EXPECT_TRUE(project.isModified());
    EXPECT_EQ(project.findConfiguration(QStringLiteral("Release")), nullptr);
    delete release;

    // A configuration whose Name changed behind the map's back still leaves the map.
    second->setProperty(QStringLiteral("Name"), QStringLiteral("Other"));
    // The entry is filed under Debug while the element now calls itself Other, so removal by the
    // current name would miss it. The first Debug child, still in the tree, does not move back
    // into the freed entry, hence the null result below.
    project.removeChild(second);
    EXPECT_EQ(project.findConfiguration(QStringLiteral("Debug")), nullptr);
    delete second;

    // Deletes the children that are left, the first Debug and the file node, and has to leave both
    // the child list and the map empty.
    project.deleteChildren();
    EXPECT_EQ(project.firstChild, nullptr);
    EXPECT_EQ(project.configurationCount(), 0);
}

// The accumulator carries what earlier lookups found, and each find is put before it with a
// semicolon: "c" found with "x" already there gives "c;x". An empty find still counts, so with "b"
// it gives ";b". A miss leaves both the accumulator and the trace untouched.
TEST(ProjectElementTest, LookupPutsTheNewestFindInFrontAndTracesIt)
{
    ProjectElement file{QStringLiteral("file")};
    addConfigurationChild(file, QStringLiteral("Debug"))->setProperty(QStringLiteral("p"), QStringLiteral("d"));
    addConfigurationChild(file, QStringLiteral("Common"))->setProperty(QStringLiteral("p"), QStringLiteral("c"));
    addConfigurationChild(file, QStringLiteral("Empty"))->setProperty(QStringLiteral("p"), QString());

    const struct
    {
        const char *name;
        const char *configuration;
        const char *accumulatorBefore; // null: a null accumulator
        bool found;
        const char *accumulatorAfter;
    } cases[] = {
        {"first find", "Debug", nullptr, true, "d"},
        {"find goes in front", "Common", "x", true, "c;x"},
        {"empty find after a value", "Empty", "b", true, ";b"},
        {"empty find first", "Empty", nullptr, true, ""},
        {"missing configuration", "Release", "x", false, "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A null accumulator means nothing has been found yet and gets no separator: the first
        // find "d" gives "d", not "d;".
        QString accumulator = c.accumulatorBefore ? QString::fromLatin1(c.accumulatorBefore) : QString();
        PropertyValueSourceList trace;
        EXPECT_EQ(file.lookupConfigurationValue(QString::fromLatin1(c.configuration), QStringLiteral("p"),
                                                accumulator, &trace),
                  c.found);
        EXPECT_EQ(accumulator, QString::fromLatin1(c.accumulatorAfter));
        if (c.found) {
            // An assertion that stops the test is needed here, because first() on an empty list is
            // not allowed.
            ASSERT_EQ(trace.size(), 1);
            EXPECT_EQ(trace.first().source, QString::fromLatin1(c.configuration));
            // The trace names the element that holds the configuration, here the file, and not the
            // configuration child where the property is stored.
            EXPECT_EQ(trace.first().element, &file);
            // Comparing QStrings treats null and empty as equal, so the row with the empty first
            // find needs this extra check that the accumulator became non-null.
            EXPECT_FALSE(accumulator.isNull());
        } else {
            EXPECT_TRUE(trace.isEmpty());
        }
    }
}

// The table is a cache over the inherited_configurations properties and is filled when asked, not
// when a property is set. Splitting ";A;;B;" drops the empty parts and leaves A and B.
TEST(ProjectElementTest, InheritedConfigurationsAreRebuiltFromTheConfigurations)
{
    ProjectElement solution{QStringLiteral("solution")};
    addConfigurationChild(solution, QStringLiteral("Release"))
        ->setProperty(QStringLiteral("inherited_configurations"), QStringLiteral(";A;;B;"));
    addConfigurationChild(solution, QStringLiteral("Plain"))
        ->setProperty(QStringLiteral("inherited_configurations"), QString());
    addConfigurationChild(solution, QStringLiteral("None"));
    EXPECT_TRUE(solution.inheritedConfigurations(QStringLiteral("Release")).isEmpty()) << "derived data only";

    solution.updateInheritedConfigurations();
    EXPECT_EQ(solution.inheritedConfigurations(QStringLiteral("Release")),
              QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    // An empty property still yields an entry, with nothing in it, while a configuration without
    // the property gets none. The table thus keeps the difference between "inherits nothing" and
    // "says nothing".
    EXPECT_TRUE(solution.inheritedConfigurationTable().contains(QStringLiteral("Plain")));
    EXPECT_FALSE(solution.inheritedConfigurationTable().contains(QStringLiteral("None")));
}

// Renaming to the same name succeeds without touching anything. Common and a name already in use
// are refused, also without an edit. A missing old name is no error: the call reports success and
// marks the solution, though no configuration changes.
TEST(ProjectElementTest, RenameConfigurationRefusesCommonAndTakenNames)
{
    const struct
    {
        const char *oldName;
        const char *newName;
        bool result;
        bool modified;
    } cases[] = {
        {"Debug", "Debug", true, false},
        {"Debug", "Common", false, false},
        {"Debug", "Release", false, false},
        {"Missing", "Other", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.oldName) + " -> " + c.newName);
        ProjectElement solution{QStringLiteral("solution")};
        addConfigurationChild(solution, QStringLiteral("Debug"));
        addConfigurationChild(solution, QStringLiteral("Release"));
        // Building the tree above is an edit too; the flag is cleared so that the check below
        // reflects the rename alone.
        solution.setModified(false);
        EXPECT_EQ(solution.renameConfiguration(QString::fromLatin1(c.oldName), QString::fromLatin1(c.newName)),
                  c.result);
        EXPECT_EQ(solution.isModified(), c.modified);
        EXPECT_NE(solution.findConfiguration(QStringLiteral("Debug")), nullptr);
        EXPECT_NE(solution.findConfiguration(QStringLiteral("Release")), nullptr);
    }
}

// A rename on the solution reaches the configurations of the same name in the nodes below and
// replaces the name in inheritance lists. A node that already has the new name stops the walk at
// that point, but does not make the whole call fail.
TEST(ProjectElementTest, RenameConfigurationWalksTheSubtreeAndRewritesInheritance)
{
    ProjectElement solution{QStringLiteral("solution")};
    ProjectElement *debug = addConfigurationChild(solution, QStringLiteral("Debug"));
    addConfigurationChild(solution, QStringLiteral("Release"))
        ->setProperty(QStringLiteral("inherited_configurations"), QStringLiteral("Debug;;Base"));
    auto *project = new ProjectElement(QStringLiteral("project"));
    solution.addChild(project);
    ProjectElement *projectDebug = addConfigurationChild(*project, QStringLiteral("Debug"));
    // This project already has the new name: it and its subtree stay as they are.
    auto *blocked = new ProjectElement(QStringLiteral("project"));
    solution.addChild(blocked);
    addConfigurationChild(*blocked, QStringLiteral("Debug"));
    addConfigurationChild(*blocked, QStringLiteral("Checked"));
    auto *blockedFile = new ProjectElement(QStringLiteral("file"));
    blocked->addChild(blockedFile);
    addConfigurationChild(*blockedFile, QStringLiteral("Debug"));

    // Fatal on failure, since the checks below dereference what is found under the new names.
    ASSERT_TRUE(solution.renameConfiguration(QStringLiteral("Debug"), QStringLiteral("Checked")));
    // The same element is found under the new name: it is renamed in place and filed anew, so
    // pointers held elsewhere stay valid.
    EXPECT_EQ(solution.findConfiguration(QStringLiteral("Checked")), debug);
    EXPECT_EQ(debug->property(QStringLiteral("Name")), QStringLiteral("Checked"));
    EXPECT_EQ(solution.findConfiguration(QStringLiteral("Debug")), nullptr);
    // "Debug;;Base" becomes "Checked;Base": the list is split, the name replaced and the rest
    // joined again, which loses the empty part.
    EXPECT_EQ(solution.findConfiguration(QStringLiteral("Release"))->property(QStringLiteral("inherited_configurations")),
              QStringLiteral("Checked;Base"));
    // The derived table already matches although the test never calls
    // updateInheritedConfigurations(); the rename brings it up to date.
    EXPECT_EQ(solution.inheritedConfigurations(QStringLiteral("Release")),
              QStringList({QStringLiteral("Checked"), QStringLiteral("Base")}));
    EXPECT_EQ(project->findConfiguration(QStringLiteral("Checked")), projectDebug);
    EXPECT_NE(blocked->findConfiguration(QStringLiteral("Debug")), nullptr);
    // The file has no Checked of its own and could have been renamed. It keeps Debug because the
    // walk did not go below its blocked project.
    EXPECT_NE(blockedFile->findConfiguration(QStringLiteral("Debug")), nullptr);
    EXPECT_EQ(blockedFile->findConfiguration(QStringLiteral("Checked")), nullptr);
}

// The original is given state of several sorts, so that whatever a copy should leave behind would
// show. The copy starts afresh as a detached, modifiable and unmodified element without children;
// only what describes the element itself is taken over.
TEST(ProjectElementTest, CopyTakesKindTagAndPropertiesOnly)
{
    ProjectElement original{QStringLiteral("folder")};
    original.setName(QStringLiteral("Source"));
    original.setModifiable(false);
    original.setImported(true);
    original.setCachedFileType(QStringLiteral("C"));
    original.setFilePath(Path("/w/x"));
    addConfigurationChild(original, QStringLiteral("Common"));

    const ProjectElement copy(original);
    EXPECT_EQ(copy.kind(), ProjectElement::FolderKind);
    EXPECT_STREQ(copy.tagName(), "folder");
    EXPECT_EQ(copy.properties(), original.properties());
    EXPECT_TRUE(copy.isModifiable());
    EXPECT_FALSE(copy.isModified());
    EXPECT_FALSE(copy.isImported());
    EXPECT_FALSE(copy.isResolved());
    EXPECT_TRUE(copy.cachedFileType().isEmpty());
    EXPECT_EQ(copy.configurationCount(), 0);
    EXPECT_EQ(copy.firstChild, nullptr);
}

} // namespace
