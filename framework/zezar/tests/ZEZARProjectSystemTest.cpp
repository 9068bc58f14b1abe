/*
 * Creates a ZEZAR project in a temporary folder and checks what its properties turn into: build
 * macros, parser arguments, Clang features, linker symbols and driver options. Tests set values on
 * the project in the "Common" configuration and then query the project system for that same
 * configuration. The property class list and the current project system are globals, so the
 * fixture installs them before each test and clears them afterwards.
 */
#include "project/ProjectElement.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "testsupport/QStringPrinter.h"
#include "zezar/ZEZARProjectSystem.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ZEZARProjectSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global list is in place before the project system is constructed and is cleared only
        // after that system is destroyed.
        PropertyClassList::setGlobal(&classes);
        system = std::make_unique<ZEZARProjectSystem>(QString(), QStringList(), false, false);
        projectSystem = system.get();
        solution = system->newSolution("s", folder.path(), true);
        project = system->createProject(solution, "app", folder.path(), "Executable");
    }

    void TearDown() override
    {
        // Cleared before the object goes, so the global never points at a destroyed project
        // system.
        projectSystem = nullptr;
        system.reset();
        PropertyClassList::setGlobal(nullptr);
    }

    // Sets a property on the project itself. The name must be a registered one, since
    // findPropertyClass returns null for others.
    void set(const char *name, const char *value)
    {
        system->setPropertyValue(project, system->findPropertyClass(name), "Common", value);
    }

    QTemporaryDir folder;
    PropertyClassList classes;
    std::unique_ptr<ZEZARProjectSystem> system;
    ProjectElement *solution = nullptr;
    ProjectElement *project = nullptr;
};

TEST_F(ZEZARProjectSystemTest, ToolchainMacrosTable)
{
    struct Case
    {
        const char *architecture;
        const char *abi;
        const char *library;
        const char *libExt;
        const char *abiMacro;
    };
    // LibExt is an underscore and the architecture, then _f or _d for a hardware float ABI, then
    // _small for the Small library. For example, rv32imafc with ilp32f and Small gives
    // _rv32imafc_f_small. An ABI of None on rv32ima resolves to ilp32, and the integer ABIs add no
    // suffix.
    const Case cases[] = {
        {"rv32ima", "None", "Fast", "_rv32ima", "ilp32"},
        {"rv32imafc", "ilp32f", "Small", "_rv32imafc_f_small", "ilp32f"},
        {"rv32gc", "ilp32d", "Fast", "_rv32gc_d", "ilp32d"},
        {"rv32emac", "ilp32e", "Fast", "_rv32emac", "ilp32e"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.libExt);
        set("rv_architecture", testCase.architecture);
        set("rv_abi", testCase.abi);
        set("rv_library_optimization", testCase.library);
        // A new map for each case, so a macro left from the one before cannot satisfy a check.
        BuildMacroMap map;
        system->addTargetMacros(project, "Common", map);
        EXPECT_EQ(map.value("GCCTarget"), "zezar32-none-elf");
        EXPECT_EQ(map.value("LibExt"), testCase.libExt);
        EXPECT_EQ(map.value("Arch"), testCase.architecture);
        EXPECT_EQ(map.value("ABI"), testCase.abiMacro);
    }
}

TEST_F(ZEZARProjectSystemTest, DefaultsAndWithdrawnProperties)
{
    EXPECT_EQ(system->platformName(), "ZEZAR");
    EXPECT_EQ(system->findPropertyClass("gcc_entry_point")->defaultValue(), "_start");
    EXPECT_EQ(system->findPropertyClass("gcc_omit_frame_pointer")->defaultValue(), "Yes");
    // These must not exist at all: the lookup has to return null, not a class with an empty
    // default.
    for (const char *name : {"arm_assembler_variant", "arm_compiler_variant", "double_is_float", "clang_merge_globals"})
        EXPECT_EQ(system->findPropertyClass(name), nullptr) << name;
    EXPECT_EQ(system->executableFileExtension(), ".elf");
    // The default keeps its macros unexpanded; GCCTarget is among those that addTargetMacros
    // supplies.
    EXPECT_EQ(system->generalProperty(ProjectSystem::BuildToolchainDirectory)->defaultValue(),
              "$(AtriumDir)/gcc/$(GCCTarget)/bin");
}

TEST_F(ZEZARProjectSystemTest, ParserArgumentsCarryTheFloatAbi)
{
    // The ABI is set on the project but the arguments are asked for the file, so the value has to
    // reach the file by inheritance.
    auto *file = new ProjectElement(QStringLiteral("file"));
    system->appendChild(project, file);
    system->setFileNameProperty(file, "main.c", true);
    // None and ilp32e both count as soft float; only the f and d ABIs select a hardware macro.
    const std::pair<const char *, const char *> cases[] = {
        {"ilp32f", "-D__zezar_float_abi_single"}, {"ilp32d", "-D__zezar_float_abi_double"},
        {"ilp32e", "-D__zezar_float_abi_soft"}, {"None", "-D__zezar_float_abi_soft"}};
    for (const auto &[abi, macro] : cases) {
        set("rv_abi", abi);
        const QStringList arguments = system->parserArguments(file, "Common");
        EXPECT_EQ(arguments.first(), "-nostdinc");
        // Only the first argument and the last two are fixed, so what lies between them may change
        // without breaking this test.
        EXPECT_EQ(arguments.mid(arguments.size() - 2), (QStringList{"-D__zezar_xlen=32", macro})) << abi;
    }
}

TEST_F(ZEZARProjectSystemTest, ClangTargetFeaturesTable)
{
    struct Case
    {
        const char *architecture;
        const char *abi;
        bool supported;
        const char *features;
    };
    // The g in rv32gc expands to m, a, f and d, and the features come out in that order with c
    // last. Rejected are a float ABI wider than the registers (ilp32d on rv32imaf), the e base and
    // 64-bit architectures. No architecture at all is accepted and adds no features.
    const Case cases[] = {
        {"rv32ima", "ilp32", true, "+m +a"},   {"rv32imac", "None", true, "+m +a +c"},
        {"rv32gc", "ilp32d", true, "+m +a +f +d +c"}, {"rv32imaf", "ilp32d", false, ""},
        {"rv32emac", "ilp32e", false, ""},    {"rv64gc", "ilp32", false, ""},
        {"None", "None", true, ""},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.architecture);
        QStringList features;
        EXPECT_EQ(ZEZARProjectSystem::clangTargetFeatures(testCase.architecture, testCase.abi, features),
                  testCase.supported);
        // The feature list is compared only for supported targets; its content after a refusal is
        // left open.
        if (testCase.supported) {
            EXPECT_EQ(features.join(' '), testCase.features);
        }
    }
}

TEST_F(ZEZARProjectSystemTest, LinkerSymbolsAndDriverOptionsWriteEmptySizesAsZero)
{
    set("heap_size", "");
    set("stack_size", "4096");
    // The empty heap size has to become 0, because a definition with nothing after the equals sign
    // has no value to use. The order of the list is checked too, stack before heap.
    EXPECT_EQ(system->linkerSymbolDefinitions(project, "Common"),
              (QStringList{"__STACKSIZE__=4096", "__HEAPSIZE__=0"}));
    QStringList macros;
    system->targetMacroArguments(project, "Common", macros);
    // Only the heap size is passed on as a macro here; the stack size of 4096 does not appear.
    EXPECT_EQ(macros, (QStringList{"-D__AMB_ZEZAR", "-D__HEAP_SIZE__=0"}));
}

} // namespace
