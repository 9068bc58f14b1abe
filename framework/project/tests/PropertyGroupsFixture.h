/*
 * Gives tests a project with a real property group file and the property classes its items refer
 * to. SetUp registers the classes first, then adds the configurations with their inheritance, and
 * last writes the file and the project that names it. groupFile() and group() ask the project
 * system on each call instead of keeping a pointer, so they follow a test that changes the path
 * property later. The fixture owns the registered classes while the system keeps raw pointers to
 * them, which fixes the order in TearDown.
 */
#pragma once

#include "ProjectTreeFixture.h"

#include "project/PropertyValueGroupFile.h"
#include "project/PropertyValueGroupFileRegistry.h"
#include "properties/PropertyValueGroupClass.h"

#include <vector>

// A project whose property_groups_file_path names a real propertyGroups.xml, in a solution
// with the configurations Debug, Release and "Debug Child" (which inherits Debug).
class PropertyGroupsTest : public ProjectTreeTest
{
protected:
    // The items cover one rule after another: configuration and property conditions, an unknown
    // property, missing values, an unknown folder and an element that is no group. Board's default
    // None names no entry, so that group starts with a choice but without items.
    static constexpr const char *groupsXml = R"(<!DOCTYPE Property_Groups>
<propertyGroups>
  <group name="LibVariant" short="Library Variant" long="The variant." group="Library" default="Small">
    <groupEntry name="Small">
      <cdefine name="SMALL"/>
      <cdefine name="LEVEL" value="1"/>
      <cdefine name="DEBUG_ONLY" configuration="Debug"/>
      <cdefine name="COMMON_ONLY" configuration="Common"/>
      <cdefine name="WHEN_X" property="opt_x" property_value="Yes"/>
      <cdefine name="WHEN_UNKNOWN" property="no_such_property" property_value=""/>
      <!-- a comment between items -->
      <macro name="VariantDir" value="small"/>
      <macro name="Empty"/>
      <cinclude value="$(ProjectDir)/inc"/>
      <cinclude/>
      <library name="libsmall.a" configuration="Release"/>
      <package name="SmallPkg"/>
    </groupEntry>
    <groupEntry name="Large" family="Big">
      <property name="opt_x" configuration="Debug" value="Yes"/>
      <property name="opt_y" value="2"/>
      <property name="no_such_property" value="1"/>
      <file name="startup" file_name="large_startup.s" folder="System Files"/>
      <file name="vectors" file_name="vectors_large.s" folder="System Files"/>
      <file name="ignored" file_name="x.s" folder="No Such Folder"/>
      <package name="LargePkg"/>
    </groupEntry>
  </group>
  <notAGroup name="x"/>
  <group name="Board" default="None">
    <groupEntry name="Eval"><macro name="BoardName" value="eval" configuration="Release"/></groupEntry>
  </group>
</propertyGroups>
)";

    void SetUp() override
    {
        ProjectTreeTest::SetUp();
        // These classes receive cdefine, cinclude and library items when a group is flattened into
        // plain properties.
        for (const char *name : {"c_preprocessor_definitions", "c_user_include_directories", "linker_additional_files"})
            registerClass(name, PropertyClass::StringList, QString());
        registerClass("opt_x", PropertyClass::String, QStringLiteral("No"));
        registerClass("opt_y", PropertyClass::String, QStringLiteral("0"));

        for (const char *name : {"Debug", "Release", "Debug Child"})
            system->addConfiguration(solution, QString::fromLatin1(name));
        system->findConfiguration(solution, QStringLiteral("Debug Child"))
            ->setProperty(QStringLiteral("inherited_configurations"), QStringLiteral("Debug"));
        // Runs after the property is set, because the inheritance is given there by name.
        system->updateInheritedConfigurations(solution);

        writeFile(QStringLiteral("propertyGroups.xml"), groupsXml);
        project = addProject(QStringLiteral("App"));
        setCommon(project, QStringLiteral("property_groups_file_path"), path(QStringLiteral("propertyGroups.xml")));
    }

    void TearDown() override
    {
        // The project system goes before the classes it still lists.
        ProjectTreeTest::TearDown();
        classes.clear();
    }

    void registerClass(const char *name, int type, const QString &defaultValue)
    {
        // The vector may move its unique_ptrs when it grows, but the PropertyClass objects stay
        // where they are, so the pointers given to the system remain valid.
        classes.push_back(std::make_unique<PropertyClass>(QString::fromLatin1(name), type, QStringLiteral("Test"),
                                                          QStringLiteral("Test Options"), QString::fromLatin1(name),
                                                          QString(), defaultValue, 0));
        system->registerPropertyClass(classes.back().get());
    }

    PropertyValueGroupFile *groupFile() { return system->propertyGroupFile(project, QStringLiteral("Common")); }

    // Returns null both when there is no group file and when the file has no such group.
    PropertyValueGroupClass *group(const char *name)
    {
        PropertyValueGroupFile *file = groupFile();
        return file ? file->findGroup(QString::fromLatin1(name)) : nullptr;
    }

    std::vector<std::unique_ptr<PropertyClass>> classes;
    ProjectElement *project = nullptr;
};
