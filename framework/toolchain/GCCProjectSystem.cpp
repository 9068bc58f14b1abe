/*
 * Builds the table of gcc property classes, registers them, and supplies the reading, listing and
 * naming helpers that the command lines of GCCProjectSystem rest on. The constructor walks the
 * catalogue; each row becomes a class owned by one slot of m_gccProperties and registered by raw
 * pointer, and the destructor withdraws those pointers before the slots are freed. Property reads
 * go through value(), where a null class gives an empty string, so a test for "Yes" simply fails.
 * The free functions at the end keep no state and work on their arguments alone.
 */
#include "toolchain/GCCProjectSystem.h"

#include "base/HexDigit.h"
#include "base/Path.h"
#include "build/Builder.h"
#include "project/ProjectElement.h"
#include "properties/PropertyClass.h"
#include "toolchain/PropertyCatalogueRow.h"
#include "toolchain/ResponseFileText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <iterator>

namespace {

using G = GCCProjectSystem;

// Short aliases for the value types, so that a catalogue row stays readable.
constexpr int B = PropertyClass::Boolean;
constexpr int S = PropertyClass::String;
constexpr int SL = PropertyClass::StringList;
constexpr int EN = PropertyClass::Enumeration;

constexpr const char *cPage = "C/C++";
constexpr const char *linkerPage = "Linker";
constexpr const char *codeGeneration = "Code Generation Options";
constexpr const char *compilerOptions = "Compiler Options";
constexpr const char *linkerOptions = "Linker Options";

// Choices are separated by semicolons and are null for types other than enumerations. The command
// builders compare the choice texts literally, such as "Level 1" or "16-Bit", so renaming one here
// without changing the comparison drops or alters its option with no error. Each GccProperty needs
// exactly one row: without a row its slot stays null, and a second row with the same id would free
// a class that is still registered.
const PropertyCatalogueRow catalogue[] = {
    {G::OptimizationLevel, "gcc_optimization_level", EN, cPage, codeGeneration, "Optimization Level", "None",
     "None;Debug;Level 1;Level 2;Level 3;Optimize For Size", "23", 0, "Specifies the optimization level to use."},
    {G::EnableAllWarnings, "gcc_enable_all_warnings", B, cPage, compilerOptions, "Enable All Warnings", "No", nullptr,
     "23", 0,
     "Enables all the warnings about constructions that some users consider questionable, and that are easy to "
     "avoid (or modify to prevent the warning), even in conjunction with macros."},
    {G::OmitFramePointer, "gcc_omit_frame_pointer", B, cPage, codeGeneration, "Omit Frame Pointer", "No", nullptr,
     "23", 0, "Specifies whether a frame pointer register is omitted if not required."},
    {G::EntryPoint, "gcc_entry_point", S, linkerPage, linkerOptions, "Entry Point", "0x00000000", nullptr, "7", -180,
     "Specifies the entry point of the program."},
    {G::StripSymbols, "gcc_strip_symbols", B, linkerPage, linkerOptions, "Strip Symbols", "No", nullptr, "7", -140,
     "Specifies whether symbols should be stripped."},
    {G::EmitAssemblerCfi, "gcc_emit_assembler_cfi", B, cPage, codeGeneration, "Emit Assembler CFI", "No", nullptr,
     "23", 0,
     "Emit DWARF 2 unwind info using GAS .cfi_* directives rather than a compiler generated .eh_frame section."},
    {G::NoCommon, "gcc_no_common", B, cPage, codeGeneration, "No COMMON", "Yes", nullptr, "23", 0,
     "Don't put globals in the common section"},
    {G::DebuggingLevel, "gcc_debugging_level", EN, cPage, codeGeneration, "Debugging Level", "Level 2",
     "None;Level 1;Level 2;Level 3", "23", 0,
     "Specifies the level of debugging information to generate. The options are:<ul><li>None - no debugging "
     "information</li><li>Level 1 - backtrace and line number debugging information</li><li>Level 2 - Level 1 and "
     "variable display debugging information</li><li>Level 3 - Level 2 and macro display debugging "
     "information</li></ul>"},
    {G::DwarfVersion, "gcc_dwarf_version", EN, cPage, codeGeneration, "Dwarf Version", "None",
     "dwarf-2;dwarf-3;dwarf-4;None", "23", 0, "Specifies the version of Dwarf debugging information to generate."},
    {G::CLanguageStandard, "gcc_c_language_standard", EN, cPage, compilerOptions, "C Language Standard", "gnu99",
     "c89;c90;c99;c11;gnu89;gnu90;gnu99;gnu11", "2", 0,
     "Specifies the language standard to use when compiling C files."},
    {G::CppLanguageStandard, "gcc_cplusplus_language_standard", EN, cPage, compilerOptions, "C++ Language Standard",
     "gnu++98", "c++98;c++11;c++14;c++1z;gnu++98;gnu++11;gnu++14;gnu++1z", "3", 0,
     "Specifies the language standard to use when compiling C++ files."},
    {G::WcharSize, "gcc_wchar_size", EN, cPage, codeGeneration, "Wide Character Size", "32-Bit", "16-Bit;32-Bit",
     "23", 0, "Select between standard 32-bit or shorter 16-bit size for wide characters and wchar_t."},
    {G::ShortEnum, "gcc_short_enum", EN, cPage, codeGeneration, "Enumeration Size", "Minimal Container Size",
     "Minimal Container Size;Int Size", "23", 0,
     "Select between minimal container sized enumerations and int sized enumerations."},
    {G::AllWarningsOptions, "gcc_all_warnings_command_line_options", SL, cPage, compilerOptions,
     "Enable All Warnings Command Line Options", "-Wall;-Wextra", nullptr, "23", 0,
     "The command line options supplied to the compiler when Enable All Warnings is enabled."},
    {G::COnlyAllWarningsOptions, "gcc_c_only_all_warnings_command_line_options", SL, cPage, compilerOptions,
     "Enable All Warnings C Compiler Only Command Line Options", "-Wstrict-prototypes", nullptr, "2", 0,
     "The command line options supplied to the C compiler when Enable All Warnings is enabled."},
    {G::CppOnlyAllWarningsOptions, "gcc_cpp_only_all_warnings_command_line_options", SL, cPage, compilerOptions,
     "Enable All Warnings C++ Compiler Only Command Line Options", "", nullptr, "3", 0,
     "The command line options supplied to the C++ compiler when Enable All Warnings is enabled."},
    {G::EnforceAnsiOptions, "gcc_enforce_ansi_checking_command_line_options", SL, cPage, compilerOptions,
     "Enforce ANSI Checking Command Line Options", "-pedantic-errors", nullptr, "23", 0,
     "The command line options supplied to the compiler when Enforce ANSI Checking is enabled."},
    {G::COnlyEnforceAnsiOptions, "gcc_c_only_enforce_ansi_checking_command_line_options", SL, cPage,
     compilerOptions, "Enforce ANSI Checking C Command Line Options",
     "-Werror=strict-prototypes;-Werror=implicit-function-declaration", nullptr, "2", 0,
     "The command line options supplied to the C compiler when Enforce ANSI Checking is enabled."},
    {G::CppOnlyEnforceAnsiOptions, "gcc_cpp_only_enforce_ansi_checking_command_line_options", SL, cPage,
     compilerOptions, "Enforce ANSI Checking C++ Command Line Options", "", nullptr, "3", 0,
     "The command line options supplied to the C++ compiler when Enforce ANSI Checking is enabled."},
    {G::LinkerStripDebugInformation, "linker_strip_debug_information", B, linkerPage, linkerOptions,
     "Strip Debug Information", "No", nullptr, "7", -150,
     "Specifies whether debug information should be stripped from the linked image."},
    {G::LinkTimeOptimization, "link_time_optimization", B, cPage, codeGeneration, "Link Time Optimization", "No",
     nullptr, "237", 0, "Specifies whether the project should be built for optimization at link time."},
};

// The comparison in isYes() is exact and case-sensitive, so "yes", "True" or an empty value all
// count as not set.
const QString yes = QStringLiteral("Yes");

} // namespace

GCCProjectSystem::GCCProjectSystem(const QString &templatesFile, const QString &executableExtension,
                                   const QStringList &loadFileTypes, const char *toolPrefix,
                                   const char *toolchainDirectory, bool groupLinkInputs, bool sectionGC)
    : StandardProjectSystem(templatesFile, loadFileTypes, QString())
    , m_executableExtension(executableExtension)
    , m_toolPrefix(toolPrefix ? QString::fromUtf8(toolPrefix) : QString())
    , m_groupLinkInputs(groupLinkInputs)
    , m_sectionGC(sectionGC)
{
    // The gcc classes are made before any caller can ask gccProperty() for one; until this call
    // every slot is null.
    createGccProperties();
    // The directory may hold macros. It is stored as given, and toolchainDirectory() expands it
    // for the node and configuration at hand.
    generalProperty(BuildToolchainDirectory)->setDefaultValue(QString::fromUtf8(toolchainDirectory));
}

// Unregisters each class while its object still exists. The slots are members, so they are freed
// only after this body ends; without the loop the registry would be left with pointers to freed
// classes.
GCCProjectSystem::~GCCProjectSystem()
{
    for (auto &propertyClass : m_gccProperties) {
        // A slot with no catalogue row is null and was never registered.
        if (propertyClass)
            unregisterPropertyClass(propertyClass.get());
    }
}

void GCCProjectSystem::createGccProperties()
{
    // The row's id picks the slot, so storage does not depend on the order of the rows, while
    // registration follows that order.
    for (const PropertyCatalogueRow &row : catalogue) {
        addCataloguedClass(row, m_gccProperties[row.id]);
        // Runs once, straight after the row with this id. It adapts the inherited output-format
        // class, which belongs to the base system and therefore has no slot here. Removing or
        // renaming the row would also remove this adjustment.
        if (row.id == CppOnlyEnforceAnsiOptions) {
            PropertyClass *format = standardProperty(LinkerOutputFormat);
            format->setDescription(QStringLiteral(
                "The format used when creating an additional linked output file.The options are:<ul><li><b>None</b> "
                "do not create an additional output file.</li><li><b>bin</b> create a binary file.</li><li><b>srec</b> "
                "create a Motorola S-Record file.</li><li><b>hex</b> create an Intel Hex file.</li></ul>"));
            // genericLink() uses the chosen text twice, as the extension of the extra file and as
            // the input of objcopyFormatOption(), so a new choice must work as both. "None" is the
            // value that skips the conversion.
            format->setEnumerates({QStringLiteral("None"), QStringLiteral("bin"), QStringLiteral("srec"),
                                   QStringLiteral("hex")});
            format->setDefaultValue(QStringLiteral("None"));
        }
    }
}

PropertyClass *GCCProjectSystem::addCataloguedClass(const PropertyCatalogueRow &row,
                                                    std::unique_ptr<PropertyClass> &slot)
{
    // The slot owns the class and the registry holds only the raw pointer, so the slot must keep
    // it until it is unregistered. Assigning to a filled slot destroys the class that was there.
    slot = createCataloguedClass(row);
    PropertyClass *propertyClass = slot.get();
    registerPropertyClass(propertyClass);
    // Each character is one step kind, written as a single digit: "237" files the class under 2, 3
    // and 7, since '2' - '0' is 2. An empty string files it under none; a null one is not allowed,
    // because it is dereferenced at once. Kinds above 9 cannot be written this way.
    for (const char *kind = row.stepKinds; *kind; ++kind)
        addPropertyClass(propertyClass, *kind - '0');
    return propertyClass;
}

QString GCCProjectSystem::objectFileExtension() const
{
    return QStringLiteral(".o");
}

QString GCCProjectSystem::libraryFileExtension() const
{
    return QStringLiteral(".a");
}

QString GCCProjectSystem::executableFileExtension() const
{
    return m_executableExtension;
}

QString GCCProjectSystem::platformName() const
{
    return QStringLiteral("LINUX");
}

// driverCommand() compares this answer with "C++" to choose between g++ and gcc, so an override
// decides which driver the single-file commands run.
QString GCCProjectSystem::fileType(ProjectElement *node, const QString &configuration)
{
    return derivedFileType(node, configuration);
}

// A hook for derived systems; the base adds no macros and leaves the map as it is.
void GCCProjectSystem::addTargetMacros(const ProjectElement *, const QString &, BuildMacroMap &) {}

bool GCCProjectSystem::usesGenericGCC() const
{
    return false;
}

// Goes by the step kind of the node, so only C and C++ sources qualify; an assembly file answers
// false.
bool GCCProjectSystem::canCheckSyntax(ProjectElement *node, const QString &configuration)
{
    const int kind = projectType(node, configuration);
    return kind == CompileC || kind == CompileCpp;
}

void GCCProjectSystem::analyzeCommand(ProjectElement *, const QString &, Builder *) {}

// A hook for derived systems, which may change the argument list in place before the command runs.
// The base changes nothing and lets the step go ahead. In the build steps, answering false drops
// the step and whatever would have followed it, such as stripping after a link.
bool GCCProjectSystem::prepareToolCommand(ProjectElement *, const QString &, int, QStringList &, Builder *)
{
    return true;
}

// --- Reading properties ---

QString GCCProjectSystem::value(const ProjectElement *node, const PropertyClass *propertyClass,
                                const QString &configuration) const
{
    // Accepting null here lets callers pass gccProperty() or standardProperty() straight in
    // without a check of their own.
    return propertyClass ? propertyValue(node, propertyClass, configuration) : QString();
}

QString GCCProjectSystem::value(const ProjectElement *node, const QString &name, const QString &configuration) const
{
    return buildPropertyValue(node, name, configuration);
}

QString GCCProjectSystem::expanded(ProjectElement *node, const QString &name, const QString &configuration)
{
    return expandedPropertyValue(node, name, configuration);
}

bool GCCProjectSystem::isYes(const ProjectElement *node, const PropertyClass *propertyClass,
                             const QString &configuration) const
{
    return value(node, propertyClass, configuration) == yes;
}

bool GCCProjectSystem::isYes(const ProjectElement *node, const QString &name, const QString &configuration) const
{
    return value(node, name, configuration) == yes;
}

// Reads the value as stored, with macros left unexpanded; use expanded() where the text may
// contain them.
QString GCCProjectSystem::gccValue(const ProjectElement *node, GccProperty which, const QString &configuration) const
{
    return value(node, gccProperty(which), configuration);
}

QString GCCProjectSystem::toolchainDirectory(ProjectElement *node, const QString &configuration)
{
    return expandedPropertyValue(node, generalProperty(BuildToolchainDirectory), configuration);
}

bool GCCProjectSystem::appendOptionsFile(ProjectElement *node, const QString &configuration, const QString &name,
                                         Builder *builder, QStringList &arguments)
{
    const QString file = expanded(node, name, configuration);
    // No file named means there is nothing to add, which counts as success.
    if (file.isEmpty())
        return true;
    if (readListFile(file, arguments))
        return true;
    // The builder may be null; the build is marked as failed either way, and the false answer
    // tells the caller to give up the step before it runs a command.
    if (builder)
        builder->error(QStringLiteral("Cannot load options file: ") + file);
    setBuildFailed(true);
    return false;
}

void GCCProjectSystem::appendUniqueClass(QList<PropertyClass *> &list, PropertyClass *propertyClass)
{
    // Compares pointers, not names. The order of first insertion is kept, so a class added twice
    // stays where it first appeared.
    if (propertyClass && !list.contains(propertyClass))
        list.append(propertyClass);
}

// --- Property lists ---

void GCCProjectSystem::appendCompilerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                                     QList<PropertyClass *> &list)
{
    // Both base lists come first and the gcc classes follow. Since each later class goes through
    // appendUniqueClass(), one that a base list already holds is not shown twice.
    StandardProjectSystem::appendCompilerPropertyClasses(node, configuration, list);
    StandardProjectSystem::addAssemblerPropertyClasses(node, configuration, list);
    for (GccProperty which : {OptimizationLevel, EnableAllWarnings, OmitFramePointer, EmitAssemblerCfi, NoCommon,
                              DebuggingLevel, DwarfVersion, CLanguageStandard, CppLanguageStandard, WcharSize,
                              ShortEnum, EnforceAnsiOptions, COnlyEnforceAnsiOptions, CppOnlyEnforceAnsiOptions,
                              AllWarningsOptions, COnlyAllWarningsOptions, CppOnlyAllWarningsOptions})
        appendUniqueClass(list, gccProperty(which));
    appendUniqueClass(list, standardProperty(BuildRemoveUnusedSymbols));
    // Link time optimization needs compile and link to agree, so among the compiler classes it is
    // offered only where there is an executable to link. A null node gets no such entry.
    if (node && projectTypeName(node, configuration) == QLatin1String("Executable"))
        appendUniqueClass(list, gccProperty(LinkTimeOptimization));
}

void GCCProjectSystem::appendLinkerPropertyClasses(const ProjectElement *, const QString &,
                                                   QList<PropertyClass *> &list)
{
    for (GccProperty which : {EntryPoint, StripSymbols})
        appendUniqueClass(list, gccProperty(which));
    // Placed between the two groups on purpose of order alone: the list keeps the sequence in
    // which the classes are appended.
    appendUniqueClass(list, standardProperty(BuildRemoveUnusedSymbols));
    for (GccProperty which : {LinkerStripDebugInformation, LinkTimeOptimization})
        appendUniqueClass(list, gccProperty(which));
}

void GCCProjectSystem::addProjectPropertyClasses(ProjectElement *node, const QString &configuration,
                                                 QList<PropertyClass *> &list, const QString &projectType)
{
    StandardProjectSystem::addProjectPropertyClasses(node, configuration, list, projectType);
    // Only an executable has a link step. The linker classes join the same list as the base ones,
    // so those already present are skipped.
    if (projectType == QLatin1String("Executable"))
        appendLinkerPropertyClasses(node, configuration, list);
}

// --- Helpers ---

QString makeAbsolutePath(const QString &path, const QString &directory)
{
    if (QDir::isAbsolutePath(path))
        return path;
    // A relative "src/main.c" with the directory "/work/app" is joined to "/work/app/src/main.c"
    // and then cleaned. The directory should itself be absolute, as it is not checked and the
    // result is only as absolute as it is.
    return cleanedPathText(directory + QLatin1Char('/') + path);
}

bool writeQuotedListFile(const QString &fileName, const QStringList &items)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an earlier file of that name untouched. An empty list still produces a file, with no
    // lines in it.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &item : items) {
        const QByteArray line = responseFileLine(item);
        // A short write counts as a failure as well, so a truncated list is never committed.
        if (file.write(line) != line.size()) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

QString preprocessedFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    // The directory is dropped: "src/main.c" gives "main_PP.c". With several dots the middle part
    // appears twice, as "a.b.c" gives "a.b_PP.b.c", and a name without a dot ends in "_PP.".
    return info.completeBaseName() + QStringLiteral("_PP.") + info.completeSuffix();
}

QString objcopyFormatOption(const QString &format)
{
    if (format == QLatin1String("bin"))
        return QStringLiteral("-Obinary");
    if (format == QLatin1String("hex"))
        return QStringLiteral("-Oihex");
    // The two formats above have other names in objcopy; the rest pass through, so "srec" becomes
    // "-Osrec". "None" must be filtered out by the caller.
    return QStringLiteral("-O") + format;
}

// Reads digits up to the first character that does not fit the base: "0x1F" gives 1 * 16 + 15 =
// 31, "017" gives 15, "12ab" gives 12 and "-5" gives 0. A result of 0 therefore does not tell a
// zero from text without a number.
quint64 cNotationNumber(const QString &text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return 0;
    int base = 10;
    qsizetype start = 0;
    // The prefix must be tested before the plain leading zero, or "0x10" would be read as octal
    // and stop at the x with 0.
    if (bytes.size() > 1 && bytes[0] == '0' && (bytes[1] == 'x' || bytes[1] == 'X')) {
        base = 16;
        start = 2;
    } else if (bytes[0] == '0') {
        base = 8;
    }
    quint64 number = 0;
    for (qsizetype i = start; i < bytes.size(); ++i) {
        const int digit = hexDigitValue(char32_t(bytes[i]));
        // hexDigitValue() knows the letters a to f too, so the second test keeps them out of
        // decimal numbers, and 8 and 9 out of octal ones: "089" ends at the 8 and gives 0.
        if (digit < 0 || digit >= base)
            break;
        // There is no overflow check; a number beyond 64 bits wraps around, as unsigned arithmetic
        // does.
        number = number * quint64(base) + quint64(digit);
    }
    return number;
}
