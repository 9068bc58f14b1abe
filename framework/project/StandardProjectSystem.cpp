/*
 * Builds the property classes and external-command macros of a project system from two constant
 * tables and decides which of them apply to a build step, a tool or a kind of project. The
 * constructor walks the tables once: makeClass() turns a row into a class, which is stored by its
 * id, registered with the base class and filed under step kinds. The append methods later pick
 * from those stored classes. Tool definitions may add classes and replace defaults;
 * clearToolDefinitions() unregisters the added classes and restores the defaults, and
 * closeSolution() calls it.
 */
#include "project/StandardProjectSystem.h"

#include "base/ProductIdentity.h"
#include "properties/MacroPropertyClass.h"
#include "properties/PropertyClass.h"

#include <iterator>

// Set by the constructor and reset by the destructor of the object it points at, so it is null
// while no system exists.
StandardProjectSystem *standardProjectSystem = nullptr;

namespace {

using SP = StandardProjectSystem;

// The form picks the PropertyClass constructor in makeClass() and with it the columns that count:
// Choice reads enumerates, Range reads minimum and maximum, and YesNo ignores type and turns the
// default text into a bool.
enum Form : quint8 { General, YesNo, Choice, Range };

// Rows whose texts depend on what the constructor is given or on the product.
enum Special : quint8 {
    // The row's texts are used as written, apart from the number that a loop adds.
    Plain,
    CppTitle,          // "%1" in title and description is "/C++" while C++ is supported
    LoadFileTypes,     // "Detect" then the load-file types; "%1" in the description lists them
    GenericOptions,    // the default is the constructor's generic options file name
    // From here down the default comes from a function called in defaultText(), so the row's own
    // defaultValue is not read.
    CodeSection,
    DataSection,
    ZeroedSection,
    ConstSection,
    VectorSection,
    IsrSection,
};

// One row per class; a row with a loop number makes four instances, and consecutive rows of
// one loop are made instance by instance.
struct Row
{
    // The slot of the first instance in m_standardProperties. Instance n of a loop with L rows
    // goes to id + n * L, so the enum has to lay out such a family instance by instance.
    SP::StandardProperty id;
    const char *key;
    Form form;
    // One of the PropertyClass types aliased below; YesNo rows carry it, but makeClass() does not
    // read it for them.
    int type;
    const char *page;
    const char *group;
    // In a loop row it ends with an open bracket, which makeClass() closes after the instance
    // number.
    const char *title;
    const char *description;
    const char *defaultValue; // null: no default
    const char *enumerates;   // ";"-separated
    // The bounds matter for Range rows; the other rows leave both at 0.
    qint32 minimum;
    qint32 maximum;
    int order;
    int orderStep;            // added per instance
    // Handed to the class through setSpecialValueText(); a null leaves that text as the class was
    // made with.
    const char *filter;
    // Must not be null, because createStandardProperties() reads it up to its terminator; an empty
    // string files the class under no kind. With one digit per kind, kind 10 cannot be written
    // here.
    const char *stepKinds;    // digits of the kinds, in filing order
    // 0 marks a row that makes a single class. Families that stand next to each other need
    // different numbers, or loopLength() would count them as one.
    int loop;
    Special special;
};

// Marks an absent text in a row; text() turns it into a null QString, which differs from the
// result for an empty literal.
constexpr const char *none = nullptr;

constexpr const char *cPage = "C/C++";
constexpr const char *linkerPage = "Linker";
constexpr const char *generalPage = "General";
constexpr const char *debuggingPage = "Debugging";

constexpr int B = PropertyClass::Boolean;
constexpr int IR = PropertyClass::IntegerRange;
constexpr int S = PropertyClass::String;
constexpr int FN = PropertyClass::FileName;
constexpr int PFN = PropertyClass::ProjFileName;
constexpr int SL = PropertyClass::StringList;
constexpr int DP = PropertyClass::DirPath;
constexpr int EN = PropertyClass::Enumeration;
constexpr int CMD = PropertyClass::CommandLine;
constexpr int OFN = PropertyClass::FileLocation;

// Relies on the compiler joining adjacent string literals, so it must follow a description without
// a comma. A comma would make it a value of its own and shift the remaining columns of the row.
#define MACROS " This property will have macro expansion applied to it."

// Table order is registration order, while the slot of a class comes from its id, so a single row
// can be moved without changing what standardProperty() returns. The rows of one loop must stay
// together, and a new row needs a new sum in the static_assert below. In the stepKinds column 2
// and 3 stand for compiling C and C++, 4 for assembling, 7 for linking and 8 for archiving.
const Row catalogue[] = {
    // Linker libraries and symbols
    {SP::LinkIncludeStandardLibraries, "link_include_standard_libraries", YesNo, B, linkerPage, "Library Options",
     "Include Standard Libraries", "Specifies whether the standard libraries are linked into the application.",
     "Yes", none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkStandardLibrariesDirectory, "link_standard_libraries_directory", General, S, linkerPage, "Library Options",
     "Standard Libraries Directory", "The directory that holds the standard libraries." MACROS,
     "$(AtriumLibDir:$(AtriumDir)/lib)", none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkUseMultiThreadedLibraries, "link_use_multi_threaded_libraries", General, B, linkerPage, "Library Options",
     "Exclude Default Library Helper Functions", "Specifies whether to exclude default library helper functions.",
     "No", none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkSymbolDefinitions, "link_symbol_definitions", General, SL, linkerPage, "Linker Options",
     "Linker Symbol Definitions", "Symbols that the linker defines, each written <b>name=value</b>.",
     none, none, 0, 0, -170, 0, none, "7", 0, Plain},
    {SP::LinkerKeepSymbols, "linker_keep_symbols", General, SL, linkerPage, "Linker Options",
     "Keep Symbols", "Symbols that the linker keeps even when nothing refers to them.",
     none, none, 0, 0, -160, 0, none, "7", 0, Plain},

    // Preprocessor and compiler
    {SP::CEnforceAnsiChecking, "c_enforce_ansi_checking", YesNo, B, cPage, "Compiler Options",
     "Enforce ANSI Checking", "Specifies whether the compiler checks that the code keeps to the ANSI standard.",
     "No", none, 0, 0, 0, 0, none, "23", 0, Plain},
    {SP::CUndefineAllPreprocessorDefinitions, "c_undefine_all_preprocessor_definitions", YesNo, B, cPage,
     "Preprocessor Options", "Undefine All Preprocessor Definitions",
     "Specifies whether the preprocessor definitions built into the compiler are left undefined.",
     "No", none, 0, 0, 0, 0, none, "234", 0, Plain},
    {SP::CPreprocessorDefinitions, "c_preprocessor_definitions", General, SL, cPage, "Preprocessor Options",
     "Preprocessor Definitions", "Specifies one or more preprocessor definitions." MACROS,
     none, none, 0, 0, 0, 0, none, "234", 0, Plain},
    {SP::CPreprocessorUndefinitions, "c_preprocessor_undefinitions", General, SL, cPage, "Preprocessor Options",
     "Preprocessor Undefinitions", "Specifies one or more preprocessor undefinitions." MACROS,
     none, none, 0, 0, 0, 0, none, "234", 0, Plain},
    {SP::CIgnoreIncludes, "c_ignore_includes", YesNo, B, cPage, "Preprocessor Options",
     "Ignore Includes", "Specifies whether the standard system include directories are left out of the search.",
     "No", none, 0, 0, 0, 0, none, "234", 0, Plain},
    {SP::CSystemIncludeDirectories, "c_system_include_directories", General, SL, cPage, "Preprocessor Options",
     "System Include Directories", "Specifies the directories that hold the system include files." MACROS,
     "$(AtriumIncDir:$(AtriumDir)/include);$(PackagesDir)/include", none, 0, 0, 0, 0, none, "234", 0, Plain},
    {SP::CUserIncludeDirectories, "c_user_include_directories", General, SL, cPage, "Preprocessor Options",
     "User Include Directories", "Specifies the directories that hold the user include files." MACROS,
     ".", none, 0, 0, 0, 0, none, "234", 0, Plain},
    {SP::CAdditionalOptions, "c_additional_options", General, SL, cPage, "Compiler Options",
     "Additional C%1 Compiler Options", "Enables additional options to be supplied to the C%1 compiler." MACROS,
     none, none, 0, 0, 0, 0, none, "23", 0, CppTitle},
    {SP::CAdditionalOptionsFromFile, "c_additional_options_from_file", General, PFN, cPage, "Compiler Options",
     "Additional C%1 Compiler Options From File",
     "Enables additional options to be supplied to the C%1 compiler from a file." MACROS,
     none, none, 0, 0, 0, 0, none, "23", 0, CppTitle},
    {SP::COnlyAdditionalOptions, "c_only_additional_options", General, SL, cPage, "Compiler Options",
     "Additional C Only Compiler Options", "Enables additional options to be supplied to the C compiler only." MACROS,
     none, none, 0, 0, 0, 0, none, "2", 0, Plain},
    {SP::COnlyAdditionalOptionsFromFile, "c_only_additional_options_from_file", General, PFN, cPage, "Compiler Options",
     "Additional C Only Compiler Options From File",
     "Enables additional options to be supplied to the C compiler only from a file." MACROS,
     none, none, 0, 0, 0, 0, none, "2", 0, Plain},
    {SP::CppOnlyAdditionalOptions, "cpp_only_additional_options", General, SL, cPage, "Compiler Options",
     "Additional C++ Only Compiler Options",
     "Enables additional options to be supplied to the C++ compiler only." MACROS,
     none, none, 0, 0, 0, 0, none, "3", 0, Plain},
    {SP::CppOnlyAdditionalOptionsFromFile, "cpp_only_additional_options_from_file", General, PFN, cPage,
     "Compiler Options", "Additional C++ Only Compiler Options From File",
     "Enables additional options to be supplied to the C++ compiler only from a file." MACROS,
     none, none, 0, 0, 0, 0, none, "3", 0, Plain},
    {SP::CppEnableExceptions, "cpp_enable_exceptions", YesNo, B, cPage, "Code Generation Options",
     "Enable Exception Support", "Specifies whether C++ exceptions are supported.",
     "No", none, 0, 0, 0, 0, none, "3", 0, Plain},
    {SP::CppEnableRtti, "cpp_enable_rtti", YesNo, B, cPage, "Code Generation Options",
     "Enable RTTI Support", "Specifies whether C++ run-time type information is supported.",
     "No", none, 0, 0, 0, 0, none, "3", 0, Plain},

    // Assembler
    {SP::AsmAdditionalOptions, "asm_additional_options", General, SL, cPage, "Assembler Options",
     "Additional Assembler Options", "Enables additional options to be supplied to the assembler." MACROS,
     none, none, 0, 0, 0, 0, none, "4", 0, Plain},
    {SP::AsmAdditionalOptionsFromFile, "asm_additional_options_from_file", General, PFN, cPage, "Assembler Options",
     "Additional Assembler Options From File",
     "Enables additional options to be supplied to the assembler from a file." MACROS,
     none, none, 0, 0, 0, 0, none, "4", 0, Plain},
    {SP::AsmGenerateListingFile, "asm_generate_listing_file", YesNo, B, cPage, "Assembler Options",
     "Generate Listing File", "An assembler listing file is generated which can be found in the Ouput Files folder",
     "No", none, 0, 0, 0, 0, none, "4", 0, Plain},

    // Default section names
    {SP::DefaultCodeSection, "default_code_section", General, S, cPage, "Section Options",
     "Code Section Name", "The name of the section that code is placed in.",
     none, none, 0, 0, 0, 0, none, "234", 0, CodeSection},
    {SP::DefaultDataSection, "default_data_section", General, S, cPage, "Section Options",
     "Data Section Name", "The name of the section that initialised data is placed in.",
     none, none, 0, 0, 0, 0, none, "234", 0, DataSection},
    {SP::DefaultZeroedSection, "default_zeroed_section", General, S, cPage, "Section Options",
     "Zeroed Section Name", "The name of the section that zero-initialised data is placed in.",
     none, none, 0, 0, 0, 0, none, "234", 0, ZeroedSection},
    {SP::DefaultConstSection, "default_const_section", General, S, cPage, "Section Options",
     "Constant Section Name", "The name of the section that constant data is placed in.",
     none, none, 0, 0, 0, 0, none, "234", 0, ConstSection},
    {SP::DefaultVectorSection, "default_vector_section", General, S, cPage, "Section Options",
     "Vector Section Name", "The name of the section that the interrupt vectors are placed in.",
     none, none, 0, 0, 0, 0, none, "234", 0, VectorSection},
    {SP::DefaultIsrSection, "default_isr_section", General, S, cPage, "Section Options",
     "ISR Section Name", "The name of the section that interrupt service routines are placed in.",
     none, none, 0, 0, 0, 0, none, "234", 0, IsrSection},

    // Linker, memory map, section placement and linker script
    {SP::LinkerAdditionalFiles, "linker_additional_files", General, SL, linkerPage, "Linker Options",
     "Additional Input Files", "Additional object and library files that the linker takes." MACROS,
     none, none, 0, 0, -290, 0, none, "7", 0, Plain},
    {SP::LinkerAdditionalOptions, "linker_additional_options", General, SL, linkerPage, "Linker Options",
     "Additional Linker Options", "Enables additional options to be supplied to the linker." MACROS,
     none, none, 0, 0, -90, 0, none, "7", 0, Plain},
    {SP::LinkerAdditionalOptionsFromFile, "linker_additional_options_from_file", General, PFN, linkerPage,
     "Linker Options", "Additional Linker Options From File",
     "Enables additional options to be supplied to the linker from a file." MACROS,
     none, none, 0, 0, -80, 0, none, "7", 0, Plain},
    {SP::LinkerMemoryMapFile, "linker_memory_map_file", General, PFN, generalPage, "Build Options",
     "Memory Map File", "The memory map file that describes the memory of the target." MACROS,
     none, none, 0, 0, 0, 0, "XML (*.xml)", "7", 0, Plain},
    {SP::LinkerMemoryMapMacros, "linker_memory_map_macros", General, SL, generalPage, "Build Options",
     "Memory Map Macros",
     "Macro values to substitue in memory map nodes. Each macro is defined as <b>name=value</b> and are "
     "seperated by <b>;</b>.",
     none, none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerSectionPlacementFile, "linker_section_placement_file", General, PFN, linkerPage, "Linker Options",
     "Section Placement File", "The section placement file that places the program's sections in memory." MACROS,
     "$(AtriumDir)/targets/section_placement.xml", none, 0, 0, -250, 0, "XML (*.xml)", "7", 0, Plain},
    {SP::LinkerSectionPlacementMacros, "linker_section_placement_macros", General, SL, linkerPage, "Linker Options",
     "Section Placement Macros",
     "Macro values to substitue in section placement nodes - MACRO1=value1;MACRO2=value2.",
     none, none, 0, 0, -240, 0, none, "7", 0, Plain},
    {SP::LinkerSectionPlacementsSegments, "linker_section_placements_segments", General, S, generalPage,
     "Build Options", "Memory Segments",
     "The start, access and size of named segments in the target, these are used when no memory map file is "
     "available.Each segment is specified by NAME RWX HEXSTART HEXSIZE for example FLASH RX 0x08000000 "
     "0x00010000",
     none, none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkUseLinkerScriptFile, "link_use_linker_script_file", General, B, linkerPage, "Linker Options",
     "Use Manual Linker Script", "Specifies whether the linker script file is used instead of one made from the "
     "section placement.",
     "No", none, 0, 0, -280, 0, none, "7", 0, Plain},
    {SP::LinkLinkerScriptFile, "link_linker_script_file", General, PFN, linkerPage, "Linker Options",
     "Linker Script File", "The linker script used when a manual linker script is chosen." MACROS,
     none, none, 0, 0, -250, 0, "LD (*.ld)", "7", 0, Plain},
    {SP::LinkDependentProjects, "link_dependent_projects", General, B, linkerPage, "Linker Options",
     "Link Dependent Projects", "Specifies whether the outputs of dependent projects are linked.",
     "Yes", none, 0, 0, -280, 0, none, "7", 0, Plain},
    {SP::DebugRegisterDefinitionFile, "debug_register_definition_file", General, PFN, debuggingPage,
     "Debugger Options", "Register Definition File",
     "The file that describes the memory-mapped registers of the target." MACROS,
     "", none, 0, 0, -50, 0, "XML (*.xml)", "", 0, Plain},
    {SP::LinkerOutputFormat, "linker_output_format", Choice, EN, linkerPage, "Linker Options",
     "Additional Output Format", "The format of an additional output file.",
     none, "", 0, 0, -210, 0, none, "7", 0, Plain},
    {SP::LinkerMapFile, "linker_map_file", YesNo, B, linkerPage, "Linker Options",
     "Generate Map File", "Specifies whether the linker writes a map file.",
     "Yes", none, 0, 0, -190, 0, none, "7", 0, Plain},

    // Printf and scanf
    {SP::LinkerPrintfFmtLevel, "linker_printf_fmt_level", Choice, EN, linkerPage, "Printf/Scanf Options",
     "Printf Integer Support", "The largest integer type that printf supports.",
     "int", "int;long;long long", 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerPrintfWidthPrecisionSupported, "linker_printf_width_precision_supported", YesNo, B, linkerPage,
     "Printf/Scanf Options", "Printf Width/Precision Supported",
     "Specifies whether printf supports width and precision.",
     "No", none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerPrintfFpEnabled, "linker_printf_fp_enabled", Choice, EN, linkerPage, "Printf/Scanf Options",
     "Printf Floating Point Supported", "The floating-point types that printf supports.",
     "No", "No;Float;Double", 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerPrintfWcharEnabled, "linker_printf_wchar_enabled", General, B, linkerPage, "Printf/Scanf Options",
     "Wide Characters Supported", "Specifies whether printf supports wide characters.",
     "No", none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerScanfFmtLevel, "linker_scanf_fmt_level", Choice, EN, linkerPage, "Printf/Scanf Options",
     "Scanf Integer Support", "The largest integer type that scanf supports.",
     "int", "int;long;long long", 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerScanfFpEnabled, "linker_scanf_fp_enabled", General, B, linkerPage, "Printf/Scanf Options",
     "Scanf Floating Point Supported", "Specifies whether scanf supports floating-point numbers.",
     "No", none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerScanfCharacterGroupMatchingEnabled, "linker_scanf_character_group_matching_enabled", General, B,
     linkerPage, "Printf/Scanf Options", "Scanf Classes Supported",
     "Specifies whether scanf supports character classes such as %[a-z].",
     "No", none, 0, 0, 0, 0, none, "7", 0, Plain},

    // User build steps around compiling
    {SP::CompilePreBuildCommand, "compile_pre_build_command", General, CMD, cPage, "User Build Step Options",
     "Pre-Compile Command", "A command to run before the compile command of each source file." MACROS,
     none, none, 0, 0, 0, 0, none, "234", 0, Plain},
    {SP::CompilePreBuildCommandOutputFileName, "compile_pre_build_command_output_file_name", General, S, cPage,
     "User Build Step Options", "Pre-Compile Command Output File Path",
     "The file that the pre-compile command generates." MACROS,
     none, none, 0, 0, 0, 0, none, "234", 0, Plain},
    {SP::CompilePreBuildCommandWorkingDirectory, "compile_pre_build_command_wd", General, DP, cPage,
     "User Build Step Options", "Pre-Compile Working Directory",
     "The working directory in which the pre-compile command runs." MACROS,
     "$(ProjectDir)", none, 0, 0, 0, 0, none, "234", 0, Plain},
    {SP::CompilePostBuildCommand, "compile_post_build_command", General, CMD, cPage, "User Build Step Options",
     "Post-Compile Command",
     "A command to run after the compile command; $(TargetPath) is the output file of the compiler." MACROS,
     none, none, 0, 0, 0, 0, none, "234", 0, Plain},
    {SP::CompilePostBuildCommandWorkingDirectory, "compile_post_build_command_wd", General, DP, cPage,
     "User Build Step Options", "Post-Compile Working Directory",
     "The working directory in which the post-compile command runs." MACROS,
     "$(ProjectDir)", none, 0, 0, 0, 0, none, "234", 0, Plain},

    // User build steps around linking and archiving
    {SP::LinkerPreBuildCommand, "linker_pre_build_command", General, CMD, linkerPage, "User Build Step Options",
     "Pre-Link Command", "A command to run before the link command." MACROS,
     none, none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerPreBuildCommandWorkingDirectory, "linker_pre_build_command_wd", General, DP, linkerPage,
     "User Build Step Options", "Pre-Link Working Directory",
     "The working directory in which the pre-link command runs." MACROS,
     "$(ProjectDir)", none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerPatchBuildCommand, "linker_patch_build_command", General, CMD, linkerPage, "User Build Step Options",
     "Link Patch Command",
     "A command to run after the link and before additional binary files are generated; $(TargetPath) is the "
     "output file of the linker." MACROS,
     none, none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerPatchBuildCommandWorkingDirectory, "linker_patch_build_command_wd", General, DP, linkerPage,
     "User Build Step Options", "Link Patch Working Directory",
     "The working directory in which the link patch command runs." MACROS,
     "$(ProjectDir)", none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerPostBuildCommand, "linker_post_build_command", General, CMD, linkerPage, "User Build Step Options",
     "Post-Link Command",
     "A command to run after the link; $(TargetPath) is the output file of the linker and "
     "$(PostLinkOutputFilePath) the output file of the post-link command." MACROS,
     none, none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerPostBuildCommandWorkingDirectory, "linker_post_build_command_wd", General, DP, linkerPage,
     "User Build Step Options", "Post-Link Working Directory",
     "The working directory in which the post-link command runs." MACROS,
     "$(ProjectDir)", none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::LinkerPostBuildCommandOutputFile, "linker_post_build_command_output_file", General, S, linkerPage,
     "User Build Step Options", "Post-Link Output File", "The file that the post-link command creates." MACROS,
     none, none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::ArchivePostBuildCommand, "archive_post_build_command", General, CMD, linkerPage, "User Build Step Options",
     "Post-Archive Command", "A command to run after the archive command; $(TargetPath) is the archive." MACROS,
     none, none, 0, 0, 0, 0, none, "8", 0, Plain},
    {SP::ArchivePostBuildCommandWorkingDirectory, "archive_post_build_command_wd", General, DP, linkerPage,
     "User Build Step Options", "Post-Archive Working Directory",
     "The working directory in which the post-archive command runs." MACROS,
     "$(ProjectDir)", none, 0, 0, 0, 0, none, "8", 0, Plain},

    {SP::ExternalBuildFileName, "external_build_file_name", General, PFN, debuggingPage, "Loader Options",
     "Load File", "The main load file; when it is empty the output file of the linker is loaded." MACROS,
     none, none, 0, 0, -100, 0, none, "", 0, Plain},

    // External builds
    {SP::ExternalBuildCommand, "external_build_command", General, CMD, generalPage, "External Build Options",
     "Build Command", "The command that builds an externally built executable, e.g. make." MACROS,
     none, none, 0, 0, 0, 0, none, "", 0, Plain},
    {SP::ExternalCleanCommand, "external_clean_command", General, CMD, generalPage, "External Build Options",
     "Clean Command", "The command that cleans an externally built executable, e.g. make clean." MACROS,
     none, none, 0, 0, 0, 0, none, "", 0, Plain},
    {SP::ExternalCCompileCommand, "external_c_compile_command", General, CMD, generalPage, "External Build Options",
     "C Compile Command", "The command that compiles one C source file." MACROS,
     none, none, 0, 0, 0, 0, none, "2", 0, Plain},
    {SP::ExternalCppCompileCommand, "external_cpp_compile_command", General, CMD, generalPage,
     "External Build Options", "C++ Compile Command", "The command that compiles one C++ source file." MACROS,
     none, none, 0, 0, 0, 0, none, "3", 0, Plain},
    {SP::ExternalAssembleCommand, "external_assemble_command", General, CMD, generalPage, "External Build Options",
     "Assemble Command", "The command that assembles one assembly source file." MACROS,
     none, none, 0, 0, 0, 0, none, "4", 0, Plain},
    {SP::ExternalLinkCommand, "external_link_command", General, CMD, generalPage, "External Build Options",
     "Link Command", "The command that links the executable." MACROS,
     none, none, 0, 0, 0, 0, none, "7", 0, Plain},
    {SP::ExternalArchiveCommand, "external_archive_command", General, CMD, generalPage, "External Build Options",
     "Archive Command", "The command that archives the object files." MACROS,
     none, none, 0, 0, 0, 0, none, "8", 0, Plain},
    {SP::ExternalObjectsFileName, "external_objects_file_name", General, CMD, generalPage, "External Build Options",
     "Objects File",
     "The file listing the files to archive or link, generated from the source files of the project; "
     "$(ObjectsFilePath) is set to it." MACROS,
     none, none, 0, 0, 0, 0, none, "87", 0, Plain},

    {SP::ExternalStartAddress, "external_start_address", General, S, debuggingPage, "Debugger Options",
     "Start Address", "The address from which an externally built executable starts running.",
     none, none, 0, 0, 0, 0, none, "", 0, Plain},
    {SP::ExternalLoadAddress, "external_load_address", General, S, debuggingPage, "Loader Options",
     "Load File Address", "The address to which the main load file is downloaded.",
     none, none, 0, 0, -90, 0, none, "", 0, Plain},
    {SP::DoubleIsFloat, "double_is_float", YesNo, B, cPage, "Code Generation Options",
     "Treat 'double' as 'float'", "Specifies whether the type double is given the representation of float.",
     "Yes", none, 0, 0, 0, 0, none, "23", 0, Plain},
    {SP::UnityBuildFileName, "unity_build_file_name", General, FN, generalPage, "Folder Options",
     "Unity Build File Name",
     "The file that is created to include every file of the folder, so that the folder builds as one unit." MACROS,
     none, none, 0, 0, 0, 0, none, "23", 0, Plain},
    {SP::UnityBuildExcludeFilter, "unity_build_exclude_filter", General, S, generalPage, "Folder Options",
     "Unity Build Exclude Filter",
     "Wildcards, separated by <b>;</b>, of the files that are kept out of the unity build.",
     none, none, 0, 0, 0, 0, none, "23", 0, Plain},
    {SP::BuildDependencyFileName, "build_dependency_file_name", General, FN, generalPage, "Build Options",
     "Dependency File Name", "The file to hold the dependencies of a compile." MACROS,
     none, none, 0, 0, 0, 0, none, "423", 0, Plain},
    {SP::BuildGenericOptionsFileName, "build_generic_options_file_name", General, PFN, generalPage,
     "Build Options", "Build Options Generic File Name", "The file of generic tool options." MACROS,
     none, none, 0, 0, 0, 0, none, "", 0, GenericOptions},
    {SP::PropertiesFilter, "properties_filter", General, SL, generalPage, "Solution Options",
     "Properties Filter", "The names of the project properties that may be shown at the solution.",
     none, none, 0, 0, 0, 0, none, "", 0, Plain},

    // Loader and debugger
    {SP::ExternalLoadFileType, "external_load_file_type", Choice, EN, debuggingPage, "Loader Options",
     "Load File Type", "The file type of the main load file. The options are <b>%1</b>.",
     "Detect", none, 0, 0, -95, 0, none, "", 0, LoadFileTypes},
    {SP::ExternalDebugSymbolsFileName, "external_debug_symbols_file_name", General, PFN, debuggingPage,
     "Debugger Options", "Debug Symbols File[",
     "A file of debug symbols; when it is empty the main load file supplies the symbols." MACROS,
     none, none, 0, 0, 1, 4, none, "", 1, Plain},
    {SP::ExternalDebugSymbolsLoadAddress, "external_debug_symbols_load_address", General, S, debuggingPage,
     "Debugger Options", "Debug Symbols Load Address[",
     "The address that is added to the code addresses of the debug symbols file.",
     none, none, 0, 0, 2, 4, none, "", 1, Plain},
    {SP::DebugAdditionalLoadFile, "debug_additional_load_file", General, PFN, debuggingPage, "Loader Options",
     "Additional Load File[", "An additional file that is loaded when the debugger loads." MACROS,
     none, none, 0, 0, -80, 4, none, "", 2, Plain},
    {SP::DebugAdditionalLoadFileAddress, "debug_additional_load_file_address", General, S, debuggingPage,
     "Loader Options", "Additional Load File Address[", "The address to which the additional load file is loaded.",
     none, none, 0, 0, -78, 4, none, "", 2, Plain},
    {SP::DebugAdditionalLoadFileType, "debug_additional_load_file_type", Choice, EN, debuggingPage,
     "Loader Options", "Additional Load File Type[",
     "The file type of the additional load file. The options are <b>%1</b>.",
     "Detect", none, 0, 0, -79, 4, none, "", 2, LoadFileTypes},
    {SP::BuildRemoveUnusedSymbols, "build_remove_unused_symbols", YesNo, B, generalPage, "Build Options",
     "Enable Unused Symbol Removal", "Specifies whether code and data that nothing uses are removed.",
     "Yes", none, 0, 0, 0, 0, none, "237", 0, Plain},
    {SP::DebugTargetConnection, "debug_target_connection", Choice, EN, debuggingPage, "Debugger Options",
     "Target Connection", "The target that debugging actions connect to.",
     "Simulator", "Simulator;Torvik;GDB Server", 0, 0, -100, 0, none, "", 0, Plain},
    {SP::DebugWorkingDirectory, "debug_working_directory", General, DP, debuggingPage, "Debugger Options",
     "Working Directory", "The working directory of a debug session." MACROS,
     "$(ProjectDir)", none, 0, 0, -20, 0, none, "", 0, Plain},
    {SP::DebugCommandArguments, "debug_command_arguments", General, S, debuggingPage, "Debugger Options",
     "Command Arguments", "The command arguments passed to the executable." MACROS,
     "$(ProjectName)$(EXE)", none, 0, 0, -10, 0, none, "", 0, Plain},
    {SP::DebugStartFromEntryPointSymbol, "debug_start_from_entry_point_symbol", YesNo, B, debuggingPage,
     "Debugger Options", "Start From Entry Point Symbol",
     "Specifies whether execution starts at the entry point symbol rather than at the start location of the core.",
     "Yes", none, 0, 0, -70, 0, none, "", 0, Plain},
    {SP::DebugEntryPointSymbol, "debug_entry_point_symbol", General, S, debuggingPage, "Debugger Options",
     "Entry Point Symbol", "The symbol at which execution starts, when it is set.",
     none, none, 0, 0, 0, 0, none, "", 0, Plain},
    {SP::DebugStartupCompletionPoint, "debug_startup_completion_point", General, S, debuggingPage,
     "Debugger Options", "Startup Completion Point",
     "The point after which start-up is complete; software breakpoints and debug I/O are enabled once it is "
     "reached.",
     "main", none, 0, 0, -80, 0, none, "", 0, Plain},
    {SP::DebugDependentProjects, "debug_dependent_projects", YesNo, B, debuggingPage, "Debugger Options",
     "Debug Dependent Projects", "Specifies whether the debugger also debugs the dependent projects.",
     "No", none, 0, 0, 0, 0, none, "", 0, Plain},
    {SP::DebugInitialBreakpoint, "debug_initial_breakpoint", General, S, debuggingPage, "Debugger Options",
     "Run To", "The initial breakpoint.",
     "main", none, 0, 0, -90, 0, none, "", 0, Plain},
    {SP::DebugInitialBreakpointSetOption, "debug_initial_breakpoint_set_option", Choice, EN, debuggingPage,
     "Debugger Options", "Run To Control", "When the initial breakpoint is set.",
     "Always", "Always;Only With No Breakpoints Set;Never;On Entry", 0, 0, -91, 0, none, "", 0, Plain},
    {SP::DebugLeaveTargetRunning, "debug_leave_target_running", YesNo, B, debuggingPage, "Debugger Options",
     "Leave Target Running", "Specifies whether the target is left running when debugging stops.",
     "No", none, 0, 0, -60, 0, none, "", 0, Plain},
    {SP::DebugThreadsScript, "debug_threads_script", General, PFN, debuggingPage, "Debugger Options",
     "Threads Script File", "The threads script that the debugger uses." MACROS,
     none, none, 0, 0, -40, 0, none, "", 0, Plain},
    {SP::DebugThreadsMax, "debug_threads_max", Range, IR, debuggingPage, "Debugger Options",
     "Thread Maximum", "The largest number of threads displayed.",
     "25", none, 1, 1000, -30, 0, none, "", 0, Plain},
    {SP::DebugTerminalLogFile, "debug_terminal_log_file", General, OFN, debuggingPage, "Debugger Options",
     "Debug Terminal Log File", "A file that receives the output of the debug terminal." MACROS,
     none, none, 0, 0, -41, 0, none, "", 0, Plain},

    // Additional options as they were before generic tool options were applied
    {SP::AsmAdditionalOptionsBackup, "asm_additional_options_backup", General, S, cPage, "Assembler Options",
     "Backup Additional Assembler Options",
     "The additional assembler options as they were before the generic options were applied.",
     none, none, 0, 0, 0, 0, none, "", 0, Plain},
    {SP::CAdditionalOptionsBackup, "c_additional_options_backup", General, S, cPage, "Compiler Options",
     "Backup Additional Compiler Options",
     "The additional compiler options as they were before the generic options were applied.",
     none, none, 0, 0, 0, 0, none, "", 0, Plain},
    {SP::LinkAdditionalOptionsBackup, "link_additional_options_backup", General, S, linkerPage, "Linker Options",
     "Backup Additional Linker Options",
     "The additional linker options as they were before the generic options were applied.",
     none, none, 0, 0, 0, 0, none, "", 0, Plain},
};

#undef MACROS

// A macro needs just a name and a description here; its place in the table is its identity,
// because both creation and lookup go by index.
struct MacroRow
{
    // The bare name, without the $( ) that property texts put around it, as in $(TargetPath).
    const char *name;
    const char *description;
};

// Must follow the order of the ExternalCommandMacro enum, because externalCommandMacro() uses the
// enum value as the index of the macro to return.
const MacroRow externalCommandMacros[] = {
    {"CombiningOutputFilePath", "The full path of the output file of the combining command."},
    {"CombiningRelInputPaths", "The relative inputs to the combining command."},
    {"StageOutputFilePath", "The full path of the output file of the stage command."},
    {"TargetPath", "The full path of the output file of the link or compile command."},
    {"RelTargetPath", "The project directory relative path of the output file of the link or compile command."},
    {"PostLinkOutputFilePath", "The full path of the output file of the post link command."},
    {"MapPath", "The full path of the map file of the external link command."},
    {"RelMapPath", "The relative path of the map file of the external link command."},
    {"DependencyPath", "The path of the dependency file for the external compile command."},
    {"RelDependencyPath", "The relative path of the dependency file for the external compile command."},
    {"Defines", "The preprocessor defines property value for the external compile command."},
    {"Includes", "The user includes property value for the external compile command."},
    {"Undefines", "The preprocessor undefines property value for the external compile command."},
    {"Objects", "A space seperated list of files for the external archive or link command."},
    {"ObjectsFilePath", "The full path containing the files for the external archive or link command."},
    {"RelObjectsFilePath", "The relative path containing the files for the external archive or link command."},
    {"LinkerScriptPath", "The full path of the linker script file for the link command."},
    {"RelLinkerScriptPath", "The relative path of the linker script file for the link command."},
    {"AsmOptions", "A space seperated list of assembler options for the external assemble command."},
    {"COptions", "A space seperated list of compiler options for the external c and c++ compile commands."},
    {"COnlyOptions", "A space seperated list of compiler options for the external c compile command."},
    {"CppOnlyOptions", "A space seperated list of compiler options for the external c++ compile command."},
    {"LinkOptions", "A space seperated list of compiler options for the external link command."},
};

// The sum counts 119 classes. The two rows of loop 1 and the three of loop 2 each stand for four
// classes, which saves three rows apiece: 119 - 6 - 9 = 104 rows. A row added without changing the
// sum stops the build here.
static_assert(std::size(catalogue) == 50 + 32 + 37 - 2 * 3 - 3 * 3,
              "one row per class, numbered families once");
// Compares the counts alone: two swapped rows would still compile, and each macro would then be
// returned for the other's enum value.
static_assert(std::size(externalCommandMacros) == SP::externalCommandMacroCount);

// Keeps an empty default apart from a missing one.
QString text(const char *value)
{
    // A null QString, for which isNull() is true; as a default it means that the property has
    // none.
    if (!value)
        return QString();
    // Empty but not null, so isNull() can still tell this default from the one above.
    if (!*value)
        return QStringLiteral("");
    return QString::fromUtf8(value);
}

// Picks the default of a class: the row's own text, unless the row's special names a source that
// is known only at run time.
QString defaultText(const Row &row, const QString &genericOptionsFileName)
{
    switch (row.special) {
    // Passed on as the constructor received it, so a null name stays null and the property then
    // has no default.
    case GenericOptions: return genericOptionsFileName;
    // The section names go through text() like the table's own strings, so a null name gives a
    // null default.
    case CodeSection: return text(defaultCodeSectionName());
    case DataSection: return text(defaultDataSectionName());
    case ZeroedSection: return text(defaultBssSectionName());
    case ConstSection: return text(defaultConstSectionName());
    case VectorSection: return text(defaultVectorsSectionName());
    case IsrSection: return text(defaultIsrSectionName());
    // Covers Plain and also CppTitle and LoadFileTypes, which change the texts or the choices of a
    // row but not its default.
    default: return text(row.defaultValue);
    }
}

// Makes one class from a row without storing or registering it; the caller takes ownership and
// does both. For a row outside a loop the instance must be 0, since it also takes part in the
// order.
std::unique_ptr<PropertyClass> makeClass(const Row &row, int instance, const QStringList &loadFileTypes,
                                         const QString &genericOptionsFileName)
{
    QString key = text(row.key);
    QString title = text(row.title);
    QString description = text(row.description);
    if (row.loop) {
        // The first instance keeps the plain key, so the keys run debug_additional_load_file,
        // debug_additional_load_file1, and so on up to 3.
        if (instance > 0)
            key += QString::number(instance);
        // The title shows the number for the first instance too: "Additional Load File[" becomes
        // "Additional Load File[0]".
        title += QString::number(instance) + QLatin1Char(']');
    }
    // A null or empty list gives no choices rather than one empty choice. Splitting at ";" keeps
    // blanks, so "int;long;long long" gives three entries.
    QStringList enumerates = text(row.enumerates).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // With C++ support "Additional C%1 Compiler Options" reads "Additional C/C++ Compiler
    // Options", without it "Additional C Compiler Options". The answer is taken once, when the
    // class is made.
    if (row.special == CppTitle) {
        const QString cpp = cppSupported() ? QStringLiteral("/C++") : QString();
        title = title.arg(cpp);
        description = description.arg(cpp);
    } else if (row.special == LoadFileTypes) {
        // Replaces whatever the row lists. "Detect" comes first and is also the default of these
        // rows, so the default is a valid choice even when the constructor is given no types.
        enumerates = QStringList{QStringLiteral("Detect")} + loadFileTypes;
        // Must come after the choices are complete, as the description names them all, starting
        // with "Detect".
        description = description.arg(enumerates.join(QStringLiteral(", ")));
    }
    const QString page = text(row.page);
    const QString group = text(row.group);
    const QString defaultValue = defaultText(row, genericOptionsFileName);
    // Gives each instance its own block of numbers. For the debug symbols rows, with orders 1 and
    // 2 and a step of 4, instance 0 gets 1 and 2, instance 1 gets 5 and 6, and instance 3 gets 13
    // and 14.
    const int order = row.order + instance * row.orderStep;

    switch (row.form) {
    case YesNo:
        // Anything but the exact text "Yes" counts as no, including a missing default.
        return std::make_unique<PropertyClass>(key, page, group, title, description,
                                               defaultValue == QLatin1String("Yes"), order);
    case Choice:
        // The default is passed as text and is not checked against the choices, so a row has to
        // name one of its own entries or none.
        return std::make_unique<PropertyClass>(key, row.type, enumerates, page, group, title, description,
                                               defaultValue, order);
    case Range:
        // The table holds the default as text: "25" becomes 25. Text that is not a number would
        // become 0, whatever the bounds say.
        return std::make_unique<PropertyClass>(key, row.type, row.minimum, row.maximum, page, group, title,
                                               description, defaultValue.toInt(), order);
    case General:
        // Leaves the switch for the constructor below, which takes neither choices nor bounds.
        break;
    }
    // The default stays a text here even for a Boolean type, so a General row of type B hands over
    // "Yes" or "No" itself.
    return std::make_unique<PropertyClass>(key, row.type, page, group, title, description, defaultValue, order);
}

// The rows of the loop that starts at index first.
int loopLength(int first)
{
    // Counts forward only, so first must be the family's first row; starting at the second row of
    // loop 2 would give 2 instead of 3. For loop 0 it would count a run of unrelated single rows,
    // so callers test the loop number first.
    int end = first;
    // The bounds test comes first, so that a family at the very end of the table does not lead to
    // a read past it.
    while (end < int(std::size(catalogue)) && catalogue[end].loop == catalogue[first].loop)
        ++end;
    return end - first;
}

// Appends a class unless the list already holds that same object, so overlapping groups can be
// added in turn and a class keeps the place where it first appeared.
void appendUnique(QList<PropertyClass *> &list, PropertyClass *propertyClass)
{
    // Skipping null lets callers pass the result of a lookup straight in.
    if (propertyClass && !list.contains(propertyClass))
        list.append(propertyClass);
}

const std::set<const PropertyClass *> &emptySet()
{
    // A static object outlives the call, so stepKindProperties() can return a reference to it for
    // a kind that is out of range.
    static const std::set<const PropertyClass *> empty;
    return empty;
}

} // namespace

// Fills the system completely: once it returns, the standard classes and the macros exist and are
// registered. The load-file types and the options file name are used only while the classes are
// made.
StandardProjectSystem::StandardProjectSystem(const QString &defaultTemplatesFiles,
                                             const QStringList &loadFileTypeNames,
                                             const QString &genericOptionsFileName)
    : ProjectSystem(fileKindNames(), projectKindNames(), defaultTemplatesFiles)
{
    // Comes before the steps below, so that anything they call already finds this object through
    // the global pointer.
    standardProjectSystem = this;
    // The general properties come from the base class, whose constructor has finished by now; this
    // call only files them under step kinds.
    fileBasePropertyClasses();
    createStandardProperties(loadFileTypeNames, genericOptionsFileName);
    createExternalCommandMacros();
}

// Frees the classes through the members that own them, so pointers handed out earlier must no
// longer be used afterwards.
StandardProjectSystem::~StandardProjectSystem()
{
    // If another system was created later, the global pointer refers to that one and must be left
    // alone.
    if (standardProjectSystem == this)
        standardProjectSystem = nullptr;
}

// Called while the base class is still being constructed, so it must not use any member of this
// object.
QStringList StandardProjectSystem::projectKindNames()
{
    return {QStringLiteral("Executable"),
            QStringLiteral("Library"),
            QStringLiteral("Object file"),
            QStringLiteral("Staging"),
            QStringLiteral("Combining"),
            QStringLiteral("Externally Built Executable"),
            QStringLiteral("Externally Built Library"),
            QStringLiteral("Externally Built Object file")};
}

// Runs before the base class is constructed, under the same restriction as projectKindNames().
// "Executable", "Library" and "Object file" appear in both lists, so such a name alone does not
// tell a file kind from a project kind.
QStringList StandardProjectSystem::fileKindNames()
{
    return {QStringLiteral("C"),
            QStringLiteral("C++"),
            QStringLiteral("Assembly"),
            QStringLiteral("Section Placement"),
            QStringLiteral("Memory Map"),
            QStringLiteral("Register Definitions"),
            QStringLiteral("Threads Script"),
            QStringLiteral("Target Script"),
            QStringLiteral("Reset Script"),
            QStringLiteral("Linker Script"),
            QStringLiteral("Executable"),
            QStringLiteral("Library"),
            QStringLiteral("Object file")};
}

// Returns the class in the slot of that id. The system keeps ownership, so callers must not delete
// it.
PropertyClass *StandardProjectSystem::standardProperty(StandardProperty which) const
{
    // StandardPropertyCount is the size marker and not a property, so it is refused along with
    // everything above it.
    if (which < 0 || which >= StandardPropertyCount)
        return nullptr;
    return m_standardProperties[which].get();
}

// Finds an instance of a numbered property from the id of its first instance. The id may be that
// of any row in the family, not just the family's first.
PropertyClass *StandardProjectSystem::standardProperty(StandardProperty first, int instance) const
{
    // Instances count from 0 to instanceCount - 1; without this test a larger number would land in
    // the slot of an unrelated property.
    if (instance < 0 || instance >= instanceCount)
        return nullptr;
    for (int index = 0; index < int(std::size(catalogue)); ++index) {
        const Row &row = catalogue[index];
        // Rows carry the ids of first instances only. The id of a later instance matches no row,
        // so the search runs out and the result is null.
        if (row.id != first)
            continue;
        // A property without a loop has instance 0 and no other.
        if (!row.loop)
            return instance == 0 ? standardProperty(first) : nullptr;
        // Walks back to the family's first row, because loopLength() counts forward from where it
        // is told to start.
        int start = index;
        while (start > 0 && catalogue[start - 1].loop == row.loop)
            --start;
        // For DebugAdditionalLoadFileType and instance 2 the family has three rows, so the slot is
        // the id plus 2 * 3 = 6. This must stay the same sum by which createStandardProperties()
        // stores the classes.
        return standardProperty(StandardProperty(first + instance * loopLength(start)));
    }
    return nullptr;
}

// Returns the macro at the enum value's place in the table, or null when the value is out of
// range. Ownership stays with the system.
MacroPropertyClass *StandardProjectSystem::externalCommandMacro(ExternalCommandMacro which) const
{
    const int index = int(which);
    if (index < 0 || index >= externalCommandMacroCount)
        return nullptr;
    return m_externalCommandMacros[index].get();
}

// Files a class under a step kind. The sets hold plain pointers, so a class must live as long as
// it is filed; filing it twice under one kind has no further effect.
void StandardProjectSystem::addPropertyClass(const PropertyClass *propertyClass, int stepKind)
{
    // Null classes and unknown kinds are dropped silently, so callers can pass on a lookup result
    // unchecked.
    if (propertyClass && stepKind >= 0 && stepKind < stepKindCount)
        m_stepKindProperties[stepKind].insert(propertyClass);
}

// Tells whether a class is filed under the kind. Objects are compared, not names, so a second
// class with the same name does not match.
bool StandardProjectSystem::isStepKindProperty(const PropertyClass *propertyClass, int stepKind) const
{
    // An unknown kind gives the empty set and so the answer false; null gives false as well, since
    // addPropertyClass() does not store it.
    return stepKindProperties(stepKind).count(propertyClass) != 0;
}

// Counts distinct classes, as a set holds each one once; an unknown kind counts 0.
int StandardProjectSystem::stepKindPropertyCount(int stepKind) const
{
    return int(stepKindProperties(stepKind).size());
}

// Returns a reference to the live set rather than a copy, so a class filed later shows up in it.
// Do not file classes while iterating over it by a path that expects a fixed size.
const std::set<const PropertyClass *> &StandardProjectSystem::stepKindProperties(int stepKind) const
{
    // The shared empty set spares callers a separate check for unknown kinds.
    if (stepKind < 0 || stepKind >= stepKindCount)
        return emptySet();
    return m_stepKindProperties[stepKind];
}

// Adds a class to those that appendExecutablePropertyClasses() offers first. Only the pointer is
// kept and the class is not registered here, so whoever owns it must call undeclareProperty()
// before destroying it.
bool StandardProjectSystem::declareProperty(PropertyClass *propertyClass)
{
    // Names are unique among the declared classes: a second class of the same name is refused with
    // false and the first one stays.
    if (!propertyClass || findDeclaredProperty(propertyClass->name()))
        return false;
    m_declaredProperties.append(propertyClass);
    return true;
}

// Withdraws the class by name without deleting it; a name that is not declared leaves the list
// unchanged.
void StandardProjectSystem::undeclareProperty(const QString &name)
{
    m_declaredProperties.removeIf([&](const PropertyClass *propertyClass) {
        return propertyClass->name() == name;
    });
}

// Searches the declared classes only, not the standard or the tool ones, and returns null when
// none has the name.
PropertyClass *StandardProjectSystem::findDeclaredProperty(const QString &name) const
{
    for (PropertyClass *propertyClass : m_declaredProperties) {
        if (propertyClass->name() == name)
            return propertyClass;
    }
    return nullptr;
}

// Takes over a class that a tool definition brings, registers it and adds it to the tool's list.
// It stays in use until clearToolDefinitions() retires it.
void StandardProjectSystem::appendToolPropertyClass(ToolKind tool, std::unique_ptr<PropertyClass> propertyClass)
{
    // A class refused here for a bad tool kind is destroyed on return, because ownership has
    // already passed to the parameter.
    if (!propertyClass || tool < 0 || tool >= ToolKindCount)
        return;
    // The plain pointer has to be taken before the move, which leaves the parameter null. It stays
    // good as the container grows, since only the owning pointers are moved around.
    PropertyClass *added = propertyClass.get();
    m_ownedToolPropertyClasses.push_back(std::move(propertyClass));
    registerPropertyClass(added);
    addToolPropertyClass(tool, added);
}

// Lists a class for a tool and files it under the step kinds that the tool serves. It does not
// take ownership, so an existing class can be shared with a tool, or with several.
void StandardProjectSystem::addToolPropertyClass(ToolKind tool, PropertyClass *propertyClass)
{
    if (!propertyClass || tool < 0 || tool >= ToolKindCount)
        return;
    // Adding the same class again changes nothing: the list is checked here, and the sets used
    // below ignore repeats.
    if (!m_toolPropertyClasses[tool].contains(propertyClass))
        m_toolPropertyClasses[tool].append(propertyClass);
    // The numbers are the same step kinds as the digits in the catalogue.
    switch (tool) {
    case AssemblerTool:
        addPropertyClass(propertyClass, 4);
        break;
    case CompilerTool:
        // One compiler handles both languages, so its classes count for C as well as for C++
        // steps.
        addPropertyClass(propertyClass, 2);
        addPropertyClass(propertyClass, 3);
        break;
    case LinkerTool:
        addPropertyClass(propertyClass, 7);
        break;
    // Cannot be reached after the range check above; the case completes the switch over the enum.
    case ToolKindCount:
        break;
    }
}

// Returns a copy of the list, so it stays intact when the tool definitions are cleared; the
// classes in it still belong to their owners.
QList<PropertyClass *> StandardProjectSystem::toolPropertyClasses(ToolKind tool) const
{
    if (tool < 0 || tool >= ToolKindCount)
        return QList<PropertyClass *>();
    return m_toolPropertyClasses[tool];
}

// Gives plain pointers to the classes that clearToolDefinitions() took out of use, oldest first.
// They are still owned here and must not be deleted.
QList<PropertyClass *> StandardProjectSystem::retiredToolPropertyClasses() const
{
    QList<PropertyClass *> list;
    for (const auto &propertyClass : m_retiredToolPropertyClasses)
        list.append(propertyClass.get());
    return list;
}

// Changes a class's default until clearToolDefinitions() puts the old one back. The class must
// stay alive until then, because its pointer is kept.
void StandardProjectSystem::replaceDefaultValue(PropertyClass *propertyClass, const QString &defaultValue)
{
    if (!propertyClass)
        return;
    // The old default must be read before the new one is set. Changing A to B and then to C saves
    // A and B; undoing them in reverse sets B and then A.
    m_savedDefaults.append({propertyClass, propertyClass->defaultValue()});
    propertyClass->setDefaultValue(defaultValue);
}

// Undoes what the tool definitions did: their classes are unregistered and retired, the tool lists
// emptied and replaced defaults restored. Calling it with nothing loaded does no harm, as each
// loop then has nothing to do.
void StandardProjectSystem::clearToolDefinitions()
{
    m_toolDefinitionFile = QString();
    for (auto &propertyClass : m_ownedToolPropertyClasses) {
        // Has to come before the move in the next step, after which this pointer is null.
        unregisterPropertyClass(propertyClass.get());
        // The classes are kept rather than destroyed. The step-kind sets still hold their
        // addresses, and a saved default below may belong to one of them, so both need the objects
        // alive.
        m_retiredToolPropertyClasses.push_back(std::move(propertyClass));
    }
    // After the moves the container holds only null pointers, which would otherwise be
    // unregistered again the next time.
    m_ownedToolPropertyClasses.clear();
    // Empties the lists of every tool, including entries for classes that were added without
    // passing ownership.
    for (auto &classes : m_toolPropertyClasses)
        classes.clear();
    // Latest first, so that a class replaced twice gets its original default back.
    for (auto saved = m_savedDefaults.crbegin(); saved != m_savedDefaults.crend(); ++saved)
        saved->first->setDefaultValue(saved->second);
    // Without this the next call would set these old defaults again and overwrite any change made
    // in between.
    m_savedDefaults.clear();
}

// Tool definitions last no longer than the solution, so closing it also brings back the standard
// set of classes and defaults.
void StandardProjectSystem::closeSolution()
{
    // The base class closes first, while the tool classes are still registered and their defaults
    // in force; clearing them earlier would change the properties under a solution that is still
    // open.
    ProjectSystem::closeSolution();
    clearToolDefinitions();
}

// Appends what a C compile offers, in the order given here. The element and the configuration are
// not looked at, so the result is the same for every node.
void StandardProjectSystem::appendCompilerPropertyClasses(const ProjectElement *, const QString &,
                                                          QList<PropertyClass *> &list)
{
    appendStandard(list, {CAdditionalOptions, CAdditionalOptionsFromFile});
    // The general C options are filed under C and C++ alike. The options for C alone are therefore
    // offered only when C++ is supported and the two can differ.
    if (cppSupported())
        appendStandard(list, {COnlyAdditionalOptions, COnlyAdditionalOptionsFromFile});
    appendStandard(list, {CEnforceAnsiChecking});
    // Comes last, so the compiler's own options precede the group that C shares with the
    // assembler.
    appendSharedCompilePropertyClasses(list);
}

// Appends just what C++ has beyond C. The shared compile properties are not included, so a caller
// that wants them must also call appendCompilerPropertyClasses().
void StandardProjectSystem::appendCppPropertyClasses(const ProjectElement *, const QString &,
                                                     QList<PropertyClass *> &list)
{
    appendStandard(list, {CppOnlyAdditionalOptions, CppOnlyAdditionalOptionsFromFile, CppEnableExceptions,
                          CppEnableRtti});
}

// Appends the assembler's own options and then the shared group, because assembly files are
// preprocessed and placed in sections through the same properties as C files.
void StandardProjectSystem::addAssemblerPropertyClasses(const ProjectElement *, const QString &,
                                                        QList<PropertyClass *> &list)
{
    appendStandard(list, {AsmAdditionalOptions, AsmAdditionalOptionsFromFile, AsmGenerateListingFile});
    appendSharedCompilePropertyClasses(list);
}

// A library is archived rather than linked, so it gets the post-archive command and its working
// directory, both filed under kind 8.
void StandardProjectSystem::appendLibraryPropertyClasses(const ProjectElement *, const QString &,
                                                         QList<PropertyClass *> &list)
{
    appendStandard(list, {ArchivePostBuildCommand, ArchivePostBuildCommandWorkingDirectory});
}

// Appends the declared classes and then the debugging ones for a project that can be run. The
// element and the configuration do not affect the result.
void StandardProjectSystem::appendExecutablePropertyClasses(const ProjectElement *, const QString &,
                                                            QList<PropertyClass *> &list)
{
    // Declared classes go first. If one of them is also a standard class, it keeps this place and
    // the later append skips it.
    for (PropertyClass *propertyClass : m_declaredProperties)
        appendUnique(list, propertyClass);
    appendStandard(list, {DebugTargetConnection, DebugCommandArguments, DebugWorkingDirectory,
                          DebugLeaveTargetRunning, DebugThreadsScript, DebugThreadsMax, DebugTerminalLogFile});
    // Goes instance by instance, so the file, address and type of one additional load file stay
    // together: with four instances, twelve classes.
    for (int instance = 0; instance < instanceCount; ++instance) {
        appendUnique(list, standardProperty(DebugAdditionalLoadFile, instance));
        appendUnique(list, standardProperty(DebugAdditionalLoadFileAddress, instance));
        appendUnique(list, standardProperty(DebugAdditionalLoadFileType, instance));
    }
    appendStandard(list, {DebugStartFromEntryPointSymbol, DebugEntryPointSymbol, DebugStartupCompletionPoint,
                          DebugInitialBreakpoint, DebugInitialBreakpointSetOption, DebugRegisterDefinitionFile});
}

// Files properties that the base class created under the step kinds that use them. They are not
// made or registered here, unlike the classes of the catalogue.
void StandardProjectSystem::fileBasePropertyClasses()
{
    for (GeneralProperty which : {BuildToolchainDirectory, BuildQuietly, BuildDebugInformation,
                                  BuildTreatWarningsAsErrors, BuildSuppressWarnings}) {
        // The toolchain and message settings matter to each step that runs a build tool: compiling
        // C and C++, assembling and linking. Five properties under four kinds give twenty entries.
        for (int stepKind : {2, 3, 4, 7})
            addPropertyClass(generalProperty(which), stepKind);
    }
    // Kind 9 is the staging step and takes four properties of its own.
    for (GeneralProperty which : {StageOutputFilePath, StageCommand, StageCommandWorkingDirectory,
                                  StageSetReadOnly})
        addPropertyClass(generalProperty(which), 9);
    // Kind 10 is the combining step. Its number has two digits, which a stepKinds string in the
    // catalogue could not express.
    for (GeneralProperty which : {CombineOutputFilePath, CombineCommand, CombineCommandWorkingDirectory,
                                  CombineSetReadOnly})
        addPropertyClass(generalProperty(which), 10);
}

// Makes, stores, registers and files the classes of the catalogue. It is meant to run once, from
// the constructor, since a second run would replace classes that are already registered.
void StandardProjectSystem::createStandardProperties(const QStringList &loadFileTypeNames,
                                                     const QString &genericOptionsFileName)
{
    const int rowCount = int(std::size(catalogue));
    // The index has no step in the loop header, because a family is handled as a whole and the
    // body moves on by its length.
    for (int index = 0; index < rowCount;) {
        // The loop number is tested first, as loopLength() would take a run of single rows for one
        // large family.
        const int length = catalogue[index].loop ? loopLength(index) : 1;
        const int instances = catalogue[index].loop ? instanceCount : 1;
        // The instance loop is the outer one, so the classes of loop 2 are registered as file,
        // address and type of instance 0, then those of instance 1, and so on.
        for (int instance = 0; instance < instances; ++instance) {
            for (int offset = 0; offset < length; ++offset) {
                const Row &row = catalogue[index + offset];
                auto created = makeClass(row, instance, loadFileTypeNames, genericOptionsFileName);
                // The file dialog's filter, such as "XML (*.xml)", travels as the special value
                // text. Rows without one must not set it, not even to a null text.
                if (row.filter)
                    created->setSpecialValueText(text(row.filter));
                // Taken before ownership moves into the array, since the steps after that still
                // need the class.
                PropertyClass *propertyClass = created.get();
                // Instance 1 of the two-row loop 1 goes to its row's id + 2, and instance 1 of the
                // three-row loop 2 to its id + 3. The owner is in place before the pointer is
                // handed to others.
                m_standardProperties[row.id + instance * length] = std::move(created);
                registerPropertyClass(propertyClass);
                // Each character is one kind: "237" files the class under 2, 3 and 7, and an empty
                // string files it nowhere.
                for (const char *kind = row.stepKinds; *kind; ++kind)
                    addPropertyClass(propertyClass, *kind - '0');
            }
        }
        // Moves past the whole family at once, so its second and third rows are not taken for the
        // start of another.
        index += length;
    }
}

// Makes the macros that external commands can use, one for each row, and hands each to the base
// class.
void StandardProjectSystem::createExternalCommandMacros()
{
    for (int index = 0; index < externalCommandMacroCount; ++index) {
        const MacroRow &row = externalCommandMacros[index];
        // The array owns the macro and the base class gets a plain pointer, so the macro has to be
        // stored before it is appended.
        m_externalCommandMacros[index] =
            std::make_unique<MacroPropertyClass>(text(row.name), false, text(row.description));
        appendMacroPropertyClass(m_externalCommandMacros[index].get());
    }
}

// The properties that C compiling and assembling have in common. Because appendUnique() does the
// adding, a list that receives this group twice still shows each class once.
void StandardProjectSystem::appendSharedCompilePropertyClasses(QList<PropertyClass *> &list) const
{
    appendStandard(list, {CPreprocessorDefinitions, CPreprocessorUndefinitions, CUserIncludeDirectories,
                          CSystemIncludeDirectories, CUndefineAllPreprocessorDefinitions, CIgnoreIncludes});
    // These four belong to the base class and are reached by generalProperty(), so
    // appendStandard() cannot add them.
    for (GeneralProperty which : {BuildTreatWarningsAsErrors, BuildSuppressWarnings, BuildDebugInformation,
                                  BuildQuietly})
        appendUnique(list, generalProperty(which));
    appendStandard(list, {DefaultCodeSection, DefaultDataSection, DefaultZeroedSection, DefaultConstSection,
                          DefaultVectorSection, DefaultIsrSection, CompilePreBuildCommand,
                          CompilePreBuildCommandOutputFileName, CompilePreBuildCommandWorkingDirectory,
                          CompilePostBuildCommand, CompilePostBuildCommandWorkingDirectory,
                          BuildDependencyFileName});
    // Classes from the compiler's tool definition follow the built-in ones. After
    // clearToolDefinitions() this list is empty and nothing is added.
    for (PropertyClass *propertyClass : m_toolPropertyClasses[CompilerTool])
        appendUnique(list, propertyClass);
}

// Appends first instances or single properties in the order given. A later instance of a numbered
// family needs standardProperty() with an instance number instead, as in
// appendExecutablePropertyClasses().
void StandardProjectSystem::appendStandard(QList<PropertyClass *> &list,
                                           std::initializer_list<StandardProperty> which) const
{
    for (StandardProperty property : which)
        appendUnique(list, standardProperty(property));
}
