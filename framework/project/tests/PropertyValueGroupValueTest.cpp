/*
 * Tests what choosing a group entry does to a project: its property and file items change the
 * tree, the choice itself is stored, and a package item asks for a dependency check. It also tests
 * the value object that ties a group to a node and a configuration, both as a description to show
 * and as a lookup into the chosen entry. setPropertyGroupValue goes through the entry and its
 * items, whereas setPropertyValue and setCommon are used to place a choice as it stands, even one
 * without an entry.
 */
#include "PropertyGroupsFixture.h"

#include "project/PropertyValueGroupValue.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

const QString common = QStringLiteral("Common");
const QString debug = QStringLiteral("Debug");
const QString release = QStringLiteral("Release");

class PropertyValueGroupValueTest : public PropertyGroupsTest
{
protected:
    // Group classes are not registered; they are found through the node's group file.
    QString local(const char *name, const QString &configuration)
    {
        const PropertyClass *propertyClass = system->findPropertyClass(QString::fromLatin1(name));
        if (!propertyClass)
            propertyClass = group(name);
        // Looks at this node and configuration alone, so a null string means that nothing was
        // stored there, even if a default exists.
        return system->localPropertyValue(project, propertyClass, configuration);
    }

    // Turns a record into a text such as "opt_y@Release", so that one comparison checks which
    // values changed, where, and in which order.
    QStringList loggedClasses() const
    {
        QStringList names;
        for (const PropertyChangeRecord &record : system->propertyChangeLog())
            names.append(record.propertyClass->name() + QLatin1Char('@') + record.configuration);
        return names;
    }
};

TEST_F(PropertyValueGroupValueTest, ChoosingAnEntrySetsItsPropertiesBeforeTheChoice)
{
    PropertyValueGroupClass *variant = group("LibVariant");
    ASSERT_NE(variant, nullptr);
    // Drops changes logged during set-up, so that the log holds those of this choice alone.
    system->clearPropertyChangeLog();
    system->setPropertyGroupValue(project, release, variant, QStringLiteral("Large"));

    EXPECT_EQ(local("opt_x", debug), QStringLiteral("Yes")) << "the item names its configuration";
    EXPECT_TRUE(local("opt_x", release).isNull());
    EXPECT_EQ(local("opt_y", release), QStringLiteral("2")) << "no configuration: the one of the choice";
    EXPECT_EQ(local("LibVariant", release), QStringLiteral("Large"));
    EXPECT_EQ(loggedClasses(), (QStringList{"opt_x@Debug", "opt_y@Release", "LibVariant@Release"}))
        << "unknown properties are skipped and the choice comes last";
    EXPECT_EQ(system->propertyGroupValue(project, release, variant), QStringLiteral("Large"));
    EXPECT_EQ(system->propertyGroupValue(project, debug, variant), QStringLiteral("Small")) << "the default";
}

TEST_F(PropertyValueGroupValueTest, FileItemsUpdateOrAddTheNamedFileNodes)
{
    ProjectElement *systemFiles = addNode(project, "folder", QStringLiteral("System Files"));
    ProjectElement *startupFolder = system->findOrCreateFolder(systemFiles, QStringLiteral("Startup"), QStringLiteral("s"));
    ProjectElement *startup = addFileNode(startupFolder, QStringLiteral("small_startup.s"));
    // File items find their node by its name, not by its file name. The node is therefore called
    // startup while its file is still small_startup.s.
    startup->setName(QStringLiteral("startup"));
    // Resets the flag after the set-up steps, so that a modified node below is the work of the
    // choice.
    startup->setModified(false);

    system->setPropertyGroupValue(project, common, group("LibVariant"), QStringLiteral("Large"));

    EXPECT_EQ(startup->fileName(), QStringLiteral("large_startup.s")) << "found below a sub-folder";
    EXPECT_TRUE(startup->isModified());
    ProjectElement *vectors = system->findNodeByName(systemFiles, QStringLiteral("vectors"));
    ASSERT_NE(vectors, nullptr);
    EXPECT_EQ(vectors->fileName(), QStringLiteral("vectors_large.s"));
    EXPECT_EQ(vectors->parentElement(), systemFiles) << "a folder keeps what is added to it";
    // The item's folder doesn't exist. It is not created for the item, and the file is not put
    // elsewhere in the project.
    EXPECT_EQ(system->findNodeByName(project, QStringLiteral("ignored")), nullptr);
    // The updated startup and the added vectors.
    EXPECT_EQ(system->fileNodes(project).size(), 2);

    // This time both items find a node of their name, so they update it instead of adding another.
    system->setPropertyGroupValue(project, common, group("LibVariant"), QStringLiteral("Large"));
    EXPECT_EQ(system->fileNodes(project).size(), 2) << "choosing again adds nothing";
}

TEST_F(PropertyValueGroupValueTest, UnknownChoiceStoresTheDefault)
{
    // "Huge" names no entry, and neither does "large", as case counts; both store LibVariant's
    // default Small. Board falls back to None, which is stored as it is, although no entry has
    // that name.
    const struct
    {
        const char *group;
        const char *choice;
        const char *stored;
    } cases[] = {
        {"LibVariant", "Huge", "Small"},
        {"LibVariant", "large", "Small"},
        {"Board", "Nope", "None"}, // the default names no entry either
        {"Board", "Eval", "Eval"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        system->setPropertyGroupValue(project, release, group(c.group), QString::fromLatin1(c.choice));
        EXPECT_EQ(local(c.group, release), QString::fromLatin1(c.stored));
    }
}

TEST_F(PropertyValueGroupValueTest, PackageItemQueuesTheCheck)
{
    // QCoreApplication keeps references to argc and argv, so they are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "project_tests";
    char *argv[] = {name, nullptr};
    // The queued check is delivered through an application object. Only one may exist in a
    // process, so an instance made elsewhere is reused.
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);

    // A list of lists records how often the signal came as well as what it carried.
    QList<QStringList> signalled;
    QObject::connect(system.get(), &ProjectSystem::solutionPackageDependencies,
                     [&signalled](const QStringList &packages) { signalled.append(packages); });
    system->setPropertyGroupValue(project, common, group("LibVariant"), QStringLiteral("Large"));
    EXPECT_TRUE(signalled.isEmpty()) << "the check runs after the current operation";
    QCoreApplication::processEvents();
    ASSERT_EQ(signalled.size(), 1);
    // Large is now chosen, so SmallPkg is gone, and the project names no dependencies of its own.
    EXPECT_EQ(signalled.first(), QStringList{"LargePkg"});

    system->setPropertyGroupValue(project, common, group("Board"), QStringLiteral("Eval"));
    QCoreApplication::processEvents();
    EXPECT_EQ(signalled.size(), 1) << "an entry without packages asks for no check";
}

TEST_F(PropertyValueGroupValueTest, DescriptionListsWhatTheChoiceSets)
{
    setCommon(project, QStringLiteral("Board"), QStringLiteral("Eval"));
    PropertyValueGroupValue board(group("Board"), project, common);
    // The description lists items whatever configuration the value is for: BoardName is shown in
    // Common with its condition Release in parentheses. Board has no long text, so the list stands
    // alone.
    EXPECT_EQ(board.description(), QStringLiteral("<ul><li><b>macro</b> BoardName=eval(Release)</li></ul>"));

    PropertyValueGroupValue variant(group("LibVariant"), project, debug);
    const QString text = variant.description();
    // The long text comes first, then the items in document order. An item shows its name, "=" and
    // the value if it has one, and the configuration in parentheses if one is given.
    EXPECT_TRUE(text.startsWith(QStringLiteral("The variant.<ul><li><b>cdefine</b> SMALL</li><li><b>cdefine</b> LEVEL=1"
                                               "</li><li><b>cdefine</b> DEBUG_ONLY(Debug)</li>")))
        << text.toStdString();
    // An item without name and value still gets its line, only with no text behind the tag.
    EXPECT_TRUE(text.contains(QStringLiteral("<li><b>cinclude</b> $(ProjectDir)/inc</li><li><b>cinclude</b> </li>")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("<li><b>package</b> SmallPkg</li></ul>")));

    // The caller owns the clone. The cast shows that the copy is still a group value and not just
    // a plain PropertyValue.
    std::unique_ptr<PropertyValue> copy(variant.clone());
    auto *groupCopy = dynamic_cast<PropertyValueGroupValue *>(copy.get());
    ASSERT_NE(groupCopy, nullptr);
    EXPECT_EQ(groupCopy->groupClass(), group("LibVariant"));
    EXPECT_EQ(groupCopy->element(), project);
    EXPECT_EQ(groupCopy->configuration(), debug);
}

TEST_F(PropertyValueGroupValueTest, GroupIsFoundByNameThroughTheNodesFile)
{
    EXPECT_EQ(system->findPropertyGroup(project, QStringLiteral("LibVariant")), group("LibVariant"));
    EXPECT_EQ(system->findPropertyGroup(project, QStringLiteral("Nothing")), nullptr);
    setCommon(project, QStringLiteral("property_groups_file_path"), QStringLiteral("$(ProjectDir)/propertyGroups.xml"));
    EXPECT_NE(system->findPropertyGroup(project, QStringLiteral("Board")), nullptr) << "node macros expand";
    // The lookup follows the property at once: a path to a missing file gives no group, not one
    // from the file used before.
    setCommon(project, QStringLiteral("property_groups_file_path"), path(QStringLiteral("missing.xml")));
    EXPECT_EQ(system->findPropertyGroup(project, QStringLiteral("Board")), nullptr);
}

// A second file with the entry forms the first one lacks.
class PropertyValueGroupEntriesTest : public PropertyValueGroupValueTest
{
protected:
    void SetUp() override
    {
        PropertyValueGroupValueTest::SetUp();
        writeFile(QStringLiteral("entries.xml"), R"(<groups>
  <group name="Core" long="The core." default="Plain">
    <groupEntry name="Plain"/>
    <groupEntry name="RV32IMAC">
      <property name="opt_x" value="a&lt;b&amp;c" configuration="Debug"/>
      <property name="opt_x" value="common"/>
      <property name="opt_x" value="second" configuration="Debug"/>
      <cdefine value="&quot;V&quot;"/>
    </groupEntry>
  </group>
</groups>
)");
        setCommon(project, QStringLiteral("property_groups_file_path"), path(QStringLiteral("entries.xml")));
        // Looked up only after the path points to entries.xml, since the file from the base set-up
        // has no group Core.
        core = group("Core");
        // A fatal failure in SetUp keeps the test body from running, so the tests may use core
        // without a check.
        ASSERT_NE(core, nullptr);
    }

    // Belongs to the group file held by the system's registry, so it must not be used once the
    // registry is cleared.
    PropertyValueGroupClass *core = nullptr;
};

TEST_F(PropertyValueGroupEntriesTest, DescriptionEscapesTextsAndSkipsEmptyEntries)
{
    PropertyValueGroupValue value(core, project, debug);
    EXPECT_EQ(value.value(), QStringLiteral("Plain"));
    EXPECT_EQ(value.description(), QStringLiteral("The core.")) << "an entry without children adds nothing";

    // The value object was made before this change and still reports it below, because it reads
    // the choice from the project when asked.
    system->setPropertyValue(project, core, debug, QStringLiteral("RV32IMAC"));
    // Parsing turns &lt; into "<" and the description escapes it again, so the texts look as they
    // do in the file. The cdefine without a name shows its value without "=".
    EXPECT_EQ(value.description(), QStringLiteral("The core.<ul>"
                                                  "<li><b>property</b> opt_x=a&lt;b&amp;c(Debug)</li>"
                                                  "<li><b>property</b> opt_x=common</li>"
                                                  "<li><b>property</b> opt_x=second(Debug)</li>"
                                                  "<li><b>cdefine</b> &quot;V&quot;</li></ul>"));

    // Stored as given, although Core has no such entry; setPropertyGroupValue would have stored
    // the default Plain.
    system->setPropertyValue(project, core, debug, QStringLiteral("Missing"));
    EXPECT_EQ(value.description(), QStringLiteral("The core.")) << "no entry: the class description alone";
}

TEST_F(PropertyValueGroupEntriesTest, GroupPropertyValueReadsTheChosenEntry)
{
    PropertyValueGroupValue value(core, project, debug);
    EXPECT_TRUE(value.groupPropertyValue(QStringLiteral("opt_x"), debug).isNull()) << "Plain has no items";
    system->setPropertyValue(project, core, debug, QStringLiteral("RV32IMAC"));
    // Property name and configuration must both match exactly. Release yields a null string even
    // though an item without a configuration exists, so there is no fallback to that item.
    const struct
    {
        const char *property;
        const char *configuration;
        const char *expected; // null: a null string
    } cases[] = {
        {"opt_x", "Debug", "a<b&c"}, // the first match wins
        {"opt_x", "", "common"},     // an absent configuration reads as empty
        {"opt_x", "Release", nullptr},
        {"opt_y", "Debug", nullptr},
        {"OPT_X", "Debug", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.property) + "@" + c.configuration);
        const QString result = value.groupPropertyValue(QString::fromLatin1(c.property),
                                                        QString::fromLatin1(c.configuration));
        if (c.expected)
            EXPECT_EQ(result, QString::fromLatin1(c.expected));
        else
            EXPECT_TRUE(result.isNull()) << result.toStdString();
    }
}

} // namespace
