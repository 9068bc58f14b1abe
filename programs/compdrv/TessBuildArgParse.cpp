/*
 * Turns the compdrv command line into property values on a project. The constructor registers the
 * options with the ArgParse base and names a handler for those that need more than a flag; a
 * handler gets the option's name as registered and the text that goes with it. Tables drive the
 * options that differ only in name, property and value, and the special cases have handlers of
 * their own. Handlers act as the arguments are met, so order counts: a file type applies to the
 * files after it, and list options add to what is already stored. Values that cannot be used are
 * reported through fail().
 */
#include "TessBuildArgParse.h"

#include "base/CommandLineDiagnostics.h"
#include "base/ProductIdentity.h"
#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"
#include "project/ProjectTemplates.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValueGroupClass.h"
#include "zezar/ZEZARProjectSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace {

// The property values set below go to this one configuration, and appendToListProperty reads from
// it too, so a repeated option finds what the earlier one stored.
const QString &common = ProjectKeys::commonConfiguration;

// One row for an option whose name alone decides the value to store. The constructor registers the
// rows and fixedValue looks them up again by name.
struct Fixed
{
    // Compared whole with the name that reaches the handler, so it must be spelled just as it is
    // registered.
    const char *option;
    // An ArgParse kind. Switch is for an option that stands alone, Attached for one with text in
    // the same argument; fixedValue ignores that text.
    int kind;
    const char *property;
    const char *value;
    // When true, the value is matched against the property's own list of choices and refused if it
    // is not there; when false it is stored as written.
    bool choice;
};

// Some rows turn a property off because the option says the opposite of the property: -common
// stores "No" in gcc_no_common, and -framepointer stores "No" in gcc_omit_frame_pointer. Rows
// marked Attached accept a tail, so -wall has the same effect as -w.
const Fixed fixedOptions[] = {
    {"-allow-multiple-definition", ArgParse::Switch, "arm_linker_allow_multiple_definition", "Yes", false},
    {"-builtins", ArgParse::Attached, "arm_use_builtins", "Yes", false},
    {"-common", ArgParse::Switch, "gcc_no_common", "No", false},
    {"-emit-relocs", ArgParse::Switch, "arm_linker_emit_relocations", "Yes", false},
    {"-exceptions", ArgParse::Switch, "cpp_enable_exceptions", "Yes", false},
    {"-framepointer", ArgParse::Switch, "gcc_omit_frame_pointer", "No", false},
    {"-I-", ArgParse::Switch, "c_ignore_includes", "Yes", false},
    {"-l-", ArgParse::Switch, "link_include_standard_libraries", "No", false},
    {"-M", ArgParse::Switch, "linker_map_file", "Yes", false},
    {"-rtti", ArgParse::Switch, "cpp_enable_rtti", "Yes", false},
    {"-w", ArgParse::Attached, "build_suppress_warnings", "Yes", false},
    {"-we", ArgParse::Attached, "build_treat_warnings_as_errors", "Yes", false},
    {"-shortenums", ArgParse::Switch, "gcc_short_enum", "Minimal Container Size", true},
    {"-shortwchar", ArgParse::Switch, "gcc_wchar_size", "16-Bit", true},
    {"-instrument", ArgParse::Switch, "arm_instrument_functions", "Yes", false},
    {"-nowarn-mismatch", ArgParse::Switch, "arm_linker_no_warn_on_mismatch", "Yes", false},
};

// Options whose text is stored unchanged. Each name needs a partner in textProperty, except
// -fill=, which textValue handles itself because it sets two properties.
const std::pair<const char *, int> textOptionKinds[] = {
    {"-e", ArgParse::Attached},          {"-L", ArgParse::Attached},
    {"-memorymap", ArgParse::NextArgument}, {"-memorymapmacros", ArgParse::NextArgument},
    {"-patch", ArgParse::NextArgument},  {"-placement", ArgParse::NextArgument},
    {"-placementmacros", ArgParse::NextArgument}, {"-placementsegments", ArgParse::NextArgument},
    {"-Rc,", ArgParse::Attached},        {"-Rd,", ArgParse::Attached},
    {"-Rk,", ArgParse::Attached},        {"-Rz,", ArgParse::Attached},
    {"-symbols=", ArgParse::Attached},   {"-fill=", ArgParse::Attached},
};

// Gives the property for an option from textOptionKinds, or null if it has none here. Names are
// compared whole, so -placement and -placementmacros do not get mixed up, and the punctuation in
// names such as "-Rc," is part of the key.
const char *textProperty(const char *option)
{
    const std::pair<const char *, const char *> map[] = {
        {"-e", "gcc_entry_point"},
        {"-L", "link_standard_libraries_directory"},
        {"-memorymap", "linker_memory_map_file"},
        {"-memorymapmacros", "linker_memory_map_macros"},
        {"-patch", "linker_patch_build_command"},
        {"-placement", "linker_section_placement_file"},
        {"-placementmacros", "linker_section_placement_macros"},
        {"-placementsegments", "linker_section_placements_segments"},
        {"-Rc,", "default_code_section"},
        {"-Rd,", "default_data_section"},
        {"-Rk,", "default_const_section"},
        {"-Rz,", "default_zeroed_section"},
        {"-symbols=", "arm_linker_symbols_files"},
    };
    for (const auto &[name, property] : map) {
        if (!std::strcmp(name, option))
            return property;
    }
    return nullptr;
}

// Options that may be repeated, each use adding one entry to the property. The constructor takes
// the names from here and listValue the properties, so a new list option needs only a new row.
const std::pair<const char *, const char *> listOptions[] = {
    {"-D", "c_preprocessor_definitions"}, {"-U", "c_preprocessor_undefinitions"},
    {"-I", "c_user_include_directories"}, {"-J", "c_system_include_directories"},
    {"-K", "linker_keep_symbols"},        {"-Wa,", "asm_additional_options"},
    {"-Wc,", "c_additional_options"},     {"-Wl,", "linker_additional_options"},
};

// Text for usage() alone; the constructor does not read it, so an option's help and its
// registration are kept in step by hand. The usage test counts these lines, so adding or removing
// one changes the number it expects.
const std::pair<const char *, const char *> helpLines[] = {
    {"-allow-multiple-definition", "allow multiple symbol definition when linking"},
    {"-ansi", "check the sources keep to the ANSI standard"},
    {"-ar", "archive the output files into a library"},
    {"-abi=val", "set abi to 'val', use list to display supported"},
    {"-arch=val", "set architecture to 'val', use list to display supported"},
    {"-builtins", "use built-in library functions"},
    {"-c", "compile only, do not link"},
    {"-clang", "use clang compiler/assembler"},
    {"-cmselib=l", "create cmse output library in 'l'"},
    {"-codec=c", "set the source file codec to 'c', use list to display supported"},
    {"-common", "put globals in the common section"},
    {"-cpu=val", "set cpu core to 'val', use list to display supported"},
    {"-dname=val", "define the linker symbol 'name' as 'val'"},
    {"-depend file", "write the dependencies to 'file'"},
    {"-Dname", "define the preprocessor macro 'name'"},
    {"-Dname=val", "define the preprocessor macro 'name' as 'val'"},
    {"-emit-relocs", "output relocation information into the executable"},
    {"-ename", "set the entry point to 'name'"},
    {"-exceptions", "enable C++ exceptions"},
    {"-E", "preprocess to standard output"},
    {"-fill=b", "fill gaps in the additional output file with byte 'b'"},
    {"-framepointer", "keep the frame pointer"},
    {"-Fbin", "create an additional binary output file"},
    {"-Fhex", "create an additional Intel hex output file"},
    {"-Fsrec", "create an additional srec output file"},
    {"-g", "generate debugging information"},
    {"-g1", "generate level 1 debugging information"},
    {"-g2", "generate level 2 debugging information"},
    {"-g3", "generate level 3 debugging information"},
    {"-help", "display this help"},
    {"-instrument", "instrument functions"},
    {"-I-", "do not search any standard directories for include files"},
    {"-Idir", "add 'dir' to the user include directories"},
    {"-Jdir", "add 'dir' to the system include directories"},
    {"-kasm", "keep the assembly source the compiler generates"},
    {"-kldscript", "keep the generated linker script"},
    {"-kpp", "keep the preprocessor output"},
    {"-Kname", "keep the linker symbol 'name'"},
    {"-l-", "disable automatic linking of standard libraries"},
    {"-lto", "optimize at link time"},
    {"-Ldir", "take the standard libraries from 'dir'"},
    {"-memorymap file", "memory map in 'file'"},
    {"-memorymapmacros macros", "memory map macros in 'macros'"},
    {"-M", "display linkage map"},
    {"-n", "show command lines but don't execute them"},
    {"-nostderr", "redirect output from stderr to stdout"},
    {"-O1", "optimize at level 1"},
    {"-O2", "optimize at level 2"},
    {"-O3", "optimize at level 3"},
    {"-Os", "optimize for size"},
    {"-Og", "optimize for debugging"},
    {"-o file", "write the output to 'file'"},
    {"-patch cmd", "run 'cmd' after link but before the creation of the additional output file"},
    {"-placement file", "section placement in 'file'"},
    {"-placementmacros macros", "section placement macros in 'macros'"},
    {"-placementsegments segments", "memory segments for placement in 'segments'"},
    {"-printf=i[p][w]", "integer, optional width and precision, optional wchar"},
    {"-printf=ll[p][w]", "long long integer, optional width and precision, optional wchar"},
    {"-printf=f[ll][w]", "float, optional long long, optional wchar"},
    {"-printf=d[ll][w]", "double, optional long long, optional wchar"},
    {"-rtti", "enable C++ run-time type information"},
    {"-Rc,name", "name the default code section to 'name'"},
    {"-Rd,name", "name the default data section to 'name'"},
    {"-Ri,name", "name the default isr section to 'name'"},
    {"-Rk,name", "name the default const section to 'name'"},
    {"-Rv,name", "name the default vector section to 'name'"},
    {"-Rz,name", "name the default zeroed section to 'name'"},
    {"-scanf=i[c]", "integer, optional %[...] and %[^...] character class"},
    {"-scanf=ll[c]", "long long integer, optional %[...] and %[^...] character class"},
    {"-scanf=d[ll][c]", "double, optional long long, optional %[...] and %[^...] character class"},
    {"-shortwchar", "use 16-bit wide characters"},
    {"-std=s", "set language standard to 's', use list to display supported"},
    {"-stripsymbols", "strip the symbols from the linked file"},
    {"-stripdebug", "strip the debug information from the linked file"},
    {"-symbols=s", "link the symbols file 's'"},
    {"-Tfile", "link with the linker script 'file'"},
    {"-Uname", "undefine the preprocessor macro 'name'"},
    {"-v", "show command lines as they are executed"},
    {"-w", "suppress warnings"},
    {"-we", "treat warnings as errors"},
    {"-Wa,x", "pass 'x' to the assembler"},
    {"-Wc,x", "pass 'x' to the compiler"},
    {"-Wl,x", "pass 'x' to the linker"},
    {"-xa", "subsequent files are considered to be archives/libraries"},
    {"-xasm", "subsequent files are considered to be assembly files"},
    {"-xc", "subsequent files are considered to be C files"},
    {"-xc++", "subsequent files are considered to be C++ files"},
    {"-xo", "subsequent files are considered to be object files"},
};

// Decodes text in the local 8-bit encoding, the form in which command line arguments arrive. A
// null pointer becomes an empty string, so handlers can test for missing text with isEmpty().
QString argumentText(const char *value)
{
    return QString::fromLocal8Bit(value ? value : "");
}

} // namespace

// Only stores its arguments and fills the option table; no property is set until the arguments are
// parsed. The system, solution and project are kept by reference or pointer and must outlive this
// object.
TessBuildArgParse::TessBuildArgParse(CommandLineDiagnostics &diagnostics, ZEZARProjectSystem &system,
                                     ProjectElement *solution, ProjectElement *project, const QString &templatesFile)
    : ArgParse(diagnostics)
    , m_diagnostics(diagnostics)
    , m_system(system)
    , m_solution(solution)
    , m_project(project)
    , m_templatesFile(templatesFile)
{
    using P = TessBuildArgParse;
    // These switches have no handler: the base gets the address of the field to set. The fields
    // are members of the same object, so the addresses stay good as long as the parser exists.
    addOption("-ansi", Switch, 1, nullptr, &ansi);
    addOption("-ar", Switch, 1, nullptr, &library);
    addOption("-c", Switch, 1, nullptr, &compileOnly);
    addOption("-E", Switch, 1, nullptr, &preprocessOnly);
    addOption("-kasm", Switch, 1, nullptr, &keepAssembly);
    addOption("-kldscript", Switch, 1, nullptr, &keepLinkerScript);
    addOption("-kpp", Switch, 1, nullptr, &keepPreprocessorOutput);
    addOption("-lto", Switch, 1, nullptr, &linkTimeOptimization);
    addOption("-n", Switch, 1, nullptr, &showOnly);
    addOption("-nostderr", Switch, 1, nullptr, &noStderr);
    addOption("-v", Switch, 1, nullptr, &echo);
    // Both options share fieldValue, which tells them apart by name. Their text is the following
    // argument, as in "-o app.elf".
    addOption<P>("-o", NextArgument, 1, &P::fieldValue);
    addOption<P>("-depend", NextArgument, 1, &P::fieldValue);
    addOption<P>("-help", Switch, 1, &P::help);
    // Registered apart from fixedOptions because its property comes from productProperty(), not
    // from a lookup by name.
    addOption<P>("-clang", Switch, 1, &P::fixedValue);
    // The handler is told only the option's name, so it searches the same table again to find the
    // row.
    for (const Fixed &fixed : fixedOptions)
        addOption<P>(fixed.option, fixed.kind, 1, &P::fixedValue);
    for (const auto &[option, kind] : textOptionKinds)
        addOption<P>(option, kind, 1, &P::textValue);
    for (const auto &[option, property] : listOptions)
        addOption<P>(option, Attached, 1, &P::listValue);
    addOption<P>("-d", Attached, 1, &P::linkerSymbol);
    // choiceValue tests for the first four names and treats whatever is left as -F. A name added
    // here without a branch there would set the linker output format.
    for (const char *option : {"-abi=", "-arch=", "-codec=", "-std=", "-F"})
        addOption<P>(option, Attached, 1, &P::choiceValue);
    addOption<P>("-O", Attached, 1, &P::optimisation);
    addOption<P>("-g", Attached, 1, &P::debugLevel);
    addOption<P>("-printf=", Attached, 1, &P::printfChoice);
    addOption<P>("-scanf=", Attached, 1, &P::scanfChoice);
    addOption<P>("-x", Attached, 1, &P::fileKind);
    addOption<P>("-T", Attached, 1, &P::linkerScript);
    addOption<P>("-inputfiles", NextArgument, 1, &P::inputFiles);
    addOption<P>("-y", Attached, 1, &P::projectTemplate);
    addOption<P>("-z", Attached, 1, &P::anyProperty);
    addOption<P>("-strip", Attached, 1, &P::strip);
}

TessBuildArgParse::~TessBuildArgParse() = default;

// Writes to stderr, so standard output stays free for results such as preprocessed text. The form
// is padded to 26 characters but never cut: "-placementsegments segments" has 27, so its
// description simply starts one column later.
void TessBuildArgParse::usage()
{
    printBanner("compdrv");
    std::fputs("\nUsage: compdrv [option] file file ...\n\n", stderr);
    for (const auto &[form, description] : helpLines)
        std::fprintf(stderr, "  %-26s %s\n", form, description);
    std::fflush(stderr);
}

// Starts an error and hands back the stream for the caller to complete; callers end the message
// with a newline themselves. It does not stop the handler, so each caller returns or falls through
// to its end.
std::ostream &TessBuildArgParse::fail()
{
    return errorStream();
}

// Looks a property up by name. The result can be null, and the setters below accept that, so
// handlers pass it on unchecked.
PropertyClass *TessBuildArgParse::propertyClass(const char *name) const
{
    return m_system.findPropertyClass(QString::fromLatin1(name));
}

// Stores the value as given, without comparing it with the choices of an enumeration; use
// setChoiceProperty where the user's text needs that. A name without a property class is passed
// over with no message.
void TessBuildArgParse::setProperty(const char *name, const QString &value)
{
    if (PropertyClass *found = propertyClass(name))
        m_system.setPropertyValue(m_project, found, common, value);
}

void TessBuildArgParse::setYesNoProperty(const PropertyClass *propertyClass, bool flag)
{
    if (propertyClass)
        m_system.setPropertyValue(m_project, propertyClass, common, flag ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// Compares without regard to case but stores the choice in the property's own spelling, so
// -abi=ILP32 is kept as "ilp32" and later code sees one form only. Without a match nothing is
// stored, the choices are listed in the error, and the result is false. A null property class also
// gives false, but no message.
bool TessBuildArgParse::setChoiceProperty(const PropertyClass *propertyClass, const QString &text)
{
    if (!propertyClass)
        return false;
    const QStringList choices = propertyClass->enumerates();
    for (const QString &choice : choices) {
        if (choice.toLower() == text.toLower()) {
            m_system.setPropertyValue(m_project, propertyClass, common, choice);
            return true;
        }
    }
    fail() << text.toLocal8Bit().constData() << " unsupported - choose from:\n"
           << choices.join(QLatin1Char('\n')).toLocal8Bit().constData() << '\n';
    return false;
}

// Reads the project's own value and writes it back with a semicolon and the new text. Starting
// from an empty value, -DDEBUG -DLEVEL=2 gives ";DEBUG" and then ";DEBUG;LEVEL=2", so entries keep
// command line order and the list begins with an empty entry.
void TessBuildArgParse::appendToListProperty(const PropertyClass *propertyClass, const QString &text)
{
    if (!propertyClass)
        return;
    m_system.setPropertyValue(m_project, propertyClass, common,
                              m_system.localPropertyValue(m_project, propertyClass, common) + QLatin1Char(';') + text);
}

// Prints the choices on one line with commas, after a blank line, to stderr. A null property class
// prints nothing.
void TessBuildArgParse::printChoices(const PropertyClass *propertyClass)
{
    if (propertyClass)
        std::fprintf(stderr, "\n%s\n", propertyClass->enumerates().join(QStringLiteral(", ")).toLocal8Bit().constData());
}

// Creates the file element, attaches it to the project and then sets its name and type. The caller
// gets a plain pointer to an element that is already in the project tree, so it must not add it
// again.
ProjectElement *TessBuildArgParse::addInputFile(const QString &name, const QString &type)
{
    auto *file = new ProjectElement(QStringLiteral("file"));
    // Overwritten for each file, so after parsing it points to the last one added, whether that
    // came from a plain argument, -T or -inputfiles.
    m_currentFile = file;
    m_system.appendChild(m_project, file);
    m_system.setFileNameProperty(file, name, true);
    // With an empty type the property is left unset and the file's name decides, rather than an
    // empty type being stored over it.
    if (!type.isEmpty())
        m_system.setPropertyValue(file, m_system.generalProperty(ProjectSystem::FileTypeProperty), common, type);
    return file;
}

// Takes the file type in force at this moment. With "-xasm start.s -xo main.obj" the first file is
// assembly and the second an object file; a -x after a file does not change it.
void TessBuildArgParse::plainArgument(const char *argument)
{
    addInputFile(argumentText(argument), inputFileType);
}

// Whatever is not -o is taken to be -depend, the only other option registered with this handler.
// If an option is repeated, the last name wins.
void TessBuildArgParse::fieldValue(const char *option, const char *value)
{
    if (!std::strcmp(option, "-o"))
        outputFileName = argumentText(value);
    else
        dependencyFileName = argumentText(value);
}

// Ends the process here with status 0, so arguments after -help are not looked at and control does
// not return to main.
void TessBuildArgParse::help(const char *, const char *)
{
    usage();
    std::exit(0);
}

// The second parameter is unused because the name settles everything. Since the name is the
// registered one and not the whole argument, -wall arrives as "-w" and finds its row.
void TessBuildArgParse::fixedValue(const char *option, const char *)
{
    if (!std::strcmp(option, "-clang")) {
        m_system.setPropertyValue(m_project, m_system.productProperty(OstrandGCCProjectSystem::CompilerVariant), common,
                                  QStringLiteral("clang"));
        return;
    }
    for (const Fixed &fixed : fixedOptions) {
        if (std::strcmp(option, fixed.option))
            continue;
        // A choice value goes through the property's list, so a property that does not offer
        // "16-Bit", for example, makes -shortwchar an error rather than storing it.
        if (fixed.choice)
            setChoiceProperty(propertyClass(fixed.property), QString::fromLatin1(fixed.value));
        else
            setProperty(fixed.property, QString::fromLatin1(fixed.value));
        return;
    }
}

void TessBuildArgParse::textValue(const char *option, const char *value)
{
    const QString text = argumentText(value);
    // One byte pattern serves two places, the generated linker script and the additional output
    // file, and both must get the same text. The return is needed because textProperty has no
    // entry for this option.
    if (!std::strcmp(option, "-fill=")) {
        setProperty("arm_linker_script_generator_default_fill_pattern", text);
        setProperty("arm_linker_additional_output_file_gap_fill", text);
        return;
    }
    if (const char *property = textProperty(option))
        setProperty(property, text);
}

// Finds the property for the option and adds the text as one more entry. Each use keeps the
// earlier ones, unlike textValue, where the last use replaces them.
void TessBuildArgParse::listValue(const char *option, const char *value)
{
    for (const auto &[name, property] : listOptions) {
        if (!std::strcmp(name, option)) {
            appendToListProperty(propertyClass(property), argumentText(value));
            return;
        }
    }
}

// Two symbol names are diverted to project properties and the rest become linker symbol
// definitions. For "__STACKSIZE__=2048" the name with its equals sign takes 14 characters, so
// mid(14) leaves "2048" for stack_size. The equals sign is part of the test, so a bare
// __STACKSIZE__ is passed on as an ordinary symbol.
void TessBuildArgParse::linkerSymbol(const char *, const char *value)
{
    const QString text = argumentText(value);
    const QString stack = QStringLiteral("__STACKSIZE__=");
    const QString heap = QStringLiteral("__HEAPSIZE__=");
    if (text.contains(stack))
        setProperty("stack_size", text.mid(text.indexOf(stack) + stack.size()));
    else if (text.contains(heap))
        setProperty("heap_size", text.mid(text.indexOf(heap) + heap.size()));
    else
        appendToListProperty(propertyClass("link_symbol_definitions"), text);
}

// Handles the options whose text must be one of a property's choices. The word "list" in place of
// a value asks for the choices to be shown.
void TessBuildArgParse::choiceValue(const char *option, const char *value)
{
    const QString text = argumentText(value);
    const bool list = text == QLatin1String("list");
    if (!std::strcmp(option, "-abi=")) {
        if (list)
            printChoices(propertyClass("rv_abi"));
        else
            setChoiceProperty(propertyClass("rv_abi"), text);
    } else if (!std::strcmp(option, "-arch=")) {
        // A request for the list is the whole purpose of the run: the process ends with status 0
        // before later arguments are parsed or anything is built.
        if (list) {
            printChoices(propertyClass("rv_architecture"));
            std::exit(0);
        }
        setChoiceProperty(propertyClass("rv_architecture"), text);
    } else if (!std::strcmp(option, "-codec=")) {
        const PropertyClass *codec = m_system.generalProperty(ProjectSystem::FileCodec);
        if (list) {
            printChoices(codec);
            std::exit(0);
        }
        setChoiceProperty(codec, text);
    } else if (!std::strcmp(option, "-std=")) {
        // C and C++ standards are separate properties, so the list form has to print both.
        if (list) {
            printChoices(propertyClass("gcc_c_language_standard"));
            printChoices(propertyClass("gcc_cplusplus_language_standard"));
            std::exit(0);
        }
        // A "++" in the text selects the C++ property: c++11 goes there, while a name like c99
        // goes to the C one. The C++ standard has to be chosen this way because the option itself
        // is the same for both.
        setChoiceProperty(propertyClass(text.contains(QLatin1String("++")) ? "gcc_cplusplus_language_standard"
                                                                           : "gcc_c_language_standard"),
                          text);
    } else {
        // Reached for -F, so "bin", "hex" and "srec" are matched against the linker output
        // formats. There is no list form here; an unknown format shows the choices through the
        // error.
        setChoiceProperty(propertyClass("linker_output_format"), text);
    }
}

// Only the first character counts, and letters work in either case, so -OS selects "Optimize For
// Size". A bare -O leaves a null character that matches no branch and is reported like -O4.
void TessBuildArgParse::optimisation(const char *, const char *value)
{
    const QString text = argumentText(value);
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    QString level;
    if (first == QLatin1Char('0'))
        level = QStringLiteral("None");
    else if (first == QLatin1Char('1'))
        level = QStringLiteral("Level 1");
    else if (first == QLatin1Char('2'))
        level = QStringLiteral("Level 2");
    else if (first == QLatin1Char('3'))
        level = QStringLiteral("Level 3");
    else if (first == QLatin1Char('g') || first == QLatin1Char('G'))
        level = QStringLiteral("Debug");
    else if (first == QLatin1Char('s') || first == QLatin1Char('S'))
        level = QStringLiteral("Optimize For Size");
    // An empty level marks text that no branch recognised; the project keeps the level it had.
    if (level.isEmpty()) {
        fail() << text.toLocal8Bit().constData() << " unsupported optimization level\n";
        return;
    }
    setChoiceProperty(propertyClass("gcc_optimization_level"), level);
}

// A plain -g only turns debug information on, and a digit also selects the level. For -g3 the
// character code 51 less 48 for '0' gives 3, hence "Level 3". Other characters give a number too,
// which setChoiceProperty then refuses unless the property offers it.
void TessBuildArgParse::debugLevel(const char *, const char *value)
{
    debugInformation = true;
    const QString text = argumentText(value);
    if (!text.isEmpty())
        setChoiceProperty(propertyClass("gcc_debugging_level"),
                          QStringLiteral("Level %1").arg(text.at(0).unicode() - '0'));
}

// Reads a compact description: the start picks the number type, and the letters after it add
// features. For example "ip" gives int, no floating point, width and precision on, wide characters
// off, while "fllw" gives Float with long long integers and wide characters on.
void TessBuildArgParse::printfChoice(const char *, const char *value)
{
    const QString a = argumentText(value);
    auto choose = [this](const char *property, const QString &choice) {
        setChoiceProperty(propertyClass(property), choice);
    };
    const QString widthPrecision = a.contains(QLatin1Char('p')) ? QStringLiteral("Yes") : QStringLiteral("No");
    // Used only by the f and d forms, where "ll" may follow the letter; without it they take
    // "long".
    const QString level = a.contains(QLatin1String("ll")) ? QStringLiteral("long long") : QStringLiteral("long");
    if (a.startsWith(QLatin1Char('i'))) {
        choose("linker_printf_fmt_level", QStringLiteral("int"));
        choose("linker_printf_fp_enabled", QStringLiteral("No"));
        choose("linker_printf_width_precision_supported", widthPrecision);
    } else if (a.startsWith(QLatin1String("ll"))) {
        choose("linker_printf_fmt_level", QStringLiteral("long long"));
        choose("linker_printf_fp_enabled", QStringLiteral("No"));
        choose("linker_printf_width_precision_supported", widthPrecision);
    } else if (a.startsWith(QLatin1Char('l'))) {
        choose("linker_printf_fmt_level", QStringLiteral("long"));
        choose("linker_printf_fp_enabled", QStringLiteral("No"));
        choose("linker_printf_width_precision_supported", widthPrecision);
    } else if (a.startsWith(QLatin1Char('f'))) {
        // The floating point forms leave the width and precision property untouched, so its
        // current value stays in effect.
        choose("linker_printf_fmt_level", level);
        choose("linker_printf_fp_enabled", QStringLiteral("Float"));
    } else if (a.startsWith(QLatin1Char('d'))) {
        choose("linker_printf_fmt_level", level);
        choose("linker_printf_fp_enabled", QStringLiteral("Double"));
    } else {
        // Returns before the wide character setting, so an unknown form changes no property at
        // all.
        fail() << a.toLocal8Bit().constData() << " unsupported printf option\n";
        return;
    }
    choose("linker_printf_wchar_enabled", a.contains(QLatin1Char('w')) ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// The same scheme as printfChoice with 'c' for character classes: "ic" gives int with class
// matching on, and "dllc" turns floating point on, takes long long and enables class matching. An
// unknown first letter is reported before anything is set.
void TessBuildArgParse::scanfChoice(const char *, const char *value)
{
    const QString a = argumentText(value);
    auto choose = [this](const char *property, const QString &choice) {
        setChoiceProperty(propertyClass(property), choice);
    };
    if (a.startsWith(QLatin1Char('i'))) {
        choose("linker_scanf_fmt_level", QStringLiteral("int"));
    } else if (a.startsWith(QLatin1String("ll"))) {
        choose("linker_scanf_fmt_level", QStringLiteral("long long"));
    } else if (a.startsWith(QLatin1Char('l'))) {
        choose("linker_scanf_fmt_level", QStringLiteral("long"));
    } else if (a.startsWith(QLatin1Char('d'))) {
        setProperty("linker_scanf_fp_enabled", QStringLiteral("Yes"));
        choose("linker_scanf_fmt_level",
               a.contains(QLatin1String("ll")) ? QStringLiteral("long long") : QStringLiteral("long"));
    } else {
        fail() << a.toLocal8Bit().constData() << " unsupported scanf option\n";
        return;
    }
    choose("linker_scanf_character_group_matching_enabled",
           a.contains(QLatin1Char('c')) ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// Sets the type that plainArgument gives to the files that follow. The text must match in full,
// which keeps "c" and "c++" apart; after an unknown kind the previous type stays in force.
void TessBuildArgParse::fileKind(const char *, const char *value)
{
    const QString text = argumentText(value);
    // The kinds as the project model names them, so that each file takes the step it should.
    const std::pair<const char *, const char *> kinds[] = {
        {"a", "Library"}, {"asm", "Assembly"}, {"c", "C"}, {"c++", "C++"}, {"o", "Object file"}};
    for (const auto &[letter, kind] : kinds) {
        if (text == QLatin1String(letter)) {
            inputFileType = QString::fromLatin1(kind);
            return;
        }
    }
    fail() << text.toLocal8Bit().constData() << " unsupported file type\n";
}

// The type is fixed here and does not depend on -x, so a script can be named anywhere among the
// inputs without disturbing the type of the files after it.
void TessBuildArgParse::linkerScript(const char *, const char *value)
{
    const QString name = argumentText(value);
    addInputFile(name, QStringLiteral("Linker Script"));
    // The script the link uses, rather than one generated from the memory description.
    setProperty("link_use_linker_script_file", QStringLiteral("Yes"));
    setProperty("link_linker_script_file", name);
}

// Reads file names from a text file, one to a line. A whole line is the name, so spaces need no
// quoting and options are not recognised there.
void TessBuildArgParse::inputFiles(const char *, const char *value)
{
    // Missing text becomes an empty array, whose constData() is still a valid empty C string, so
    // fopen can be called and its failure reported in the usual way.
    const QByteArray name = value ? QByteArray(value) : QByteArray();
    FILE *file = std::fopen(name.constData(), "r");
    if (!file) {
        fail() << "cannot open file: " << name.constData() << '\n';
        return;
    }
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, file)) {
        QByteArray line(buffer);
        // Removes the line ending in both the "\n" and "\r\n" forms; a carriage return left behind
        // would become part of the file name.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // The empty type means that -x has no effect on these files: each one is typed by its
        // name.
        addInputFile(QString::fromLocal8Bit(line), QString());
    }
    std::fclose(file);
}

// Fills the project from a named template. The path to the templates may contain macros, which are
// expanded before loading.
void TessBuildArgParse::projectTemplate(const char *, const char *value)
{
    const QString name = argumentText(value);
    // Held in a member rather than a local, so the templates stay loaded after the handler
    // returns. A second -y loads them afresh and drops the earlier set.
    m_templates = std::make_unique<ProjectTemplates>(PropertyClassList::expandAllMacros(m_templatesFile));
    const XMLElement *found = m_templates->findTemplate(name);
    if (!found) {
        fail() << name.toLocal8Bit().constData() << " can't find template\n";
        return;
    }
    m_templates->instantiateProject(m_solution, m_project, found, QStringList());
}

// Sets a property by name from "name=value". The split is at the first equals sign, so "name=a=b"
// stores "a=b" and values may contain the sign themselves.
void TessBuildArgParse::anyProperty(const char *, const char *value)
{
    const QString text = argumentText(value);
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0) {
        fail() << text.toLocal8Bit().constData() << " missing =\n";
        return;
    }
    const QString name = text.left(equals);
    const QString setting = text.mid(equals + 1);
    const PropertyClass *found = m_system.findPropertyClass(name);
    if (!found) {
        // Tried only when no single property has the name, so a property takes precedence over a
        // group that is called the same.
        PropertyValueGroupClass *group = m_system.findPropertyGroup(m_project, name);
        if (!group) {
            fail() << text.toLocal8Bit().constData() << " unable to find property\n";
            return;
        }
        m_system.setPropertyGroupValue(m_project, common, group, setting);
        // From here a group is treated as a property class too, so the value is also stored under
        // the group itself after being applied to it.
        found = group;
    }
    // Enumerations go through the case-blind match, so "gcc_optimization_level=level 2" is stored
    // as "Level 2"; other types take the text as it is.
    if (found->type() == PropertyClass::Enumeration)
        setChoiceProperty(found, setting);
    else
        m_system.setPropertyValue(m_project, found, common, setting);
}

// The tail must be exactly "symbols" or "debug". Each sets its own property, so both options can
// be given together.
void TessBuildArgParse::strip(const char *, const char *value)
{
    const QString text = argumentText(value);
    if (text == QLatin1String("symbols"))
        setProperty("gcc_strip_symbols", QStringLiteral("Yes"));
    else if (text == QLatin1String("debug"))
        setProperty("linker_strip_debug_information", QStringLiteral("Yes"));
    else
        fail() << text.toLocal8Bit().constData() << " unsupported strip option\n";
}
