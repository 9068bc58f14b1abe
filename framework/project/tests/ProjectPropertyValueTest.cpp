/*
 * Checks the objects that stand for one property of one project node in one configuration and that
 * read and write through the project system. The base value settles which configuration applies,
 * whether it shows the local text or searches upwards, and whether it counts as inherited. Derived
 * values either make cached file paths stale after a write, or ignore the node they were given and
 * work on the configurations of the solution. The fixture puts a file into a project, so a search
 * from the file passes the project on its way up. Tests usually write through the value and read
 * back through the system, or the reverse, to show that both see the same store.
 */
#include "ProjectTreeFixture.h"

#include "project/InheritedConfigurationsProjectPropertyValue.h"
#include "project/PrivateConfigurationsProjectPropertyValue.h"
#include "project/ProjectDirectoryProjectPropertyValue.h"
#include "project/ProjectMacrosProjectPropertyValue.h"
#include "project/ProjectPropertyValue.h"
#include "project/PublicConfigurationsProjectPropertyValue.h"
#include "properties/PropertyValueList.h"

#include <QStringList>

#include <functional>
#include <typeinfo>

namespace {

// Properties that are not per configuration are stored under this name, and a search in another
// configuration falls back to it.
const QString common = QStringLiteral("Common");
const QString debug = QStringLiteral("Debug");

class ProjectPropertyValueTest : public ProjectTreeTest
{
protected:
    // The base class sets up first, because addProject() and addFileNode() extend the tree it
    // prepares.
    void SetUp() override
    {
        ProjectTreeTest::SetUp();
        project = addProject(QStringLiteral("App"));
        file = addFileNode(project, QStringLiteral("main.c"));
    }

    PropertyClass *general(ProjectSystem::GeneralProperty which) { return system->generalProperty(which); }

    // Both nodes belong to the tree; the fixture only borrows them and must not delete them.
    ProjectElement *project = nullptr;
    ProjectElement *file = nullptr;
};

TEST_F(ProjectPropertyValueTest, ClassThatIsNotPerConfigurationUsesCommon)
{
    PropertyClass *directory = general(ProjectSystem::ProjectDirectory);
    ASSERT_FALSE(directory->isPerConfiguration());
    // Debug is asked for, but the value switches to Common on construction. Without that, the
    // directory would be stored where readers of this property do not look.
    ProjectPropertyValue value(directory, debug, project);
    EXPECT_EQ(value.configuration(), common);
    value.setValue(QStringLiteral("sub"));
    EXPECT_EQ(system->localPropertyValue(project, directory, common), QStringLiteral("sub"));
    // A null local value means nothing is stored under Debug, so the write did not go to both
    // places.
    EXPECT_TRUE(system->localPropertyValue(project, directory, debug).isNull());

    ProjectPropertyValue perConfiguration(general(ProjectSystem::ProjectType), debug, project);
    EXPECT_EQ(perConfiguration.configuration(), debug);
}

// For a string list the value shows the node's own part, so that saving an edited text does not
// copy inherited items down into the node. Other types show the text that is in effect, wherever
// it was found.
TEST_F(ProjectPropertyValueTest, ListValueShowsOnlyWhatIsStoredHere)
{
    PropertyClass *macros = general(ProjectSystem::Macros);
    ASSERT_EQ(macros->type(), PropertyClass::StringList);
    system->setPropertyValue(project, macros, common, QStringLiteral("A=1"));
    system->setPropertyValue(file, macros, debug, QStringLiteral("B=2"));

    ProjectPropertyValue onFile(macros, debug, file);
    EXPECT_EQ(onFile.value(), QStringLiteral("B=2"));
    // The system joins the parts from the outside in: A=1 from the project's Common comes before
    // B=2 from the file's Debug. The value above shows B=2 alone.
    EXPECT_EQ(system->propertyValue(file, macros, debug), QStringLiteral("A=1;B=2"));
    // The project has macros in Common but the file has none there, so the result is null and not
    // A=1.
    EXPECT_TRUE(ProjectPropertyValue(macros, common, file).value().isNull());

    PropertyClass *type = general(ProjectSystem::ProjectType);
    system->setPropertyValue(project, type, common, QStringLiteral("Library"));
    EXPECT_EQ(ProjectPropertyValue(type, debug, file).value(), QStringLiteral("Library")) << "others search upwards";
}

TEST_F(ProjectPropertyValueTest, InheritedUntilAnythingIsStoredHere)
{
    PropertyClass *type = general(ProjectSystem::ProjectType);
    ProjectPropertyValue value(type, debug, file);
    EXPECT_TRUE(value.isInherited()) << "no configuration element";
    // Storing another property creates the file's Debug configuration element. Its existence alone
    // must not end inheritance; the property itself has to be there.
    system->setPropertyValue(file, general(ProjectSystem::Macros), debug, QStringLiteral("X=1"));
    EXPECT_TRUE(value.isInherited()) << "a configuration element without the property";
    // Emptied here because the write to Macros above may have left an entry; the single entry
    // expected below then comes from setValue().
    system->clearPropertyChangeLog();
    value.setValue(QString());
    EXPECT_FALSE(value.isInherited()) << "an empty text is a value";
    EXPECT_EQ(system->propertyChangeLog().size(), 1) << "writes are recorded";
    EXPECT_EQ(value.description(), type->description());
}

// Paths are resolved against the project directory and may use macros, so a write to either must
// discard the resolved paths of the whole project, not just those below the node that was written
// to.
TEST_F(ProjectPropertyValueTest, DirectoryAndMacroWritesMakeTheProjectPathsStale)
{
    ProjectElement *folder = addNode(project, "folder", QStringLiteral("Src"));
    ProjectElement *inner = addFileNode(folder, QStringLiteral("inner.c"));
    const struct
    {
        const char *name;
        // A factory instead of a ready value, because each case needs one for the inner file, one
        // for the solution and one to clone.
        std::function<std::unique_ptr<PropertyValue>(ProjectElement *)> make;
    } cases[] = {
        {"project directory",
         [this](ProjectElement *node) {
             return std::make_unique<ProjectDirectoryProjectPropertyValue>(general(ProjectSystem::ProjectDirectory),
                                                                           common, node);
         }},
        {"project macros",
         [this](ProjectElement *node) {
             return std::make_unique<ProjectMacrosProjectPropertyValue>(general(ProjectSystem::Macros), common, node);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // path() resolves the file and keeps the result, which the assertion confirms. It has to
        // run again in each round, because the write in the round before made the paths stale.
        system->path(file, common);
        system->path(inner, common);
        ASSERT_TRUE(file->isResolved());
        QList<ProjectElement *> changed;
        const auto connection = QObject::connect(system.get(), &ProjectSystem::projectChanged,
                                                 [&changed](ProjectElement *node) { changed.append(node); });

        // The value object is a temporary that is gone after this statement; what it wrote stays
        // in the tree.
        c.make(inner)->setValue(QStringLiteral("x"));
        // This file is a sibling of the folder and not below the written node, so the reset must
        // have started from the enclosing project.
        EXPECT_FALSE(file->isResolved()) << "another file of the project";
        EXPECT_FALSE(inner->isResolved());
        // The signal comes from the parents of the written node, nearest first, and ends at the
        // project; the solution is not reported.
        EXPECT_EQ(changed, (QList<ProjectElement *>{folder, project}));

        changed.clear();
        // The files are stale already at this point, so only the absence of signals can show that
        // a write on the solution touches no project.
        std::unique_ptr<PropertyValue> onSolution = c.make(solution);
        onSolution->setValue(QStringLiteral("y"));
        EXPECT_TRUE(changed.isEmpty()) << "outside a project nothing is made stale";

        const std::unique_ptr<PropertyValue> original = c.make(inner);
        std::unique_ptr<PropertyValue> copy(original->clone());
        // typeid on a reference gives the type of the actual object, so this fails if clone()
        // falls back to a base class and loses the special write behaviour.
        const PropertyValue &made = *copy;
        const PropertyValue &source = *original;
        EXPECT_EQ(typeid(made), typeid(source));
        // The handler refers to a list local to this round, so it has to be disconnected before
        // the list goes out of scope.
        QObject::disconnect(connection);
    }
}

// Two values split the solution's configurations between them: those with hidden set to Yes belong
// to the private list, the others to the public one. Writing a list adds the names that are new
// and removes those that were dropped.
TEST_F(ProjectPropertyValueTest, ConfigurationListsOfTheSolution)
{
    system->addConfiguration(solution, QStringLiteral("Debug"));
    system->addConfiguration(solution, QStringLiteral("Release"));
    system->addConfiguration(solution, QStringLiteral("Secret"))->setProperty(QStringLiteral("hidden"), QStringLiteral("Yes"));
    int changes = 0;
    QObject::connect(system.get(), &ProjectSystem::configurationsChanged, [&changes, this](ProjectElement *node) {
        EXPECT_EQ(node, solution);
        ++changes;
    });

    // Both values are made for the file, yet what they read and write are the configurations of
    // the solution.
    PublicConfigurationsProjectPropertyValue publicList(general(ProjectSystem::PublicConfigurations), common, file);
    PrivateConfigurationsProjectPropertyValue privateList(general(ProjectSystem::PrivateConfigurations), common, file);
    EXPECT_EQ(publicList.value(), QStringLiteral("Debug;Release"));
    EXPECT_EQ(privateList.value(), QStringLiteral("Secret"));

    // From Debug and Release, this text removes Release, creates Test and skips the empty part.
    // The private Secret is not named here and survives, since a write affects its own list.
    publicList.setValue(QStringLiteral("Debug;;Test"));
    EXPECT_EQ(publicList.value(), QStringLiteral("Debug;Test"));
    EXPECT_EQ(system->findConfiguration(solution, QStringLiteral("Release")), nullptr);
    // One removal and one addition are announced together, so listeners update once per write.
    EXPECT_EQ(changes, 1);

    privateList.setValue(QStringLiteral("Secret;Hidden"));
    // Names are read back in sorted order, not in the order written.
    EXPECT_EQ(privateList.value(), QStringLiteral("Hidden;Secret"));
    EXPECT_EQ(system->findConfiguration(solution, QStringLiteral("Hidden"))->property(QStringLiteral("hidden")),
              QStringLiteral("Yes"));

    // A name of the other list moves over instead of getting a twin.
    publicList.setValue(QStringLiteral("Debug;Test;Secret"));
    EXPECT_EQ(publicList.value(), QStringLiteral("Debug;Secret;Test"));
    EXPECT_EQ(privateList.value(), QStringLiteral("Hidden"));
    // Children are counted directly, because a lookup by name returns a single element and would
    // hide a duplicate.
    int secrets = 0;
    for (const ProjectElement *child = solution->firstChildElement(); child; child = child->nextSiblingElement())
        secrets += child->isConfiguration() && child->name() == QLatin1String("Secret");
    EXPECT_EQ(secrets, 1);
}

TEST_F(ProjectPropertyValueTest, InheritedConfigurationsAreTheSolutionsTable)
{
    system->addConfiguration(solution, QStringLiteral("Debug"));
    system->addConfiguration(solution, QStringLiteral("Release"));
    InheritedConfigurationsProjectPropertyValue value(general(ProjectSystem::InheritedConfigurations),
                                                      QStringLiteral("Release"), file);
    EXPECT_TRUE(value.value().isEmpty());
    // Written through a value made for the file, but stored on the solution's Release
    // configuration. A file reading its inherited configurations gets the same list.
    value.setValue(QStringLiteral("Debug;Common"));
    EXPECT_EQ(system->findConfiguration(solution, QStringLiteral("Release"))
                  ->property(QStringLiteral("inherited_configurations")),
              QStringLiteral("Debug;Common"));
    EXPECT_EQ(value.value(), QStringLiteral("Debug;Common"));
    EXPECT_EQ(system->inheritedConfigurations(file, QStringLiteral("Release")), (QStringList{"Debug", "Common"}));
}

// Inheritance is judged per configuration: a Debug value counts as inherited although the text it
// shows comes from the same node's Common. Setting Debug later hides that text for Debug and
// leaves Common as it was.
TEST_F(ProjectPropertyValueTest, CommonValueLeavesOtherConfigurationsInherited)
{
    PropertyClass *type = general(ProjectSystem::ProjectType);
    ASSERT_TRUE(type->isPerConfiguration());
    ProjectPropertyValue inDebug(type, debug, project);
    ProjectPropertyValue inCommon(type, common, project);
    inCommon.setValue(QStringLiteral("Library"));
    EXPECT_FALSE(inCommon.isInherited());
    EXPECT_TRUE(inDebug.isInherited()) << "set in Common, not in Debug";
    EXPECT_EQ(inDebug.value(), QStringLiteral("Library")) << "but it reads through Common";
    inDebug.setValue(QStringLiteral("Executable"));
    EXPECT_FALSE(inDebug.isInherited());
    EXPECT_EQ(inCommon.value(), QStringLiteral("Library"));
}

// A list that does not own its values still has to delete these, because they are made for one
// list and nobody else holds them. deleteWithList() is how a value tells the list so.
TEST_F(ProjectPropertyValueTest, ListsDeleteProjectValuesWhetherOwningOrNot)
{
    // A value left behind would show as a leak under the sanitizer.
    for (bool owning : {true, false}) {
        SCOPED_TRACE(owning);
        PropertyValueList list(owning);
        auto *value = new ProjectPropertyValue(general(ProjectSystem::ProjectType), debug, file);
        EXPECT_TRUE(value->deleteWithList());
        list.append(value);
        list.append(new InheritedConfigurationsProjectPropertyValue(general(ProjectSystem::InheritedConfigurations),
                                                                    debug, file));
    }
}

TEST_F(ProjectPropertyValueTest, InheritedListIsStoredAsOneItem)
{
    system->addConfiguration(solution, QStringLiteral("Release"));
    InheritedConfigurationsProjectPropertyValue value(general(ProjectSystem::InheritedConfigurations),
                                                      QStringLiteral("Release"), project);
    // The text goes in whole, separator included, and is split when the list is asked for. Neither
    // a nor b exists as a configuration here, so the names are not checked against the solution.
    value.setValue(QStringLiteral("a;b"));
    EXPECT_EQ(system->findConfiguration(solution, QStringLiteral("Release"))
                  ->property(QStringLiteral("inherited_configurations")),
              QStringLiteral("a;b"));
    EXPECT_EQ(value.value(), QStringLiteral("a;b"));
    EXPECT_EQ(system->inheritedConfigurations(project, QStringLiteral("Release")), (QStringList{"a", "b"}));
}

} // namespace
