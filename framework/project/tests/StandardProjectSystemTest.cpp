/*
 * Checks the property catalogue that StandardProjectSystem builds: which classes exist, their
 * keys, texts, defaults and display order, and the step kinds they belong to. Each test gets a
 * fresh system from the fixture and queries it by key, enumerator or step kind; tests that need
 * other constructor arguments or an early destruction reset it themselves. Later tests cover the
 * external command macros, the ordered class lists and the tool classes that are retired when a
 * solution closes. Counts and keys are written out literally, so a catalogue change usually
 * touches several tables.
 */
#include "project/StandardProjectSystem.h"

#include "base/ProductIdentity.h"
#include "properties/MacroPropertyClass.h"
#include "properties/PropertyClass.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using SP = StandardProjectSystem;

// The order matters: the load file type enumerations are expected to list Detect followed by these
// names as they stand, and the descriptions join them in the same order.
const QStringList ideLoadFileTypes = {QStringLiteral("elf"), QStringLiteral("bin"), QStringLiteral("ihex"),
                                      QStringLiteral("hex"), QStringLiteral("tihex"), QStringLiteral("srec")};

// Gives the two overridden functions inert bodies, so what the tests observe comes from
// StandardProjectSystem itself and not from a particular target.
class TestStandardProjectSystem : public StandardProjectSystem
{
public:
    // The defaults let most tests build the system without arguments. The generic options text
    // becomes the default value of build_generic_options_file_name, so leaving it out gives that
    // class a null default.
    explicit TestStandardProjectSystem(const QStringList &loadFileTypes = ideLoadFileTypes,
                                       const QString &genericOptions = QString())
        : StandardProjectSystem(QStringLiteral("templates.xml"), loadFileTypes, genericOptions)
    {
    }

    QString fileType(ProjectElement *, const QString &) override { return QString(); }
    void addTargetMacros(const ProjectElement *, const QString &, BuildMacroMap &) override {}
};

// Keeps the order and any duplicates of the list, so comparing the result also catches a class
// that was appended twice or in the wrong place.
QStringList names(const QList<PropertyClass *> &list)
{
    QStringList result;
    for (const PropertyClass *propertyClass : list)
        result.append(propertyClass->name());
    return result;
}

// Empty parts are dropped, so a trailing space in a key list adds no empty key.
QStringList split(const char *list)
{
    return QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class StandardProjectSystemTest : public ::testing::Test
{
public:
    // Goes through the registry, so it returns null for an unknown key and also for a class that
    // has been unregistered. Tests rely on that null to prove that a class is gone.
    PropertyClass *find(const char *name) const { return system->findPropertyClass(QString::fromUtf8(name)); }

    // Googletest builds a new fixture for each test, so changes made to the registry, the
    // step-kind sets or default values don't leak into the next test.
    std::unique_ptr<TestStandardProjectSystem> system = std::make_unique<TestStandardProjectSystem>();
};

// --- Kinds ---

TEST_F(StandardProjectSystemTest, ProjectAndFileKindsBecomeTheTypeEnumerations)
{
    // Split at a bar because several names contain spaces, such as Object file. The order is part
    // of the check, as these lists become the values of an enumeration.
    const QStringList projectKinds = QStringLiteral("Executable|Library|Object file|Staging|Combining|"
                                                    "Externally Built Executable|Externally Built Library|"
                                                    "Externally Built Object file")
                                         .split(QLatin1Char('|'));
    // The last three names also occur among the project kinds; the two lists are separate, so the
    // same name can have a different position in each.
    const QStringList fileKinds = QStringLiteral("C|C++|Assembly|Section Placement|Memory Map|Register Definitions|"
                                                 "Threads Script|Target Script|Reset Script|Linker Script|"
                                                 "Executable|Library|Object file")
                                      .split(QLatin1Char('|'));
    EXPECT_EQ(SP::projectKindNames(), projectKinds);
    EXPECT_EQ(SP::fileKindNames(), fileKinds);
    EXPECT_EQ(system->generalProperty(ProjectSystem::ProjectType)->enumerates(), projectKinds);
    // The file type property puts Default in front of the kinds, so each kind sits one place later
    // than in fileKindNames: C is at 0 there and at 1 here.
    EXPECT_EQ(system->generalProperty(ProjectSystem::FileTypeProperty)->enumerates(),
              QStringList{QStringLiteral("Default")} + fileKinds);
}

// The global pointer is set by the constructor and cleared by the destructor, so code that uses it
// must run while a system exists.
TEST_F(StandardProjectSystemTest, ConstructorPublishesTheObjectAndDestructorWithdrawsIt)
{
    EXPECT_EQ(standardProjectSystem, system.get());
    // Destroys the system early. The fixture then holds a null pointer, which it can destroy
    // without further steps.
    system.reset();
    EXPECT_EQ(standardProjectSystem, nullptr);
}

// --- Catalogue counts and registration ---

TEST_F(StandardProjectSystemTest, CatalogueMakesEveryClassOnceAndRegistersIt)
{
    // Two sets, since there are two ways to get it wrong: one object returned for two enumerators
    // shrinks the first, one key used for two objects shrinks the second.
    QSet<const PropertyClass *> classes;
    QSet<QString> keys;
    // The enumerators are used as consecutive indexes from zero up to the count, so a gap in the
    // enumeration would show up as a null class.
    for (int which = 0; which < SP::StandardPropertyCount; ++which) {
        const PropertyClass *propertyClass = system->standardProperty(SP::StandardProperty(which));
        // Must abort and not just fail, because the next lines dereference the pointer.
        ASSERT_NE(propertyClass, nullptr) << which;
        classes.insert(propertyClass);
        keys.insert(propertyClass->name());
        // The lookup by key has to return this very object. A different one would mean that
        // another class was registered under the same key.
        EXPECT_EQ(system->findPropertyClass(propertyClass->name()), propertyClass) << which;
        EXPECT_FALSE(propertyClass->isReadOnly()) << which;
        EXPECT_TRUE(propertyClass->isPerConfiguration()) << which;
    }
    // The three blocks add up to 50 + 32 + 37 = 119 distinct classes.
    EXPECT_EQ(classes.size(), 50 + 32 + 37);
    EXPECT_EQ(keys.size(), 50 + 32 + 37);
    // The 54 general classes the base registers stay; no standard key replaces one of them.
    EXPECT_EQ(system->registry().size(), 54 + 50 + 32 + 37);
    // The count itself is one past the last class and yields null instead of reading beyond the
    // end.
    EXPECT_EQ(system->standardProperty(SP::StandardPropertyCount), nullptr);
}

// Checks the size of each block separately, because a class moved from one block to another would
// leave the total of 119 unchanged.
TEST_F(StandardProjectSystemTest, CatalogueBlocksHaveTheirCounts)
{
    // The compiler, assembler and linker block ends with the scanf classes; after it the
    // build-step block and the debugging block are interleaved.
    EXPECT_EQ(SP::LinkerScanfCharacterGroupMatchingEnabled + 1, 50);
    int debugging = 0;
    int buildSteps = 0;
    int numbered = 0;
    // Starts right behind the first block, at index 50, and so walks the remaining 69 classes.
    for (int which = SP::LinkerScanfCharacterGroupMatchingEnabled + 1; which < SP::StandardPropertyCount; ++which) {
        const PropertyClass *propertyClass = system->standardProperty(SP::StandardProperty(which));
        // As the two blocks are interleaved, the index can't tell them apart; the page can.
        if (propertyClass->page() == QLatin1String("Debug")) {
            ++debugging;
            // Only the numbered classes have a title that ends in a square bracket, such as
            // Additional Load File Type[2].
            numbered += propertyClass->title().endsWith(QLatin1Char(']')) ? 1 : 0;
        } else {
            ++buildSteps;
        }
    }
    EXPECT_EQ(buildSteps, 32);
    EXPECT_EQ(debugging, 37);
    // Five families of numbered classes with four instances each give 20; the other 17 debugging
    // classes exist once.
    EXPECT_EQ(numbered, 20);
}

// --- Step-kind sets ---

TEST_F(StandardProjectSystemTest, StepKindSetsHoldExactlyTheirClasses)
{
    // Key groups that several step kinds have in common. Each group ends with a space because the
    // texts are simply joined; without it the last key of one group and the first of the next
    // would fuse into one unknown key.
    const char *const base = "build_toolchain_directory build_quietly build_debug_information "
                             "build_treat_warnings_as_errors build_suppress_warnings ";
    const char *const preprocessor = "c_undefine_all_preprocessor_definitions c_preprocessor_definitions "
                                     "c_preprocessor_undefinitions c_ignore_includes c_system_include_directories "
                                     "c_user_include_directories ";
    const char *const sections = "default_code_section default_data_section default_zeroed_section "
                                 "default_const_section default_vector_section default_isr_section ";
    const char *const compileSteps = "compile_pre_build_command compile_pre_build_command_output_file_name "
                                     "compile_pre_build_command_wd compile_post_build_command "
                                     "compile_post_build_command_wd ";
    // One row per step kind from 0 to 10. Kinds 2, 3 and 4 share the 22 keys of the four groups
    // and add their own: 11 more make 33 for kind 2, 13 make 35 for kind 3, and 5 make 27 for kind
    // 4. Kinds 0, 1, 5 and 6 have no classes.
    const struct
    {
        int kind;
        // Stated apart from the key list so that the list itself can be checked, see the
        // comparison with its length below.
        int count;
        QString keys;
    } cases[] = {
        {0, 0, {}},
        {1, 0, {}},
        {2, 33,
         QString::fromUtf8(base) + preprocessor + sections + compileSteps
             + "c_enforce_ansi_checking c_additional_options c_additional_options_from_file "
               "c_only_additional_options c_only_additional_options_from_file external_c_compile_command "
               "double_is_float unity_build_file_name unity_build_exclude_filter build_dependency_file_name "
               "build_remove_unused_symbols"},
        {3, 35,
         QString::fromUtf8(base) + preprocessor + sections + compileSteps
             + "c_enforce_ansi_checking c_additional_options c_additional_options_from_file "
               "cpp_only_additional_options cpp_only_additional_options_from_file cpp_enable_exceptions "
               "cpp_enable_rtti external_cpp_compile_command double_is_float unity_build_file_name "
               "unity_build_exclude_filter build_dependency_file_name build_remove_unused_symbols"},
        {4, 27,
         QString::fromUtf8(base) + preprocessor + sections + compileSteps
             + "asm_additional_options asm_additional_options_from_file asm_generate_listing_file "
               "external_assemble_command build_dependency_file_name"},
        {5, 0, {}},
        {6, 0, {}},
        {7, 40,
         QString::fromUtf8(base)
             + "link_include_standard_libraries link_standard_libraries_directory link_use_multi_threaded_libraries "
               "link_symbol_definitions linker_keep_symbols linker_additional_files linker_additional_options "
               "linker_additional_options_from_file linker_memory_map_file linker_memory_map_macros "
               "linker_section_placement_file linker_section_placement_macros linker_section_placements_segments "
               "link_use_linker_script_file link_linker_script_file link_dependent_projects linker_output_format "
               "linker_map_file linker_printf_fmt_level linker_printf_width_precision_supported "
               "linker_printf_fp_enabled linker_printf_wchar_enabled linker_scanf_fmt_level linker_scanf_fp_enabled "
               "linker_scanf_character_group_matching_enabled linker_pre_build_command linker_pre_build_command_wd "
               "linker_patch_build_command linker_patch_build_command_wd linker_post_build_command "
               "linker_post_build_command_wd linker_post_build_command_output_file external_link_command "
               "external_objects_file_name build_remove_unused_symbols"},
        {8, 4,
         QStringLiteral("archive_post_build_command archive_post_build_command_wd external_archive_command "
                        "external_objects_file_name")},
        {9, 4, QStringLiteral("stage_output_filepath stage_command stage_command_wd stage_set_readonly")},
        {10, 4, QStringLiteral("combine_output_filepath combine_command combine_command_wd combine_set_readonly")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Compared as a set, since membership is what counts here and the order in which a step
        // kind returns its classes is left open.
        QSet<QString> actual;
        for (const PropertyClass *propertyClass : system->stepKindProperties(c.kind))
            actual.insert(propertyClass->name());
        // For the rows without keys this yields an empty list, where a split that kept empty parts
        // would give one empty key.
        const QStringList expectedList = c.keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QSet<QString> expected(expectedList.cbegin(), expectedList.cend());
        EXPECT_EQ(system->stepKindPropertyCount(c.kind), c.count);
        // A key typed twice in the table would vanish in the set and go unnoticed; the length of
        // the plain list reveals it.
        EXPECT_EQ(expectedList.size(), c.count);
        EXPECT_EQ(actual, expected);
    }
}

// Looks at membership from the side of the property: changing its value should concern exactly the
// step kinds listed and no others.
TEST_F(StandardProjectSystemTest, ChangesCountOnlyForTheirStepKinds)
{
    const struct
    {
        const char *key;
        // An empty list means that no step kind takes the property into account, as for the
        // external build and clean commands. external_objects_file_name belongs to both 7 and 8,
        // the linking and the archiving kind.
        QList<int> kinds;
    } cases[] = {
        {"external_cpp_compile_command", {3}},
        {"external_c_compile_command", {2}},
        {"external_objects_file_name", {7, 8}},
        {"external_build_command", {}},
        {"external_clean_command", {}},
        {"archive_post_build_command_wd", {8}},
        {"build_dependency_file_name", {2, 3, 4}},
        {"c_preprocessor_definitions", {2, 3, 4}},
        {"debug_register_definition_file", {}},
        {"debug_threads_max", {}},
        {"external_load_file_type", {}},
        {"properties_filter", {}},
        {"c_additional_options_backup", {}},
        {"build_remove_unused_symbols", {2, 3, 7}},
        {"linker_map_file", {7}},
        {"build_quietly", {2, 3, 4, 7}},
        {"stage_command", {9}},
        {"combine_set_readonly", {10}},
        {"build_output_file_name", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const PropertyClass *propertyClass = find(c.key);
        ASSERT_NE(propertyClass, nullptr);
        // Goes through all kinds and not just the listed ones, so a membership too many fails as
        // well as one that is missing.
        for (int kind = 0; kind < SP::stepKindCount; ++kind)
            EXPECT_EQ(system->isStepKindProperty(propertyClass, kind), c.kinds.contains(kind)) << kind;
    }
}

// Covers the edge cases of addPropertyClass: a repeated class, a null class and a kind outside the
// range are ignored without an error.
TEST_F(StandardProjectSystemTest, AddingAClassTwiceOrOutOfRangeChangesNothing)
{
    // This class is in none of the step kinds at first, so adding it to kind 7 is a real change.
    const PropertyClass *propertyClass = find("debug_threads_script");
    // Taken before the first addition. For kind 7 it is 40, so both later comparisons expect 41.
    const int before = system->stepKindPropertyCount(7);
    system->addPropertyClass(propertyClass, 7);
    // The second addition must find the class already present and leave the count alone.
    system->addPropertyClass(propertyClass, 7);
    EXPECT_EQ(system->stepKindPropertyCount(7), before + 1);
    EXPECT_TRUE(system->isStepKindProperty(propertyClass, 7));

    system->addPropertyClass(nullptr, 7);
    EXPECT_EQ(system->stepKindPropertyCount(7), before + 1);
    // One value below the range, the first one above it and one far above it. Kinds run from 0 to
    // 10, so 11 is where an off-by-one in the bounds check would show.
    for (int kind : {-1, 11, 1000}) {
        SCOPED_TRACE(kind);
        system->addPropertyClass(propertyClass, kind);
        // The queries have to check the range too, and answer with false, zero and an empty
        // collection for a kind that doesn't exist.
        EXPECT_FALSE(system->isStepKindProperty(propertyClass, kind));
        EXPECT_EQ(system->stepKindPropertyCount(kind), 0);
        EXPECT_TRUE(system->stepKindProperties(kind).empty());
    }
}

// Unregistering affects only the lookup by key. The enumerator and the step-kind sets go on
// returning the same object, so callers that hold the pointer or ask by kind see no difference.
TEST_F(StandardProjectSystemTest, UnregisteredClassKeepsMemberAndSets)
{
    // The pointer is fetched by enumerator and kept, as the lookup by key no longer finds the
    // class after the next line.
    PropertyClass *doubleIsFloat = system->standardProperty(SP::DoubleIsFloat);
    system->unregisterPropertyClass(doubleIsFloat);
    EXPECT_EQ(find("double_is_float"), nullptr);
    EXPECT_EQ(system->standardProperty(SP::DoubleIsFloat), doubleIsFloat);
    EXPECT_TRUE(system->isStepKindProperty(doubleIsFloat, 2));
    EXPECT_TRUE(system->isStepKindProperty(doubleIsFloat, 3));
}

// --- Columns of the catalogue ---

TEST_F(StandardProjectSystemTest, RowsHaveTheirColumns)
{
    // A null text, used in the rows for properties that have no default value at all.
    const QString null;
    // Each row describes one class column by column. It is a selection of the catalogue and not
    // the whole of it; classes whose title or description depends on C++ support or on the
    // constructor arguments have tables of their own further down.
    const struct
    {
        const char *key;
        const char *page;
        const char *group;
        // A null title means that this table doesn't check it.
        const char *title;
        int type;
        // Holds the text as stored. Macros such as $(ProjectDir) stay unexpanded, because a
        // default value is only expanded when it is used.
        QString defaultValue;
        // Compared only for Boolean and Enumeration rows; for the other types the empty list is
        // just a filler.
        QStringList enumerates;
        // The sort key within a group: lower numbers come first and equal numbers fall back to the
        // title, which is why properties that should lead have negative values.
        int order;
        // Compared with specialValueText, which the file name properties use for the pattern of
        // their file dialog, for instance XML (*.xml).
        const char *filter;
    } cases[] = {
        {"link_include_standard_libraries", "Code", "Library", "Include Standard Libraries", PropertyClass::Boolean,
         "Yes", {"No", "Yes"}, 0, ""},
        {"link_standard_libraries_directory", "Code", "Library", "Standard Libraries Directory", PropertyClass::String,
         "$(AtriumLibDir:$(AtriumDir)/lib)", {}, 0, ""},
        {"link_use_multi_threaded_libraries", "Code", "Library", "Exclude Default Library Helper Functions",
         PropertyClass::Boolean, "No", {"No", "Yes"}, 0, ""},
        {"link_symbol_definitions", "Code", "Linker", "Linker Symbol Definitions", PropertyClass::StringList, null, {},
         -170, ""},
        {"linker_keep_symbols", "Code", "Linker", "Keep Symbols", PropertyClass::StringList, null, {}, -160, ""},
        {"c_enforce_ansi_checking", "Code", "Compiler", nullptr, PropertyClass::Boolean, "No", {"No", "Yes"}, 0, ""},
        {"c_system_include_directories", "Code", "Preprocessor", "System Include Directories",
         PropertyClass::StringList, "$(AtriumIncDir:$(AtriumDir)/include);$(PackagesDir)/include", {}, 0, ""},
        {"c_user_include_directories", "Code", "Preprocessor", "User Include Directories", PropertyClass::StringList,
         ".", {}, 0, ""},
        {"c_preprocessor_definitions", "Code", "Preprocessor", nullptr, PropertyClass::StringList, null, {}, 0, ""},
        {"c_only_additional_options_from_file", "Code", "Compiler", nullptr, PropertyClass::ProjFileName, null, {}, 0,
         ""},
        {"cpp_enable_rtti", "Code", "Code Generation", nullptr, PropertyClass::Boolean, "No", {"No", "Yes"}, 0, ""},
        {"asm_generate_listing_file", "Code", "Assembler", nullptr, PropertyClass::Boolean, "No", {"No", "Yes"}, 0,
         ""},
        {"default_code_section", "Code", "Section", "Code Section Name", PropertyClass::String, ".text", {}, 0, ""},
        {"default_data_section", "Code", "Section", "Data Section Name", PropertyClass::String, ".data", {}, 0, ""},
        {"default_zeroed_section", "Code", "Section", "Zeroed Section Name", PropertyClass::String, ".bss", {}, 0, ""},
        {"default_const_section", "Code", "Section", "Constant Section Name", PropertyClass::String, ".rodata", {}, 0,
         ""},
        {"default_vector_section", "Code", "Section", "Vector Section Name", PropertyClass::String, ".vectors", {}, 0,
         ""},
        {"default_isr_section", "Code", "Section", "ISR Section Name", PropertyClass::String, ".text", {}, 0, ""},
        {"linker_additional_files", "Code", "Linker", "Additional Input Files", PropertyClass::StringList, null, {},
         -290, ""},
        {"linker_additional_options", "Code", "Linker", "Additional Linker Options", PropertyClass::StringList, null,
         {}, -90, ""},
        {"linker_additional_options_from_file", "Code", "Linker", "Additional Linker Options From File",
         PropertyClass::ProjFileName, null, {}, -80, ""},
        {"linker_memory_map_file", "Code", "Build", "Memory Map File", PropertyClass::ProjFileName, null, {}, 0,
         "XML (*.xml)"},
        {"linker_memory_map_macros", "Code", "Build", "Memory Map Macros", PropertyClass::StringList, null, {}, 0, ""},
        {"linker_section_placement_file", "Code", "Linker", "Section Placement File", PropertyClass::ProjFileName,
         "$(AtriumDir)/targets/section_placement.xml", {}, -250, "XML (*.xml)"},
        {"linker_section_placement_macros", "Code", "Linker", "Section Placement Macros", PropertyClass::StringList,
         null, {}, -240, ""},
        {"linker_section_placements_segments", "Code", "Build", "Memory Segments", PropertyClass::String, null, {}, 0,
         ""},
        {"link_use_linker_script_file", "Code", "Linker", "Use Manual Linker Script", PropertyClass::Boolean, "No",
         {"No", "Yes"}, -280, ""},
        {"link_linker_script_file", "Code", "Linker", "Linker Script File", PropertyClass::ProjFileName, null, {},
         -250, "LD (*.ld)"},
        {"link_dependent_projects", "Code", "Linker", "Link Dependent Projects", PropertyClass::Boolean, "Yes",
         {"No", "Yes"}, -280, ""},
        {"debug_register_definition_file", "Debug", "Debugger", "Register Definition File",
         PropertyClass::ProjFileName, QStringLiteral(""), {}, -50, "XML (*.xml)"},
        {"linker_output_format", "Code", "Linker", "Additional Output Format", PropertyClass::Enumeration, null, {},
         -210, ""},
        {"linker_map_file", "Code", "Linker", "Generate Map File", PropertyClass::Boolean, "Yes", {"No", "Yes"}, -190,
         ""},
        {"linker_printf_fmt_level", "Code", "Printf/Scanf", "Printf Integer Support", PropertyClass::Enumeration,
         "int", {"int", "long", "long long"}, 0, ""},
        {"linker_printf_fp_enabled", "Code", "Printf/Scanf", "Printf Floating Point Supported",
         PropertyClass::Enumeration, "No", {"No", "Float", "Double"}, 0, ""},
        {"linker_scanf_fmt_level", "Code", "Printf/Scanf", "Scanf Integer Support", PropertyClass::Enumeration, "int",
         {"int", "long", "long long"}, 0, ""},
        {"linker_scanf_fp_enabled", "Code", "Printf/Scanf", nullptr, PropertyClass::Boolean, "No", {"No", "Yes"}, 0,
         ""},
        {"linker_scanf_character_group_matching_enabled", "Code", "Printf/Scanf", "Scanf Classes Supported",
         PropertyClass::Boolean, "No", {"No", "Yes"}, 0, ""},

        {"compile_pre_build_command", "Code", "User Build Step", "Pre-Compile Command", PropertyClass::CommandLine,
         null, {}, 0, ""},
        {"compile_pre_build_command_output_file_name", "Code", "User Build Step",
         "Pre-Compile Command Output File Path", PropertyClass::String, null, {}, 0, ""},
        {"compile_pre_build_command_wd", "Code", "User Build Step", "Pre-Compile Working Directory",
         PropertyClass::DirPath, "$(ProjectDir)", {}, 0, ""},
        {"compile_post_build_command_wd", "Code", "User Build Step", "Post-Compile Working Directory",
         PropertyClass::DirPath, "$(ProjectDir)", {}, 0, ""},
        {"linker_pre_build_command_wd", "Code", "User Build Step", "Pre-Link Working Directory",
         PropertyClass::DirPath, "$(ProjectDir)", {}, 0, ""},
        {"linker_patch_build_command", "Code", "User Build Step", "Link Patch Command", PropertyClass::CommandLine,
         null, {}, 0, ""},
        {"linker_patch_build_command_wd", "Code", "User Build Step", "Link Patch Working Directory",
         PropertyClass::DirPath, "$(ProjectDir)", {}, 0, ""},
        {"linker_post_build_command_wd", "Code", "User Build Step", "Post-Link Working Directory",
         PropertyClass::DirPath, "$(ProjectDir)", {}, 0, ""},
        {"linker_post_build_command_output_file", "Code", "User Build Step", "Post-Link Output File",
         PropertyClass::String, null, {}, 0, ""},
        {"archive_post_build_command", "Code", "User Build Step", "Post-Archive Command", PropertyClass::CommandLine,
         null, {}, 0, ""},
        {"archive_post_build_command_wd", "Code", "User Build Step", "Post-Archive Working Directory",
         PropertyClass::DirPath, "$(ProjectDir)", {}, 0, ""},
        {"external_build_command", "Code", "External Build", "Build Command", PropertyClass::CommandLine, null, {}, 0,
         ""},
        {"external_cpp_compile_command", "Code", "External Build", "C++ Compile Command", PropertyClass::CommandLine,
         null, {}, 0, ""},
        {"external_objects_file_name", "Code", "External Build", "Objects File", PropertyClass::CommandLine, null, {},
         0, ""},
        {"double_is_float", "Code", "Code Generation", "Treat 'double' as 'float'", PropertyClass::Boolean, "Yes",
         {"No", "Yes"}, 0, ""},
        {"unity_build_file_name", "Code", "Folder", "Unity Build File Name", PropertyClass::FileName, null, {}, 0, ""},
        {"unity_build_exclude_filter", "Code", "Folder", "Unity Build Exclude Filter", PropertyClass::String, null, {},
         0, ""},
        {"build_dependency_file_name", "Code", "Build", "Dependency File Name", PropertyClass::FileName, null, {}, 0,
         ""},
        {"build_generic_options_file_name", "Code", "Build", "Build Options Generic File Name",
         PropertyClass::ProjFileName, null, {}, 0, ""},
        {"build_remove_unused_symbols", "Code", "Build", "Enable Unused Symbol Removal", PropertyClass::Boolean, "Yes",
         {"No", "Yes"}, 0, ""},
        {"properties_filter", "Code", "Solution", "Properties Filter", PropertyClass::StringList, null, {}, 0, ""},
        {"asm_additional_options_backup", "Code", "Assembler", "Backup Additional Assembler Options",
         PropertyClass::String, null, {}, 0, ""},
        {"c_additional_options_backup", "Code", "Compiler", "Backup Additional Compiler Options",
         PropertyClass::String, null, {}, 0, ""},
        {"link_additional_options_backup", "Code", "Linker", "Backup Additional Linker Options",
         PropertyClass::String, null, {}, 0, ""},

        {"external_build_file_name", "Debug", "Loader", "Load File", PropertyClass::ProjFileName, null, {}, -100, ""},
        {"external_load_file_type", "Debug", "Loader", "Load File Type", PropertyClass::Enumeration, "Detect",
         {"Detect", "elf", "bin", "ihex", "hex", "tihex", "srec"}, -95, ""},
        {"external_load_address", "Debug", "Loader", "Load File Address", PropertyClass::String, null, {}, -90, ""},
        {"external_start_address", "Debug", "Debugger", "Start Address", PropertyClass::String, null, {}, 0, ""},
        {"debug_target_connection", "Debug", "Debugger", "Target Connection", PropertyClass::Enumeration, "Simulator",
         {"Simulator", "Torvik", "GDB Server"}, -100, ""},
        {"debug_initial_breakpoint_set_option", "Debug", "Debugger", "Run To Control", PropertyClass::Enumeration,
         "Always", {"Always", "Only With No Breakpoints Set", "Never", "On Entry"}, -91, ""},
        {"debug_initial_breakpoint", "Debug", "Debugger", "Run To", PropertyClass::String, "main", {}, -90, ""},
        {"debug_startup_completion_point", "Debug", "Debugger", "Startup Completion Point", PropertyClass::String,
         "main", {}, -80, ""},
        {"debug_start_from_entry_point_symbol", "Debug", "Debugger", "Start From Entry Point Symbol",
         PropertyClass::Boolean, "Yes", {"No", "Yes"}, -70, ""},
        {"debug_leave_target_running", "Debug", "Debugger", "Leave Target Running", PropertyClass::Boolean, "No",
         {"No", "Yes"}, -60, ""},
        {"debug_terminal_log_file", "Debug", "Debugger", "Debug Terminal Log File", PropertyClass::FileLocation, null,
         {}, -41, ""},
        {"debug_threads_script", "Debug", "Debugger", "Threads Script File", PropertyClass::ProjFileName, null, {},
         -40, ""},
        {"debug_threads_max", "Debug", "Debugger", "Thread Maximum", PropertyClass::IntegerRange, "25", {}, -30, ""},
        {"debug_working_directory", "Debug", "Debugger", "Working Directory", PropertyClass::DirPath, "$(ProjectDir)",
         {}, -20, ""},
        {"debug_command_arguments", "Debug", "Debugger", "Command Arguments", PropertyClass::String,
         "$(ProjectName)$(EXE)", {}, -10, ""},
        {"debug_entry_point_symbol", "Debug", "Debugger", "Entry Point Symbol", PropertyClass::String, null, {}, 0,
         ""},
        {"debug_dependent_projects", "Debug", "Debugger", "Debug Dependent Projects", PropertyClass::Boolean, "No",
         {"No", "Yes"}, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const PropertyClass *propertyClass = find(c.key);
        // Stops at a key that isn't registered, since all following checks dereference the class.
        // The trace above names the key in the failure message.
        ASSERT_NE(propertyClass, nullptr);
        EXPECT_EQ(propertyClass->page(), QString::fromUtf8(c.page));
        EXPECT_EQ(propertyClass->group(), QString::fromUtf8(c.group));
        if (c.title) {
            EXPECT_EQ(propertyClass->title(), QString::fromUtf8(c.title));
        }
        // The column is a plain int, so the type of the class is compared by its number.
        EXPECT_EQ(propertyClass->type(), c.type);
        EXPECT_EQ(propertyClass->defaultValue(), c.defaultValue);
        // QString treats a null and an empty text as equal, so the line above can't tell no
        // default from an empty default. This second comparison does.
        EXPECT_EQ(propertyClass->defaultValue().isNull(), c.defaultValue.isNull());
        // Boolean properties have a list too, namely No and Yes in that order, so No is at 0 and
        // Yes at 1.
        if (c.type == PropertyClass::Boolean || c.type == PropertyClass::Enumeration) {
            EXPECT_EQ(propertyClass->enumerates(), c.enumerates);
        }
        EXPECT_EQ(propertyClass->order(), c.order);
        EXPECT_EQ(propertyClass->specialValueText(), QString::fromUtf8(c.filter));
    }
}

// The range from 1 to 1000 belongs to this single class, and all others in the catalogue must keep
// the limits at zero.
TEST_F(StandardProjectSystemTest, ThreadMaximumIsLimitedToOneThousand)
{
    const PropertyClass *threads = find("debug_threads_max");
    ASSERT_NE(threads, nullptr);
    EXPECT_EQ(threads->minimum(), 1);
    EXPECT_EQ(threads->maximum(), 1000);
    for (int which = 0; which < SP::StandardPropertyCount; ++which) {
        const PropertyClass *propertyClass = system->standardProperty(SP::StandardProperty(which));
        // The class is recognised by its address. Checking the rest catches a range that was given
        // to a neighbouring row by mistake.
        if (propertyClass != threads) {
            EXPECT_EQ(propertyClass->minimum(), 0) << which;
            EXPECT_EQ(propertyClass->maximum(), 0) << which;
        }
    }
}

// Covers the texts that are put together from parts, and some long ones. Texts are compared
// character by character, spelling included, so the wording here and in the catalogue can only be
// changed together.
TEST_F(StandardProjectSystemTest, DescriptionsCarryTheirRules)
{
    // With C++ support the titles read C/C++, without it just C. Asking cppSupported here keeps
    // the test valid for both settings.
    const QString cpp = cppSupported() ? QStringLiteral("/C++") : QString();
    // Begins with a space because it is appended directly to the full stop of the sentence before
    // it.
    const QString expansion = QStringLiteral(" This property will have macro expansion applied to it.");
    const struct
    {
        const char *key;
        QString title;
        QString description;
    } cases[] = {
        {"c_additional_options", QStringLiteral("Additional C%1 Compiler Options").arg(cpp),
         QStringLiteral("Enables additional options to be supplied to the C%1 compiler.").arg(cpp) + expansion},
        {"c_additional_options_from_file", QStringLiteral("Additional C%1 Compiler Options From File").arg(cpp),
         QStringLiteral("Enables additional options to be supplied to the C%1 compiler from a file.").arg(cpp)
             + expansion},
        {"linker_memory_map_macros", QStringLiteral("Memory Map Macros"),
         QStringLiteral("Macro values to substitue in memory map nodes. Each macro is defined as <b>name=value</b> "
                        "and are seperated by <b>;</b>.")},
        {"linker_section_placement_macros", QStringLiteral("Section Placement Macros"),
         QStringLiteral("Macro values to substitue in section placement nodes - MACRO1=value1;MACRO2=value2.")},
        {"linker_section_placements_segments", QStringLiteral("Memory Segments"),
         QStringLiteral("The start, access and size of named segments in the target, these are used when no memory "
                        "map file is available.Each segment is specified by NAME RWX HEXSTART HEXSIZE for example "
                        "FLASH RX 0x08000000 0x00010000")},
        {"asm_generate_listing_file", QStringLiteral("Generate Listing File"),
         QStringLiteral("An assembler listing file is generated which can be found in the Ouput Files folder")},
        {"link_use_multi_threaded_libraries", QStringLiteral("Exclude Default Library Helper Functions"),
         QStringLiteral("Specifies whether to exclude default library helper functions.")},
        {"external_load_file_type", QStringLiteral("Load File Type"),
         QStringLiteral("The file type of the main load file. The options are <b>Detect, elf, bin, ihex, hex, tihex, "
                        "srec</b>.")},
        {"debug_additional_load_file_type2", QStringLiteral("Additional Load File Type[2]"),
         QStringLiteral("The file type of the additional load file. The options are <b>Detect, elf, bin, ihex, hex, "
                        "tihex, srec</b>.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const PropertyClass *propertyClass = find(c.key);
        ASSERT_NE(propertyClass, nullptr);
        EXPECT_EQ(propertyClass->title(), c.title);
        EXPECT_EQ(propertyClass->description(), c.description);
    }
    // For these only the ending is checked: their values undergo macro expansion, and the
    // description has to say so.
    for (const char *key : {"c_preprocessor_definitions", "c_preprocessor_undefinitions", "c_system_include_directories",
                            "c_user_include_directories", "c_only_additional_options",
                            "c_only_additional_options_from_file", "cpp_only_additional_options",
                            "cpp_only_additional_options_from_file", "asm_additional_options",
                            "asm_additional_options_from_file"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(find(key)->description().endsWith(expansion));
    }
}

// The list of types passed to the constructor appears in three places for each load file type
// property: its enumeration, the end of its description, and the default, which stays Detect
// whatever the list holds.
TEST_F(StandardProjectSystemTest, LoadFileTypesComeFromTheConstructor)
{
    const struct
    {
        // With no types at all the enumeration still has Detect, and the description must then end
        // without a stray comma.
        QStringList types;
        QStringList enumerates;
        QString descriptionEnd;
    } cases[] = {
        {{}, {QStringLiteral("Detect")}, QStringLiteral("<b>Detect</b>.")},
        {{QStringLiteral("elf")}, {QStringLiteral("Detect"), QStringLiteral("elf")},
         QStringLiteral("<b>Detect, elf</b>.")},
        {ideLoadFileTypes, QStringList{QStringLiteral("Detect")} + ideLoadFileTypes,
         QStringLiteral("<b>Detect, elf, bin, ihex, hex, tihex, srec</b>.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.types.join(QLatin1Char(',')).toStdString());
        // The old system is destroyed before the new one is made. Both use the same global
        // pointer, which the constructor sets and the destructor clears, so their lifetimes
        // shouldn't overlap.
        system.reset();
        system = std::make_unique<TestStandardProjectSystem>(c.types);
        // Collects the type of the main load file and those of the numbered additional load files,
        // as all of them have to follow the same constructor list.
        QList<const PropertyClass *> typeClasses{find("external_load_file_type")};
        for (int instance = 0; instance < SP::instanceCount; ++instance)
            typeClasses.append(system->standardProperty(SP::DebugAdditionalLoadFileType, instance));
        for (const PropertyClass *propertyClass : typeClasses) {
            ASSERT_NE(propertyClass, nullptr);
            EXPECT_EQ(propertyClass->enumerates(), c.enumerates);
            EXPECT_EQ(propertyClass->defaultValue(), QStringLiteral("Detect"));
            // The key is printed on failure because the trace names only the list of types and not
            // which of the classes was wrong.
            EXPECT_TRUE(propertyClass->description().endsWith(c.descriptionEnd)) << propertyClass->name().toStdString();
        }
    }
}

// The text is passed on to the class unchanged, including the macro in it.
TEST_F(StandardProjectSystemTest, GenericOptionsDefaultIsTheConstructorText)
{
    // As above, the old system has to be gone before its replacement publishes itself.
    system.reset();
    system = std::make_unique<TestStandardProjectSystem>(ideLoadFileTypes, QStringLiteral("$(ProjectDir)/tools.xml"));
    EXPECT_EQ(find("build_generic_options_file_name")->defaultValue(), QStringLiteral("$(ProjectDir)/tools.xml"));
}

// --- Numbered instances ---

TEST_F(StandardProjectSystemTest, NumberedInstancesHaveKeysTitlesAndOrders)
{
    // The numbering follows one scheme for all five families: key, title and order are each
    // derived from the first instance and the instance number.
    const struct
    {
        // Names the family. The instance number is passed to standardProperty separately instead
        // of being added to the enumerator by the caller.
        SP::StandardProperty first;
        const char *key;
        // Ends with the opening bracket; the test adds the number and the closing one.
        const char *titlePrefix;
        // The order of instance 0. The later ones follow at intervals of orderStep, so instance 3
        // of the debug symbols load address has 2 + 3 * 4 = 14.
        int order;
        // The step of 4 keeps the rows of one instance together. File, type and address of
        // instance 0 take -80, -79 and -78, and the file of instance 1 follows at -76. With a step
        // of 1 the instances would mix.
        int orderStep;
    } cases[] = {
        {SP::ExternalDebugSymbolsFileName, "external_debug_symbols_file_name", "Debug Symbols File[", 1, 4},
        {SP::ExternalDebugSymbolsLoadAddress, "external_debug_symbols_load_address", "Debug Symbols Load Address[", 2,
         4},
        {SP::DebugAdditionalLoadFile, "debug_additional_load_file", "Additional Load File[", -80, 4},
        {SP::DebugAdditionalLoadFileType, "debug_additional_load_file_type", "Additional Load File Type[", -79, 4},
        {SP::DebugAdditionalLoadFileAddress, "debug_additional_load_file_address", "Additional Load File Address[", -78,
         4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromUtf8(c.key);
        for (int instance = 0; instance < SP::instanceCount; ++instance) {
            SCOPED_TRACE(instance);
            const PropertyClass *propertyClass = system->standardProperty(c.first, instance);
            ASSERT_NE(propertyClass, nullptr);
            // The first instance has the bare key without a digit, while its title does show [0].
            // The second is key1, the third key2 and so on.
            const QString instanceKey = instance == 0 ? key : key + QString::number(instance);
            EXPECT_EQ(propertyClass->name(), instanceKey);
            EXPECT_EQ(system->findPropertyClass(instanceKey), propertyClass);
            EXPECT_EQ(propertyClass->title(),
                      QString::fromUtf8(c.titlePrefix) + QString::number(instance) + QLatin1Char(']'));
            EXPECT_EQ(propertyClass->order(), c.order + instance * c.orderStep);
        }
        // A key with 0 doesn't exist, since the first instance goes without a digit.
        EXPECT_EQ(system->findPropertyClass(key + QLatin1Char('0')), nullptr);
        // Instances end at 3, so the key with 4 must not be registered.
        EXPECT_EQ(system->findPropertyClass(key + QLatin1Char('4')), nullptr);
        // An instance number outside the range gives null. Without that check the result could be
        // a class of a neighbouring family.
        EXPECT_EQ(system->standardProperty(c.first, -1), nullptr);
        EXPECT_EQ(system->standardProperty(c.first, SP::instanceCount), nullptr);
    }
    // A property that isn't numbered behaves like a family with one instance: 0 returns the class
    // itself, 1 returns null.
    EXPECT_EQ(system->standardProperty(SP::DebugThreadsMax, 0), system->standardProperty(SP::DebugThreadsMax));
    EXPECT_EQ(system->standardProperty(SP::DebugThreadsMax, 1), nullptr);
}

// --- Display order ---

QStringList sortedTitles(QList<PropertyClass *> classes)
{
    // Sorts by order and then by title, which is the display order the tests below assume. The
    // list was passed by value, so the caller's own list keeps its sequence, and the stable sort
    // leaves complete ties as they were.
    std::stable_sort(classes.begin(), classes.end(), [](const PropertyClass *a, const PropertyClass *b) {
        if (a->order() != b->order())
            return a->order() < b->order();
        // Reached only when both have the same order, as with the two linker rows at -280.
        return a->title() < b->title();
    });
    QStringList titles;
    for (const PropertyClass *propertyClass : classes)
        titles.append(propertyClass->title());
    return titles;
}

// Shows that the order numbers have the intended effect: for each load file its name, type and
// address appear together, first for the main file and then for each additional one.
TEST_F(StandardProjectSystemTest, LoaderGroupShowsFileTypeAddressPerInstance)
{
    QList<PropertyClass *> loader;
    // Collects the group from the catalogue instead of naming its keys, so a class that is added
    // to the Loader group will make this test fail until it is listed below.
    for (int which = 0; which < SP::StandardPropertyCount; ++which) {
        PropertyClass *propertyClass = system->standardProperty(SP::StandardProperty(which));
        if (propertyClass->page() == QLatin1String("Debug") && propertyClass->group() == QLatin1String("Loader"))
            loader.append(propertyClass);
    }
    // The main load file leads with orders -100, -95 and -90, ahead of the first additional one at
    // -80.
    QStringList expected = {QStringLiteral("Load File"), QStringLiteral("Load File Type"),
                            QStringLiteral("Load File Address")};
    // Appends three titles per instance. With four instances the whole list has 3 + 4 * 3 = 15
    // entries.
    for (int instance = 0; instance < SP::instanceCount; ++instance) {
        const QString number = QString::number(instance) + QLatin1Char(']');
        expected << QStringLiteral("Additional Load File[") + number
                 << QStringLiteral("Additional Load File Type[") + number
                 << QStringLiteral("Additional Load File Address[") + number;
    }
    EXPECT_EQ(sortedTitles(loader), expected);
}

TEST_F(StandardProjectSystemTest, LinkerRowsSortByOrderThenTitle)
{
    // The keys are given in mixed order, so the expected sequence can only come from the sorting.
    QList<PropertyClass *> linker;
    for (const char *key : {"link_linker_script_file", "linker_map_file", "link_dependent_projects",
                            "linker_additional_files", "linker_keep_symbols", "linker_section_placement_file",
                            "link_use_linker_script_file", "link_symbol_definitions", "linker_output_format",
                            "linker_additional_options", "linker_section_placement_macros",
                            "linker_additional_options_from_file", "linker_pre_build_command"})
        linker.append(find(key));
    // Two pairs have the same order and are decided by title: at -280 Link comes before Use, and
    // at -250 Linker comes before Section. The last entry belongs to another group and has order
    // 0, behind all negative ones.
    const QStringList expected = {
        QStringLiteral("Additional Input Files"),         // -290
        QStringLiteral("Link Dependent Projects"),        // -280
        QStringLiteral("Use Manual Linker Script"),       // -280
        QStringLiteral("Linker Script File"),             // -250
        QStringLiteral("Section Placement File"),         // -250
        QStringLiteral("Section Placement Macros"),       // -240
        QStringLiteral("Additional Output Format"),       // -210
        QStringLiteral("Generate Map File"),              // -190
        QStringLiteral("Linker Symbol Definitions"),      // -170
        QStringLiteral("Keep Symbols"),                   // -160
        QStringLiteral("Additional Linker Options"),      // -90
        QStringLiteral("Additional Linker Options From File"), // -80
        QStringLiteral("Pre-Link Command"),               // 0
    };
    EXPECT_EQ(sortedTitles(linker), expected);
}

// --- Values a project reads when it sets nothing ---

TEST_F(StandardProjectSystemTest, UnsetProjectReadsTheDefaults)
{
    auto root = std::make_unique<ProjectElement>(QStringLiteral("solution"));
    // Taken before the move below, after which root no longer points to the element.
    ProjectElement *solution = root.get();
    system->setSolution(std::move(root));
    // Both configurations exist but hold no values, so what the project reads can't come from
    // them.
    system->addConfiguration(solution, QStringLiteral("Common"));
    system->addConfiguration(solution, QStringLiteral("Debug"));
    auto *project = new ProjectElement(QStringLiteral("project"));
    // The project is attached to the tree before it is queried, so the lookup has the solution
    // above it to search as well. Nothing is set at either level.
    system->appendChild(solution, project);

    const struct
    {
        const char *key;
        // Values are returned with their macros in place, such as $(ProjectDir).
        // external_link_command has no default, so an unset project reads an empty value for it.
        QString value;
    } cases[] = {
        {"link_include_standard_libraries", "Yes"}, {"link_dependent_projects", "Yes"},
        {"linker_map_file", "Yes"},                 {"link_use_linker_script_file", "No"},
        {"linker_printf_fmt_level", "int"},         {"linker_printf_fp_enabled", "No"},
        {"c_user_include_directories", "."},        {"debug_target_connection", "Simulator"},
        {"debug_initial_breakpoint", "main"},       {"debug_initial_breakpoint_set_option", "Always"},
        {"debug_startup_completion_point", "main"}, {"debug_start_from_entry_point_symbol", "Yes"},
        {"debug_threads_max", "25"},                {"debug_working_directory", "$(ProjectDir)"},
        {"debug_command_arguments", "$(ProjectName)$(EXE)"},
        {"build_remove_unused_symbols", "Yes"},     {"double_is_float", "Yes"},
        {"linker_pre_build_command_wd", "$(ProjectDir)"},
        {"external_link_command", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Asks for a concrete configuration, which means the lookup has to pass through Debug
        // without finding a value before it arrives at the class default.
        EXPECT_EQ(system->propertyValue(project, find(c.key), QStringLiteral("Debug")), c.value);
    }
}

// --- External command macros ---

TEST_F(StandardProjectSystemTest, ExternalCommandMacrosFollowTheBuildMacros)
{
    // The order is significant: the position of a name here is the number of its
    // ExternalCommandMacro enumerator, and also its position behind the build macros in the list
    // of the system.
    const QStringList macros = split(
        "CombiningOutputFilePath CombiningRelInputPaths StageOutputFilePath TargetPath RelTargetPath "
        "PostLinkOutputFilePath MapPath RelMapPath DependencyPath RelDependencyPath Defines Includes Undefines "
        "Objects ObjectsFilePath RelObjectsFilePath LinkerScriptPath RelLinkerScriptPath AsmOptions COptions "
        "COnlyOptions CppOnlyOptions LinkOptions");
    // Guards the table itself. A name lost or split here would shift all later positions and cause
    // a series of misleading failures.
    ASSERT_EQ(macros.size(), 23);
    const QList<PropertyClass *> &list = system->macroPropertyClasses();
    // Must hold before the loop, which accesses the list by position.
    ASSERT_EQ(list.size(), ProjectSystem::buildMacroCount + 23);
    // Marks the border: the last of the build macros is directly followed by the first external
    // command macro.
    EXPECT_EQ(list.at(ProjectSystem::buildMacroCount - 1)->name(), QStringLiteral("$(ToolChainDir)"));
    for (int index = 0; index < macros.size(); ++index) {
        SCOPED_TRACE(macros.at(index).toStdString());
        // The list holds pointers to the base class, but macroName belongs to MacroPropertyClass.
        // The cast gives null if an entry is of another type, which the next line catches.
        const auto *macro = dynamic_cast<const MacroPropertyClass *>(list.at(ProjectSystem::buildMacroCount + index));
        ASSERT_NE(macro, nullptr);
        // The lookup by enumerator and the list position have to lead to the same object, so a new
        // macro needs the same place in both.
        EXPECT_EQ(macro, system->externalCommandMacro(SP::ExternalCommandMacro(index)));
        EXPECT_EQ(macro->macroName(), macros.at(index));
        // The name is the macro in the form in which it is written in a command: TargetPath
        // becomes $(TargetPath).
        EXPECT_EQ(macro->name(), QStringLiteral("$(") + macros.at(index) + QLatin1Char(')'));
        EXPECT_EQ(macro->title(), macro->name());
        EXPECT_EQ(macro->type(), PropertyClass::String);
        EXPECT_EQ(macro->page(), QStringLiteral("Properties"));
        EXPECT_EQ(macro->group(), QStringLiteral("(Build Macro Values)"));
        EXPECT_TRUE(macro->defaultValue().isNull());
        EXPECT_EQ(macro->order(), 0);
        EXPECT_FALSE(macro->description().isEmpty());
        // Adding a macro to the list a second time would leave it found by position, so the number
        // of occurrences is checked too.
        EXPECT_EQ(list.count(macro), 1);
        // Macros are kept out of the registry. Neither the written form nor the bare name may be
        // found there, or a macro could be mistaken for a property that can be set.
        EXPECT_EQ(system->findPropertyClass(macro->name()), nullptr);
        EXPECT_EQ(system->findPropertyClass(macro->macroName()), nullptr);
        // A macro is a computed value and so belongs to no step kind.
        for (int kind = 0; kind < SP::stepKindCount; ++kind)
            EXPECT_FALSE(system->isStepKindProperty(macro, kind));
    }
    // The closing enumerator isn't a macro and yields null.
    EXPECT_EQ(system->externalCommandMacro(SP::ExternalCommandMacro::Count), nullptr);

    // A sample of the descriptions, in which the wording tells whether a macro serves the compile,
    // link, archive or combining command.
    const struct
    {
        SP::ExternalCommandMacro macro;
        QString description;
    } descriptions[] = {
        {SP::ExternalCommandMacro::TargetPath,
         QStringLiteral("The full path of the output file of the link or compile command.")},
        {SP::ExternalCommandMacro::CombiningRelInputPaths,
         QStringLiteral("The relative inputs to the combining command.")},
        {SP::ExternalCommandMacro::Objects,
         QStringLiteral("A space seperated list of files for the external archive or link command.")},
        {SP::ExternalCommandMacro::COptions,
         QStringLiteral("A space seperated list of compiler options for the external c and c++ compile commands.")},
        {SP::ExternalCommandMacro::CppOnlyOptions,
         QStringLiteral("A space seperated list of compiler options for the external c++ compile command.")},
        {SP::ExternalCommandMacro::LinkOptions,
         QStringLiteral("A space seperated list of compiler options for the external link command.")},
    };
    for (const auto &c : descriptions) {
        SCOPED_TRACE(c.description.toStdString());
        EXPECT_EQ(system->externalCommandMacro(c.macro)->description(), c.description);
    }
}

// A system derived from this one adds its macros after construction, so they come last, behind the
// build macros and the external command macros.
TEST_F(StandardProjectSystemTest, DerivedSystemMacrosComeAfterTheExternalCommandMacros)
{
    // Lives on the stack, and the system stores only its address. That makes the order of
    // destruction matter at the end of this test.
    MacroPropertyClass own(QStringLiteral("GCCTarget"), false, QStringLiteral("The target triple."));
    system->appendMacroPropertyClass(&own);
    const QList<PropertyClass *> &list = system->macroPropertyClasses();
    // The 23 external command macros and the one added here make 24.
    ASSERT_EQ(list.size(), ProjectSystem::buildMacroCount + 24);
    EXPECT_EQ(list.at(list.size() - 2)->name(), QStringLiteral("$(LinkOptions)"));
    EXPECT_EQ(list.last(), &own);
    // Destroys the system while the macro still exists. Left to the fixture, the system would
    // outlive this local object and keep a dangling pointer to it.
    system.reset();
}

// --- Property-class lists of a node ---

TEST_F(StandardProjectSystemTest, CompileListsHoldTheirClassesInOrderOnce)
{
    // The 22 classes that compiling and assembling have in common. They appear in both lists in
    // this order, behind the options of the respective tool.
    const QString shared = QStringLiteral(
        "c_preprocessor_definitions c_preprocessor_undefinitions c_user_include_directories "
        "c_system_include_directories c_undefine_all_preprocessor_definitions c_ignore_includes "
        "build_treat_warnings_as_errors build_suppress_warnings build_debug_information build_quietly "
        "default_code_section default_data_section default_zeroed_section default_const_section "
        "default_vector_section default_isr_section compile_pre_build_command "
        "compile_pre_build_command_output_file_name compile_pre_build_command_wd compile_post_build_command "
        "compile_post_build_command_wd build_dependency_file_name");
    // Separate options for C alone make sense only where C++ exists beside it, so without C++
    // support these two classes are absent. The trailing space separates them from the next key.
    const QString cOnly = cppSupported()
                              ? QStringLiteral("c_only_additional_options c_only_additional_options_from_file ")
                              : QString();
    using Append = void (SP::*)(const ProjectElement *, const QString &, QList<PropertyClass *> &);
    // Lists of classes are built by four functions with the same signature, so a pointer to the
    // member function selects which one a row tests.
    const struct
    {
        const char *name;
        Append append;
        QString expected;
    } cases[] = {
        {"compiler", &SP::appendCompilerPropertyClasses,
         QStringLiteral("c_additional_options c_additional_options_from_file ") + cOnly
             + QStringLiteral("c_enforce_ansi_checking ") + shared},
        {"c++", &SP::appendCppPropertyClasses,
         QStringLiteral("cpp_only_additional_options cpp_only_additional_options_from_file cpp_enable_exceptions "
                        "cpp_enable_rtti")},
        {"assembler", &SP::addAssemblerPropertyClasses,
         QStringLiteral("asm_additional_options asm_additional_options_from_file asm_generate_listing_file ") + shared},
        {"library", &SP::appendLibraryPropertyClasses,
         QStringLiteral("archive_post_build_command archive_post_build_command_wd")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same function is called twice on one list. The second call must find all its classes
        // present and add nothing, as lists from several functions are combined into one.
        QList<PropertyClass *> list;
        (system.get()->*c.append)(nullptr, QStringLiteral("Debug"), list);
        (system.get()->*c.append)(nullptr, QStringLiteral("Debug"), list);
        // The comparison includes order and length, so a duplicate from the second call would make
        // it fail.
        EXPECT_EQ(names(list), c.expected.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
}

// Declared properties are added from outside the catalogue. They come first in what the executable
// list appends, but behind anything the list already contained.
TEST_F(StandardProjectSystemTest, ExecutableListStartsWithDeclaredClasses)
{
    // A local object whose address the system stores, so it must be undeclared before this test
    // ends.
    PropertyClass declared(QStringLiteral("target_probe_speed"), PropertyClass::String, QStringLiteral("Debugging"),
                           QStringLiteral("Target Options"), QStringLiteral("Speed"), QString(), QString(), 0);
    // Has the same key and a different title, to show that a declaration is identified by its key.
    PropertyClass sameName(QStringLiteral("target_probe_speed"), PropertyClass::String, QStringLiteral("Debugging"),
                           QStringLiteral("Target Options"), QStringLiteral("Other"), QString(), QString(), 0);
    EXPECT_TRUE(system->declareProperty(&declared));
    // The second declaration is refused and doesn't replace the first one; a null class is refused
    // as well. Both return false, and the number of declared properties stays at 1.
    EXPECT_FALSE(system->declareProperty(&sameName));
    EXPECT_FALSE(system->declareProperty(nullptr));
    EXPECT_EQ(system->declaredProperties().size(), 1);
    // Compared by address, which proves that the first object was kept and not the one of the same
    // name.
    EXPECT_EQ(system->findDeclaredProperty(QStringLiteral("target_probe_speed")), &declared);

    // The list isn't empty at the start, so the test can see that existing entries keep their
    // place at the front.
    QList<PropertyClass *> list{find("debug_threads_max")};
    system->appendExecutablePropertyClasses(nullptr, QStringLiteral("Debug"), list);
    // First the entry that was already there, then the declared property, then the fixed debugging
    // classes.
    QStringList expected = {QStringLiteral("debug_threads_max"), QStringLiteral("target_probe_speed")};
    expected += split("debug_target_connection debug_command_arguments debug_working_directory "
                      "debug_leave_target_running debug_threads_script debug_terminal_log_file");
    // Each instance contributes file, address and type in this sequence. The display order is
    // different, with the type before the address, because it follows from the order numbers and
    // not from this list.
    for (int instance = 0; instance < SP::instanceCount; ++instance) {
        const QString suffix = instance ? QString::number(instance) : QString();
        expected << QStringLiteral("debug_additional_load_file") + suffix
                 << QStringLiteral("debug_additional_load_file_address") + suffix
                 << QStringLiteral("debug_additional_load_file_type") + suffix;
    }
    expected += split("debug_start_from_entry_point_symbol debug_entry_point_symbol debug_startup_completion_point "
                      "debug_initial_breakpoint debug_initial_breakpoint_set_option debug_register_definition_file");
    EXPECT_EQ(names(list), expected);

    // Removes the stored address while the object still exists, so nothing is left pointing to the
    // stack when the test returns.
    system->undeclareProperty(QStringLiteral("target_probe_speed"));
    EXPECT_TRUE(system->declaredProperties().isEmpty());
    EXPECT_EQ(system->findDeclaredProperty(QStringLiteral("target_probe_speed")), nullptr);
}

// --- Tool definitions ---

TEST_F(StandardProjectSystemTest, ToolClassesAreFiledAndForgottenWithTheFile)
{
    // Each kind of tool feeds certain step kinds: assembler flags concern kind 4, linker flags
    // kind 7, and compiler flags both 2 and 3, since C and C++ are separate steps.
    const struct
    {
        SP::ToolKind tool;
        const char *key;
        QList<int> kinds;
    } cases[] = {
        {SP::AssemblerTool, "tool_asm_flag", {4}},
        {SP::CompilerTool, "tool_cc_flag", {2, 3}},
        {SP::LinkerTool, "tool_ld_flag", {7}},
    };
    // Set to a real text first, so that the null after closing is known to result from the
    // closing.
    system->setToolDefinitionFile(QStringLiteral("/tmp/tools.xml"));
    for (const auto &c : cases) {
        // Ownership passes to the system, so from here on the class can be reached only through a
        // lookup or a plain pointer.
        system->appendToolPropertyClass(c.tool, std::make_unique<PropertyClass>(QString::fromUtf8(c.key),
                                                                                PropertyClass::String,
                                                                                QStringLiteral("C/C++"),
                                                                                QStringLiteral("Tool Options"),
                                                                                QString(), QString(), QString(), 0));
    }
    PropertyClass *defines = find("c_preprocessor_definitions");
    // The default is replaced twice on purpose. Closing has to restore the original null value,
    // and a system that saved the previous value on each call would go back to FIRST.
    system->replaceDefaultValue(defines, QStringLiteral("FIRST"));
    system->replaceDefaultValue(defines, QStringLiteral("SECOND"));
    EXPECT_EQ(defines->defaultValue(), QStringLiteral("SECOND"));

    QList<PropertyClass *> compile;
    system->appendCompilerPropertyClasses(nullptr, QStringLiteral("Debug"), compile);
    // Tool classes go to the end of the compile list, behind the classes of the catalogue.
    EXPECT_EQ(compile.last()->name(), QStringLiteral("tool_cc_flag"));

    // The addresses are remembered now, because after closing the lookup by key can no longer
    // supply them.
    QList<const PropertyClass *> toolClasses;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const PropertyClass *propertyClass = find(c.key);
        ASSERT_NE(propertyClass, nullptr);
        // Each tool has its own list, so the flag of one tool must not appear with another.
        EXPECT_EQ(system->toolPropertyClasses(c.tool), QList<PropertyClass *>{find(c.key)});
        for (int kind = 0; kind < SP::stepKindCount; ++kind)
            EXPECT_EQ(system->isStepKindProperty(propertyClass, kind), c.kinds.contains(kind)) << kind;
        toolClasses.append(propertyClass);
    }

    // Closing undoes what the tool definition file brought in: its path, the replaced default and
    // the registration of its classes.
    system->closeSolution();
    EXPECT_TRUE(system->toolDefinitionFile().isNull());
    EXPECT_TRUE(defines->defaultValue().isNull());
    // One class for each of the three tools has moved to the retired ones.
    EXPECT_EQ(system->retiredToolPropertyClasses().size(), 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The keys are free again, so a tool definition file loaded later can register the same
        // names.
        EXPECT_EQ(find(c.key), nullptr);
        EXPECT_TRUE(system->toolPropertyClasses(c.tool).isEmpty());
    }
    // Retired classes stay alive for the values that still point to them.
    for (const PropertyClass *propertyClass : toolClasses)
        EXPECT_TRUE(system->retiredToolPropertyClasses().contains(const_cast<PropertyClass *>(propertyClass)));

    // Closing again finds nothing left to retire, so the three classes are neither added twice nor
    // released.
    system->closeSolution();
    EXPECT_EQ(system->retiredToolPropertyClasses().size(), 3);
}

} // namespace
