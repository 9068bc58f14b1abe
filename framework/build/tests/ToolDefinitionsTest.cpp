// Tool definition files, the property pages built on them, and property-group defines.
#include "BuildTestFixture.h"

#include "project/StandardProjectSystem.h"
#include "properties/PropertyClass.h"

#include <QFile>

namespace {

const QString debug = QStringLiteral("Debug");

// tool_fpu belongs to two tools at once, tool_cpu has an option prefix that existing options can
// be matched against, and tool_none names a tool outside the three lists the tests query. The
// default elements cover a known property, an unknown one and one with no default attribute.
constexpr const char *toolsXml = R"xml(<!DOCTYPE Tool_Definitions>
<tools>
  <property name="tool_fpu" type="Enumeration" tool="assembler;compiler" short="FPU"
            enumeration="None;Single (mfpu=single)"/>
  <property name="tool_cpu" type="Enumeration" tool="compiler" enumeration="rv32i;rv32imc"
            values="rv32i;rv32imc" option2="-march="/>
  <property name="tool_gc" type="Boolean" tool="linker" specialvalue="Wl,"/>
  <property name="tool_none" type="String" tool="debugger"/>
  <default name="c_preprocessor_definitions" default="FROM_TOOLS"/>
  <default name="no_such_property" default="x"/>
  <default name="build_quietly"/>
</tools>
)xml";

class ToolDefinitionsTest : public BuildTestFixture
{
protected:
    // Keeps the order of the list, so comparisons of the result check positions too.
    QStringList names(const QList<PropertyClass *> &list) const
    {
        QStringList result;
        for (const PropertyClass *propertyClass : list)
            result.append(propertyClass->name());
        return result;
    }

    // The file must be on disk before the first query for tool properties, because a file already
    // read is not read again under the same name.
    ProjectElement *projectWithTools()
    {
        writeFile(QStringLiteral("tools.xml"), toolsXml);
        ProjectElement *app = addProject(QStringLiteral("App"));
        set(app, QStringLiteral("build_generic_options_file_name"), path(QStringLiteral("tools.xml")));
        return app;
    }
};

} // namespace

TEST_F(ToolDefinitionsTest, ToolPropertiesJoinThePagesAndStepSetsOfTheirTools)
{
    ProjectElement *app = projectWithTools();
    ProjectElement *file = addFile(app, QStringLiteral("main.c"));
    QList<PropertyClass *> assembler;
    QList<PropertyClass *> compiler;
    QList<PropertyClass *> linker;
    system->addAssemblerToolPropertyClasses(file, debug, assembler);
    system->addCompilerToolPropertyClasses(file, debug, compiler);
    system->addLinkerToolPropertyClasses(file, debug, linker);
    EXPECT_EQ(names(assembler), QStringList{QStringLiteral("tool_fpu")});
    EXPECT_EQ(names(compiler), (QStringList{QStringLiteral("tool_fpu"), QStringLiteral("tool_cpu")}));
    EXPECT_EQ(names(linker), QStringList{QStringLiteral("tool_gc")});

    PropertyClass *fpu = system->findPropertyClass(QStringLiteral("tool_fpu"));
    ASSERT_NE(fpu, nullptr);
    // The compiler, named last, sets the page (in the name the property system gives it).
    PropertyClass compilerPage(QStringLiteral("x"), PropertyClass::String, QString(), QString(), QString(), QString(),
                               QString(), 0);
    // setPage runs on a scratch object so that both sides of the comparison hold the stored form
    // of the name. Trying Assembler next shows that the tool named first did not win.
    compilerPage.setPage(QStringLiteral("C/C++"));
    EXPECT_EQ(fpu->page(), compilerPage.page());
    compilerPage.setPage(QStringLiteral("Assembler"));
    EXPECT_NE(fpu->page(), compilerPage.page());
    for (int kind : {2, 3, 4})
        EXPECT_TRUE(system->isStepPropertyClass(kind, fpu)) << kind;
    // 7 is the kind the link checks use, and tool_fpu does not list the linker.
    EXPECT_FALSE(system->isStepPropertyClass(7, fpu));
    PropertyClass *orphan = system->findPropertyClass(QStringLiteral("tool_none"));
    ASSERT_NE(orphan, nullptr);
    EXPECT_TRUE(orphan->page().isEmpty());
    // A default element replaces the default of an existing property; without the file this one is
    // empty, as the next test shows.
    EXPECT_EQ(system->findPropertyClass(QStringLiteral("c_preprocessor_definitions"))->defaultValue(),
              QStringLiteral("FROM_TOOLS"));

    QList<PropertyClass *> page;
    standardProjectSystem->addCommonCompilePropertyClasses(file, debug, page);
    // Only the two ends are compared, which leaves the properties between them open. mid(size - 3)
    // takes the last standard property and the two compiler properties that must follow it.
    EXPECT_EQ(names(page).first(), QStringLiteral("c_preprocessor_definitions"));
    EXPECT_EQ(names(page).mid(page.size() - 3),
              (QStringList{QStringLiteral("build_dependency_file_name"), QStringLiteral("tool_fpu"), QStringLiteral("tool_cpu")}));
    QList<PropertyClass *> executable;
    standardProjectSystem->addProjectPropertyClasses(app, debug, executable, QStringLiteral("Executable"));
    EXPECT_TRUE(executable.contains(system->findPropertyClass(QStringLiteral("tool_gc"))));
    EXPECT_EQ(names(executable).first(), QStringLiteral("build_toolchain_directory"));
    QList<PropertyClass *> staging;
    standardProjectSystem->addProjectPropertyClasses(app, debug, staging, QStringLiteral("Staging"));
    // Compared in full: a staging project gets no tool property, unlike the executable above.
    EXPECT_EQ(names(staging), (QStringList{QStringLiteral("build_output_directory"), QStringLiteral("stage_post_build_command"),
                                           QStringLiteral("stage_post_build_command_wd"), QStringLiteral("stage_command"),
                                           QStringLiteral("stage_command_wd"), QStringLiteral("stage_output_filepath"),
                                           QStringLiteral("stage_set_readonly")}));
}

TEST_F(ToolDefinitionsTest, FileIsReadOnceAndForgottenWhenAnotherIsNamed)
{
    ProjectElement *app = projectWithTools();
    QList<PropertyClass *> list;
    system->addCompilerToolPropertyClasses(app, debug, list);
    // tool_fpu and tool_cpu. The query before this has read the file, so the edit that follows
    // comes too late to be seen.
    ASSERT_EQ(list.size(), 2);
    // Edited on disk but named the same: not read again.
    writeFile(QStringLiteral("tools.xml"), "<tools/>");
    list.clear();
    system->addCompilerToolPropertyClasses(app, debug, list);
    EXPECT_EQ(list.size(), 2);

    set(app, QStringLiteral("build_generic_options_file_name"), path(QStringLiteral("missing.xml")));
    // Naming another file drops the old definitions even when the new file is missing: the list
    // comes back empty, the classes can't be found by name and the changed default reverts.
    list.clear();
    system->addCompilerToolPropertyClasses(app, debug, list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(system->findPropertyClass(QStringLiteral("tool_fpu")), nullptr);
    EXPECT_EQ(system->findPropertyClass(QStringLiteral("c_preprocessor_definitions"))->defaultValue(), QString());
    // The count covers the four property elements, tool_none included; the default elements make
    // no class of their own.
    EXPECT_EQ(standardProjectSystem->retiredToolPropertyClasses().size(), 4);
    system->closeSolution();
    EXPECT_TRUE(standardProjectSystem->toolDefinitionFile().isEmpty());
}

TEST_F(ToolDefinitionsTest, OptionsTheToolPropertiesMapAreMovedOutOfTheAdditionalOptions)
{
    writeFile(QStringLiteral("tools.xml"), toolsXml);
    ProjectElement *app = addProject(QStringLiteral("App"));
    set(app, QStringLiteral("c_additional_options"), QStringLiteral("-Wall;-march=rv32imc;-g"), debug);
    set(app, QStringLiteral("asm_additional_options"), QStringLiteral("-x"), debug);
    set(app, QStringLiteral("build_generic_options_file_name"), path(QStringLiteral("tools.xml")));
    // The options are set before this call because loading is what matches them against the tool
    // properties.
    system->loadToolDefinitions(app, debug);
    // Finds the class anew at each call, since tool_cpu exists only once the definitions are
    // loaded.
    auto local = [&](const char *name) {
        return system->localPropertyValue(app, system->findPropertyClass(QString::fromLatin1(name)), debug);
    };
    // -march=rv32imc is the option2 prefix followed by a listed value, so tool_cpu becomes rv32imc
    // and the word leaves the list. The rest keeps its order, and the backup holds the list as it
    // was.
    EXPECT_EQ(local("tool_cpu"), QStringLiteral("rv32imc"));
    EXPECT_EQ(local("c_additional_options"), QStringLiteral("-Wall;-g"));
    EXPECT_EQ(local("c_additional_options_backup"), QStringLiteral("-Wall;-march=rv32imc;-g"));
    // -x matches no tool property, so this list stays as it is and no backup is made.
    EXPECT_EQ(local("asm_additional_options"), QStringLiteral("-x"));
    EXPECT_TRUE(local("asm_additional_options_backup").isEmpty());

    // The moved option comes back on the command line from the tool property.
    QList<PropertyClass *> tools;
    system->addCompilerToolPropertyClasses(app, debug, tools);
    QStringList words;
    // tool_fpu is in the list too but has no value, so it adds no word.
    system->appendToolOptions(tools, app, debug, words);
    EXPECT_EQ(words, QStringList{QStringLiteral("-march=rv32imc")});
}

TEST_F(ToolDefinitionsTest, PropertyGroupDefinesStartWithTheTargetProcessor)
{
    // Neither group has a selection, so the default attributes choose RV32 and Eval. EVAL_BOARD
    // has no value and must give a define without an equals sign.
    writeFile(QStringLiteral("App/groups.xml"), R"xml(<!DOCTYPE Property_Groups>
<propertyGroups>
  <group name="Target" default="RV32">
    <groupEntry name="RV32"><cdefine name="CORE" value="rv32"/></groupEntry>
  </group>
  <group name="Board" default="Eval">
    <groupEntry name="Eval"><cdefine name="EVAL_BOARD"/><library name="libeval.a"/></groupEntry>
  </group>
</propertyGroups>
)xml");
    ProjectElement *app = addProject(QStringLiteral("App"));
    set(app, QStringLiteral("property_groups_file_path"), path(QStringLiteral("App/groups.xml")));
    QStringList defines;
    system->appendPropertyGroupDefines(app, debug, defines, true);
    EXPECT_EQ(defines, (QStringList{QStringLiteral("-D__TARGET_PROCESSOR=RV32"), QStringLiteral("-DCORE=rv32"),
                                    QStringLiteral("-DEVAL_BOARD")}));
    // Cleared between calls because the function appends to what the list already holds.
    defines.clear();
    system->appendPropertyGroupDefines(app, debug, defines, false);
    EXPECT_EQ(defines.size(), 2);
    EXPECT_EQ(system->additionalLinkInputs(app, debug), QStringList{QStringLiteral("libeval.a")});

    // Flattening empties the file path in Common, so no group is left to supply a define, not even
    // the target processor with the last argument true.
    system->flattenPropertyGroups(app);
    EXPECT_TRUE(system->localPropertyValue(app, system->generalProperty(ProjectSystem::PropertyGroupsFilePath),
                                           QStringLiteral("Common"))
                    .isEmpty());
    defines.clear();
    system->appendPropertyGroupDefines(app, debug, defines, true);
    EXPECT_TRUE(defines.isEmpty());
}
