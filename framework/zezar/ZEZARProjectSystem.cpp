/*
 * Extends the GCC project system with RISC-V settings and turns them into tool arguments. The
 * constructor creates and registers the property classes; the other methods read their values for
 * a project node and configuration whenever they are asked, and produce compiler, assembler,
 * linker and parser arguments, build macros and property lists. GCC takes the instruction set and
 * ABI names as they are, while for clang the architecture name is taken apart into single target
 * features. The property objects belong to this class and are unregistered before they are freed.
 */
#include "zezar/ZEZARProjectSystem.h"

#include "project/ProjectElement.h"
#include "properties/MacroPropertyClass.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"

#include <QDateTime>

namespace {

// Both a choice offered to the user and the mark for passing no option. The comparisons below rely
// on the table rows spelling it exactly like this.
const QString none = QStringLiteral("None");

// The first column is the stored value and goes into the -march and -arch options unchanged; the
// second appears in the help text alone. A new row also has to be understood by
// clangTargetFeatures, which reads the base letter at index 4 and the extensions after it.
const char *const architectures[][2] = {
    {"rv32e", "RV32E with no extensions"},
    {"rv32ema", "RV32E with M and A extensions"},
    {"rv32emac", "RV32E with M, A and C extensions"},
    {"rv32i", "RV32I with no extensions"},
    {"rv32ima", "RV32I with M and A extensions"},
    {"rv32imac", "RV32I with M, A and C extensions"},
    {"rv32imaf", "RV32I with M, A and F extensions"},
    {"rv32imafc", "RV32I with M, A, F and C extensions"},
    {"rv32g", "RV32I with M, A, F and D extensions"},
    {"rv32gc", "RV32I with M, A, F, D and C extensions"},
    {"None", "do not supply an architecture command line option"},
};

// The first column is likewise passed on as it stands, in -mabi, -abi and -target-abi. Code that
// compares ABI names, such as parserArguments and addTargetMacros, treats a name it does not know
// as software floating point.
const char *const abis[][2] = {
    {"ilp32", "software floating point"},
    {"ilp32d", "hardware double precision floating point"},
    {"ilp32e", "embedded abi"},
    {"ilp32f", "hardware single precision floating point"},
    {"None", "do not supply an abi command line option"},
};

// N is deduced from the array, so a table can grow without a separate count to keep in step.
template<std::size_t N>
QStringList choices(const char *const (&table)[N][2])
{
    QStringList list;
    for (const auto &row : table)
        list << QString::fromLatin1(row[0]);
    return list;
}

// Builds the HTML help from the same table that choices reads, so the values offered and their
// descriptions stay together. The rv32i row becomes the item "rv32i - RV32I with no extensions".
template<std::size_t N>
QString choiceList(const char *lead, const char *const (&table)[N][2])
{
    QString text = QString::fromLatin1(lead) + QStringLiteral("<ul>");
    for (const auto &row : table)
        text += QStringLiteral("<li>") + QString::fromLatin1(row[0]) + QStringLiteral(" - ")
            + QString::fromLatin1(row[1]) + QStringLiteral("</li>");
    return text + QStringLiteral("</ul>");
}

} // namespace

// The two quoted names are handed to the base class as unexpanded macro references.
// viaCompilerDriver has an effect in toolCommandLine, and there only when generic GCC is not in
// use.
ZEZARProjectSystem::ZEZARProjectSystem(const QString &templatesFile, const QStringList &loadFileTypes,
                                       bool genericGCC, bool viaCompilerDriver)
    : OstrandGCCProjectSystem(templatesFile, loadFileTypes, genericGCC, "$(RISCVGCCPREFIX)", "$(RISCVGCCDIR)")
    , m_viaCompilerDriver(viaCompilerDriver)
{
    generalProperty(Platform)->setDefaultValue(QStringLiteral("ZEZAR"));
    if (PropertyClassList *global = PropertyClassList::global())
        global->defineSystemMacro(QStringLiteral("Platform"), QStringLiteral("zezar"),
                                  QStringLiteral("The target platform."));

    const QString cPage = QStringLiteral("C/C++");
    const QString codeGeneration = QStringLiteral("Code Generation Options");
    m_architecture = std::make_unique<PropertyClass>(
        QStringLiteral("rv_architecture"), PropertyClass::Enumeration, choices(architectures), cPage, codeGeneration,
        QStringLiteral("RISC-V ISA"),
        choiceList("Specifies the instruction set to generate code for. The options are:", architectures),
        QStringLiteral("rv32ima"), 0);
    // The default None leaves the ABI option out, so the tool picks the ABI itself;
    // addTargetMacros still reports ilp32 for it.
    m_abi = std::make_unique<PropertyClass>(
        QStringLiteral("rv_abi"), PropertyClass::Enumeration, choices(abis), cPage, codeGeneration,
        QStringLiteral("RISC-V ABI"),
        choiceList("Specifies the floating point instruction set to generate code for. The options are:", abis), none,
        0);
    const QString linkerPage = QStringLiteral("Linker");
    const QString runtime = QStringLiteral("Runtime Memory Area Options");
    // The upper limit is the largest signed 32-bit integer. The value reaches the linker as the
    // symbol __STACKSIZE__.
    m_stackSize = std::make_unique<PropertyClass>(QStringLiteral("stack_size"), PropertyClass::IntegerRange, 0,
                                                  2147483647, linkerPage, runtime, QStringLiteral("Stack Size "),
                                                  QStringLiteral("The size of the stack in bytes."), 1024, 0);
    m_stackSize->setSuffix(QStringLiteral("bytes"));
    m_heapSize = std::make_unique<PropertyClass>(QStringLiteral("heap_size"), PropertyClass::IntegerRange, 0,
                                                 2147483647, linkerPage, runtime, QStringLiteral("Heap Size"),
                                                 QStringLiteral("The size of the heap in bytes."), 1024, 0);
    m_heapSize->setSuffix(QStringLiteral("bytes"));
    m_libraryOptimization = std::make_unique<PropertyClass>(
        QStringLiteral("rv_library_optimization"), PropertyClass::Enumeration,
        QStringList{QStringLiteral("Fast"), QStringLiteral("Small")}, linkerPage, QStringLiteral("Library Options"),
        QStringLiteral("Library Optimization"),
        QStringLiteral("Specifies whether to link with libraries optimized for speed or size."), QStringLiteral("Fast"),
        0);
    // Raw pointers are registered while the unique_ptr members keep ownership, so the destructor
    // has to withdraw every one of them.
    for (PropertyClass *propertyClass :
         {m_architecture.get(), m_abi.get(), m_stackSize.get(), m_heapSize.get(), m_libraryOptimization.get()})
        registerPropertyClass(propertyClass);
    for (int kind : {2, 3, 4}) {
        addPropertyClass(m_architecture.get(), kind);
        addPropertyClass(m_abi.get(), kind);
    }
    addPropertyClass(m_stackSize.get(), 7);
    // The heap size goes to more kinds than the stack size. Its value is used outside the linker
    // symbols too, where targetMacroArguments defines __HEAP_SIZE__ from it.
    for (int kind : {7, 2, 3, 4})
        addPropertyClass(m_heapSize.get(), kind);
    addPropertyClass(m_libraryOptimization.get(), 7);

    const QString debugging = QStringLiteral("Debugging");
    const QString debuggerOptions = QStringLiteral("Debugger Options");
    m_stackPointerStart = std::make_unique<PropertyClass>(
        QStringLiteral("debug_stack_pointer_start"), PropertyClass::String, debugging, debuggerOptions,
        QStringLiteral("Starting Stack Pointer Value"),
        QStringLiteral("The symbol or 0x prefixed value to set the stack pointer on start debugging."), QString(), 0);
    m_enableKivra = std::make_unique<PropertyClass>(
        QStringLiteral("debug_enable_KIVRA"), PropertyClass::Boolean, debugging, debuggerOptions,
        QStringLiteral("KIVRA Enable"),
        QStringLiteral("If enabled the debugger will service KIVRA input/output in the debug terminal."),
        QStringLiteral("Yes"), 0);
    m_kivraControlBlock = std::make_unique<PropertyClass>(
        QStringLiteral("debug_KIVRACB"), PropertyClass::String, debugging, debuggerOptions,
        QStringLiteral("KIVRA Control Block Address"),
        QStringLiteral("The symbol or 0x prefixed address of the KIVRA control block."), QStringLiteral("_Velkor_KIVRA"),
        0);
    // These three are registered but not attached to a kind here; appendExecutablePropertyClasses
    // adds them to its list.
    for (PropertyClass *propertyClass : {m_stackPointerStart.get(), m_enableKivra.get(), m_kivraControlBlock.get()})
        registerPropertyClass(propertyClass);

    generalProperty(PropertyGroupsFilePath)->setDefaultValue(none);
    gccProperty(EntryPoint)->setDefaultValue(QStringLiteral("_start"));
    gccProperty(OmitFramePointer)->setDefaultValue(QStringLiteral("Yes"));
    // The inherited properties withdrawn here are also stripped from the lists that the base class
    // fills, in the append and add methods below.
    unregisterPropertyClass(productProperty(AssemblerVariant));
    unregisterPropertyClass(productProperty(CompilerVariant));
    unregisterPropertyClass(standardProperty(DoubleIsFloat));
    unregisterPropertyClass(productProperty(ClangMergeGlobals));

    // The names of the three macros match keys that addTargetMacros inserts into the map; renaming
    // one means changing both places.
    m_archMacro = std::make_unique<MacroPropertyClass>(
        QStringLiteral("Arch"), false, QStringLiteral("The value of the <b>RISC-V ISA</b> project property."));
    m_abiMacro = std::make_unique<MacroPropertyClass>(
        QStringLiteral("ABI"), false, QStringLiteral("The value of the <b>RISC-V ABI Type</b> project property."));
    m_deviceNameMacro = std::make_unique<MacroPropertyClass>(
        QStringLiteral("DeviceName"), false, QStringLiteral("The value of the <b>Target Device</b> project property."));
    for (MacroPropertyClass *macro : {m_archMacro.get(), m_abiMacro.get(), m_deviceNameMacro.get()})
        appendMacroPropertyClass(macro);
}

ZEZARProjectSystem::~ZEZARProjectSystem()
{
    // The members are freed after this body has run, so the registered pointers are withdrawn
    // while the objects still exist. A property added to the constructor's registration loops
    // belongs in this list as well.
    for (PropertyClass *propertyClass :
         {m_architecture.get(), m_abi.get(), m_stackSize.get(), m_heapSize.get(), m_libraryOptimization.get(),
          m_stackPointerStart.get(), m_enableKivra.get(), m_kivraControlBlock.get()})
        unregisterPropertyClass(propertyClass);
}

QString ZEZARProjectSystem::platformName() const
{
    return QStringLiteral("ZEZAR");
}

// Gives a size as text that can follow an equals sign. An empty value becomes 0, so a definition
// such as __HEAPSIZE__= never ends without a number.
QString ZEZARProjectSystem::sizeValue(const ProjectElement *node, const PropertyClass *propertyClass,
                                      const QString &configuration) const
{
    const QString text = value(node, propertyClass, configuration);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

QStringList ZEZARProjectSystem::parserArguments(ProjectElement *node, const QString &configuration)
{
    QStringList arguments = OstrandGCCProjectSystem::parserArguments(node, configuration);
    arguments << QStringLiteral("-D__zezar_xlen=32");
    const QString abi = value(node, m_abi.get(), configuration);
    // The parser sees exactly one of the three float ABI macros. The names ilp32, ilp32e and None
    // all lead to the soft one.
    if (abi == QLatin1String("ilp32f"))
        arguments << QStringLiteral("-D__zezar_float_abi_single");
    else if (abi == QLatin1String("ilp32d"))
        arguments << QStringLiteral("-D__zezar_float_abi_double");
    else
        arguments << QStringLiteral("-D__zezar_float_abi_soft");
    return arguments;
}

void ZEZARProjectSystem::addTargetMacros(const ProjectElement *node, const QString &configuration,
                                         BuildMacroMap &map)
{
    const QString architecture = value(node, m_architecture.get(), configuration);
    const QString abi = value(node, m_abi.get(), configuration);
    map.insert(QStringLiteral("GCCTarget"), QStringLiteral("zezar32-none-elf"));
    // Builds the ending that selects a library variant. rv32gc with ilp32d and Fast gives
    // _rv32gc_d, and rv32imac with ilp32 and Small gives _rv32imac_small. The order of the parts
    // matters because the result is used as one string.
    QString suffix = QLatin1Char('_') + architecture;
    if (abi == QLatin1String("ilp32f"))
        suffix += QStringLiteral("_f");
    else if (abi == QLatin1String("ilp32d"))
        suffix += QStringLiteral("_d");
    if (value(node, m_libraryOptimization.get(), configuration) == QLatin1String("Small"))
        suffix += QStringLiteral("_small");
    map.insert(QStringLiteral("LibExt"), suffix);
    map.insert(QStringLiteral("Arch"), architecture);
    // With no ABI chosen the macro still gets a usable name, the same soft-float one that adds
    // nothing to the suffix above.
    map.insert(QStringLiteral("ABI"), abi == none ? QStringLiteral("ilp32") : abi);
    // Comes last because the device name may itself contain macros: it is expanded against the map
    // as filled so far, including Arch and ABI.
    map.insert(QStringLiteral("DeviceName"),
               PropertyClassList::expandBuildMacros(
                   map, value(node, QStringLiteral("target_device_name"), configuration)));
}

void ZEZARProjectSystem::toolCommandLine(ProjectElement *node, const QString &configuration, int stepKind,
                                         const QString &outputName, const QString &outputPath,
                                         const QStringList &inputs, Builder *builder, quint32 flags, bool quiet,
                                         bool rebuild, bool withDependencies)
{
    // The qualified calls pick one level of the base classes and bypass virtual dispatch, so a
    // lower override is not entered again. Generic GCC is tested first and wins over the compiler
    // driver flag.
    if (usesGenericGCC())
        GCCProjectSystem::toolCommandLine(node, configuration, stepKind, outputName, outputPath, inputs, builder, flags,
                                          quiet, rebuild, withDependencies);
    else if (m_viaCompilerDriver)
        StandardProjectSystem::toolCommandLine(node, configuration, stepKind, outputName, outputPath, inputs, builder,
                                               flags, quiet, rebuild, withDependencies);
    else
        OstrandGCCProjectSystem::toolCommandLine(node, configuration, stepKind, outputName, outputPath, inputs,
                                                 builder, flags, quiet, rebuild, withDependencies);
}

void ZEZARProjectSystem::compilerDriverOptions(ProjectElement *node, const QString &configuration, int stepKind,
                                               QStringList &words)
{
    OstrandGCCProjectSystem::compilerDriverOptions(node, configuration, stepKind, words);
    const QString architecture = value(node, m_architecture.get(), configuration);
    // The driver spells these options -arch= and -abi=, unlike the -march= and -mabi= that
    // assemblerTargetArguments gives GCC. None leaves the option out.
    if (architecture != none)
        words << QStringLiteral("-arch=") + architecture;
    const QString abi = value(node, m_abi.get(), configuration);
    if (abi != none)
        words << QStringLiteral("-abi=") + abi;
    // The sizes matter to the link step alone. With the defaults the words are
    // -d__STACKSIZE__=1024 and -d__HEAPSIZE__=1024.
    if (stepKind == LinkExecutable) {
        words << QStringLiteral("-d__STACKSIZE__=") + sizeValue(node, m_stackSize.get(), configuration);
        words << QStringLiteral("-d__HEAPSIZE__=") + sizeValue(node, m_heapSize.get(), configuration);
    }
}

// --- Property lists ---

void ZEZARProjectSystem::appendCompilerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                                       QList<PropertyClass *> &list)
{
    OstrandGCCProjectSystem::appendCompilerPropertyClasses(node, configuration, list);
    // The removal has to follow the base call, which is what fills the list; done earlier, it
    // would miss entries the base class adds.
    list.removeAll(productProperty(CompilerVariant));
    list.removeAll(productProperty(ClangMergeGlobals));
    appendUniqueClass(list, m_architecture.get());
    appendUniqueClass(list, m_abi.get());
}

void ZEZARProjectSystem::addAssemblerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                                     QList<PropertyClass *> &list)
{
    OstrandGCCProjectSystem::addAssemblerPropertyClasses(node, configuration, list);
    // Takes out the variant choice that the constructor unregistered, then offers the instruction
    // set and ABI, since the assembler gets both as arguments.
    list.removeAll(productProperty(AssemblerVariant));
    appendUniqueClass(list, m_architecture.get());
    appendUniqueClass(list, m_abi.get());
}

void ZEZARProjectSystem::appendLinkerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                                     QList<PropertyClass *> &list)
{
    OstrandGCCProjectSystem::appendLinkerPropertyClasses(node, configuration, list);
    // Drops another property that the constructor unregistered, so the linker list does not offer
    // a setting this product has withdrawn.
    list.removeAll(standardProperty(DoubleIsFloat));
    appendUniqueClass(list, m_heapSize.get());
    appendUniqueClass(list, m_stackSize.get());
    appendUniqueClass(list, m_libraryOptimization.get());
}

void ZEZARProjectSystem::appendExecutablePropertyClasses(const ProjectElement *node, const QString &configuration,
                                                         QList<PropertyClass *> &list)
{
    OstrandGCCProjectSystem::appendExecutablePropertyClasses(node, configuration, list);
    appendUniqueClass(list, m_stackPointerStart.get());
    appendUniqueClass(list, m_enableKivra.get());
    appendUniqueClass(list, m_kivraControlBlock.get());
}

// --- Hooks of the product toolchain ---

bool ZEZARProjectSystem::prepareToolCommand(ProjectElement *, const QString &, int, QStringList &, Builder *)
{
    // Adds nothing to the command; true lets the caller carry on.
    return true;
}

bool ZEZARProjectSystem::standardLibrariesHook(ProjectElement *, const QString &, const QString &, QStringList &,
                                               Builder *)
{
    return true;
}

// Both sizes must be unchanged since the given time, because linkerSymbolDefinitions hands both to
// the link. A setting added there needs a test here too, or a change to it would go unnoticed.
bool ZEZARProjectSystem::linkerScriptInputsUnchanged(ProjectElement *node, const QString &configuration,
                                                     const QDateTime &time, Builder *)
{
    return propertyUnchangedSince(node, m_stackSize.get(), configuration, time)
        && propertyUnchangedSince(node, m_heapSize.get(), configuration, time);
}

QStringList ZEZARProjectSystem::linkerSymbolDefinitions(ProjectElement *node, const QString &configuration)
{
    // The pairs carry no option prefix, unlike the -d words of compilerDriverOptions. An unset
    // size is defined as 0.
    return {QStringLiteral("__STACKSIZE__=") + sizeValue(node, m_stackSize.get(), configuration),
            QStringLiteral("__HEAPSIZE__=") + sizeValue(node, m_heapSize.get(), configuration)};
}

void ZEZARProjectSystem::additionalLinkerOptions(ProjectElement *node, const QString &configuration,
                                                 QStringList &arguments)
{
    // The packaged GNU linker defaults to 64-bit RISC-V, and since binutils 2.40 warns about the
    // executable segment that an --omagic link makes, which --fatal-warnings would turn into a
    // failed link.
    const QString variant = productValue(node, LinkerVariant, configuration);
    if (variant == QLatin1String("Velkor"))
        return;
    // Selects the 32-bit little-endian RISC-V emulation. The variant that returned above gets
    // neither option.
    arguments << QStringLiteral("-m") << QStringLiteral("elf32lriscv");
    // The LLVM variant gets the emulation but not this switch; the remaining variants get both.
    if (variant != QLatin1String("LLVM"))
        arguments << QStringLiteral("--no-warn-rwx-segments");
}

void ZEZARProjectSystem::compilerTargetArguments(bool isGcc, ProjectElement *node, const QString &configuration,
                                                 QStringList &arguments)
{
    // Compiler, preprocessor and assembler share one set of target arguments, so they agree on the
    // instruction set and ABI. A change in assemblerTargetArguments therefore affects all three.
    assemblerTargetArguments(isGcc, node, configuration, arguments);
}

void ZEZARProjectSystem::assemblerTargetArguments(bool isGcc, ProjectElement *node, const QString &configuration,
                                                  QStringList &arguments)
{
    const QString architecture = value(node, m_architecture.get(), configuration);
    const QString abi = value(node, m_abi.get(), configuration);
    if (!isGcc) {
        // Clang's front end and assembler take no -march: the triple and target features.
        QStringList features;
        arguments << QStringLiteral("-triple") << QStringLiteral("riscv32-unknown-unknown-elf");
        // The feature list may be partly filled when the call returns false, so it is used on
        // success only. clangTargetProblem supplies the message for a refused combination.
        if (clangTargetFeatures(architecture, abi, features)) {
            for (const QString &feature : std::as_const(features))
                arguments << QStringLiteral("-target-feature") << feature;
        }
        // The ABI is passed independently of the features, and None leaves the choice to clang.
        if (abi != none)
            arguments << QStringLiteral("-target-abi") << abi;
        return;
    }
    // For rv32imac with ilp32 GCC gets -march=rv32imac and -mabi=ilp32. A value of None drops its
    // own option and leaves the other in place.
    if (architecture != none)
        arguments << QStringLiteral("-march=") + architecture;
    if (abi != none)
        arguments << QStringLiteral("-mabi=") + abi;
}

void ZEZARProjectSystem::preprocessorTargetArguments(bool isGcc, ProjectElement *node, const QString &configuration,
                                                     QStringList &arguments)
{
    assemblerTargetArguments(isGcc, node, configuration, arguments);
}

void ZEZARProjectSystem::targetMacroArguments(ProjectElement *node, const QString &configuration,
                                              QStringList &arguments)
{
    // This is a preprocessor macro for the sources, spelled __HEAP_SIZE__, while the linker symbol
    // made from the same property is __HEAPSIZE__.
    arguments << QStringLiteral("-D__AMB_ZEZAR")
              << QStringLiteral("-D__HEAP_SIZE__=") + sizeValue(node, m_heapSize.get(), configuration);
}

// Adds nothing: the target's own linker options come from additionalLinkerOptions.
void ZEZARProjectSystem::linkerTargetArguments(bool, ProjectElement *, const QString &, QStringList &) {}

// Splits an architecture name into clang features and checks the ABI against them. rv32gc leaves
// "gc" after the prefix; the base g puts "mafd" before the remaining "c", which gives +m, +a, +f,
// +d and +c. The result is false for a combination clang cannot be given, and features is then not
// meaningful.
bool ZEZARProjectSystem::clangTargetFeatures(const QString &architecture, const QString &abi, QStringList &features)
{
    features.clear();
    // Without an architecture no features are named, so an ABI that needs floating-point registers
    // cannot be shown to fit and is refused.
    if (architecture == none)
        return abi == none || abi == QLatin1String("ilp32");
    // The minimum of five characters guarantees that the base letter read below exists; a bare
    // "rv32" is refused.
    if (!architecture.startsWith(QLatin1String("rv32")) || architecture.size() < 5)
        return false;
    QString extensions = architecture.mid(4);
    const QChar base = extensions.at(0);
    extensions.remove(0, 1);
    if (base == QLatin1Char('g'))
        extensions.prepend(QStringLiteral("mafd"));
    else if (base != QLatin1Char('i'))
        return false; // RV32E code generation is not in the packaged clang.
    bool hasF = false;
    bool hasD = false;
    QString seen;
    for (const QChar extension : std::as_const(extensions)) {
        // Each extension may appear once, in whatever order. A letter already implied by g counts
        // as a repeat, so rv32gm fails on its second m.
        if (!QStringLiteral("mafdc").contains(extension) || seen.contains(extension))
            return false;
        seen += extension;
        hasF |= extension == QLatin1Char('f');
        hasD |= extension == QLatin1Char('d');
        features << QStringLiteral("+") + extension;
    }
    // The D extension builds on F in the RISC-V instruction set, so D alone is not a valid target.
    if (hasD && !hasF)
        return false;
    // Passing floats in registers needs the matching extension: ilp32f with rv32imac is refused,
    // while with rv32g it is accepted because g brings F along with D.
    if (abi == QLatin1String("ilp32f"))
        return hasF;
    if (abi == QLatin1String("ilp32d"))
        return hasD;
    // The soft-float ABI fits every extension set that got this far. Other names, ilp32e among
    // them, are refused.
    return abi == none || abi == QLatin1String("ilp32");
}

QString ZEZARProjectSystem::clangTargetProblem(ProjectElement *node, const QString &configuration)
{
    const QString architecture = value(node, m_architecture.get(), configuration);
    const QString abi = value(node, m_abi.get(), configuration);
    QStringList features;
    // An empty string tells the caller that clang can build the combination. The features
    // themselves are discarded, as the check alone is wanted here.
    if (clangTargetFeatures(architecture, abi, features))
        return QString();
    return QStringLiteral("clang cannot build for RISC-V ISA ") + architecture + QStringLiteral(" with ABI ") + abi;
}
