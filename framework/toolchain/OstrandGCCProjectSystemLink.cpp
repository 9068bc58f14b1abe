// The link step of the product toolchain: the input list with the runtime libraries, the
// link-time optimisation steps, the generated linker script, the link command of the GNU, the
// product's or the LLVM linker, and the post-link commands.
#include "toolchain/OstrandGCCProjectSystem.h"
#include "toolchain/OstrandStep.h"

#include "base/TextFormatting.h"
#include "build/Builder.h"
#include "debug/MemoryRange.h"
#include "debug/MemoryRangeList.h"
#include "editor/PunctuationProvider.h"
#include "project/ProjectElement.h"
#include "properties/PropertyClassList.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

const QString yes = QStringLiteral("Yes");
// Compared directly where a file is deleted or an option added only on an explicit "No"; a
// different value, even an empty one, does not count as a refusal.
const QString no = QStringLiteral("No");

// Two digits is the minimum width, not a limit: 5 gives "0x05" and 255 gives "0xff", but 4660
// gives "0x1234". A caller that needs a single byte has to mask the number first.
QString hexByte(quint64 number)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(number, 2, 16, QLatin1Char('0'));
}

// Items between ";", empty ones dropped; no escapes.
QStringList splitSemicolonItems(const QString &text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The directory part of a name as the project gives it: "." for a bare name.
QString directoryPart(const QString &name)
{
    return QFileInfo(name).path();
}

} // namespace

// Has no result to return: failures show through the builder's errors, setBuildFailed or the
// step's stopped state. The order matters, since optimisation may replace the input list, the
// script must exist before the linker runs, and the post-link commands rewrite the linked file one
// after another.
void OstrandGCCProjectSystem::linkStep(Step &step)
{
    ProjectElement *node = step.node;
    const QString &configuration = step.configuration;
    Builder *builder = step.builder;

    // 1. The input list.
    QStringList linkInputs;
    // Macros are expanded here because the names go into a response file, whose reader knows
    // nothing of the project's macros.
    for (const QString &input : std::as_const(step.inputs))
        linkInputs << expandMacros(node, input, configuration);
    if (isYes(node, standardProperty(LinkIncludeStandardLibraries), configuration)) {
        const QString libraries = value(node, standardProperty(LinkStandardLibrariesDirectory), configuration);
        standardLibrariesHook(node, configuration, libraries, linkInputs, builder);
        // Either setting calls for unwinding support, so either one selects libcxxabi instead of
        // libcpp.
        const bool abi = isYes(node, standardProperty(CppEnableExceptions), configuration)
            || productYes(node, UnwindTables, configuration);
        // The suffix is kept apart from the name and added after $(LibExt) is expanded. The last
        // two entries are plain objects, which a linker always takes in, while members of the ".a"
        // archives are taken only when something refers to them.
        const std::pair<const char *, const char *> runtime[] = {
            {"/libm$(LibExt)", ".a"},
            {"/libc$(LibExt)", ".a"},
            {abi ? "/libcxxabi$(LibExt)" : "/libcpp$(LibExt)", ".a"},
            {"/libdebugio$(LibExt)", ".a"},
            {"/libvfprintf$(LibExt)", ".o"},
            {"/libvfscanf$(LibExt)", ".o"},
        };
        for (const auto &[name, suffix] : runtime)
            linkInputs << expandMacros(node, libraries + QString::fromLatin1(name), configuration)
                    + QString::fromLatin1(suffix);
    }
    // Named after the output without its last suffix, so "app.elf" gives "app.ind" in the
    // intermediate directory.
    QString inputListFile = intermediateFilePath(
        node, configuration, QFileInfo(step.outputPath).completeBaseName() + QStringLiteral(".ind"));
    if (!writeResponseFile(node, configuration, inputListFile, linkInputs)) {
        builder->error(QStringLiteral("Cannot open file: ") + inputListFile);
        setBuildFailed(true);
        return;
    }
    // The names now live in the response file; leaving them here would put every input on the link
    // command twice. From here on the list holds only what link-time optimisation puts in it.
    linkInputs.clear();
    QStringList ltoFilesToRemove;

    // 2. Link-time optimisation.
    if (isYes(node, gccProperty(LinkTimeOptimization), configuration)
        && !linkTimeOptimisation(step, linkInputs, inputListFile, ltoFilesToRemove))
        return;

    // 3. The linker script.
    const QString entryPoint = gccValue(node, EntryPoint, configuration);
    // Read before the script is settled because the Velkor linker accepts only a script named by
    // the project; for the other linkers one can be generated.
    const QString variant = productValue(node, LinkerVariant, configuration);
    const bool productLinker = variant == QLatin1String("Velkor");
    QString linkerScript;
    const bool named = linkerScriptFileName(node, configuration, linkerScript);
    // Remembered for the clean-up after the link, which must delete a generated script only and
    // never one that the project supplied.
    const bool scriptGenerated = !named;
    if (productLinker && !named) {
        builder->error(QStringLiteral("linker script must be specified"));
        setBuildFailed(true);
        return;
    }
    if (!named && !settleLinkerScript(step, linkerScript))
        return;

    // 4. The link command.
    QStringList list;
    if (variant == QLatin1String("LLVM")) {
        list << PropertyClassList::expandAllMacros(QStringLiteral("$(LLD:$(AtriumDir)/llvm/bin/lld)"))
             << QStringLiteral("-flavor") << QStringLiteral("gnu");
    } else if (productLinker) {
        list << PropertyClassList::expandAllMacros(QStringLiteral("$(SLINK:$(AtriumDir)/bin/velkor-ld)"));
        MemoryRangeList segments;
        if (productYes(node, LinkerSupplyMemorySegments, configuration) && memorySegments(node, configuration, segments)) {
            for (int index = 0; index < segments.count(); ++index) {
                const MemoryRange &range = *segments.at(index);
                const QString name = QString::fromUtf8(range.name() ? range.name() : "");
                // The limit is on UTF-8 bytes rather than characters, so a letter such as "é"
                // counts twice. A name of 480 bytes passes and one of 481 fails the build.
                if (name.toUtf8().size() > 480) {
                    builder->error(QStringLiteral("memory segment name too long: ") + name);
                    setBuildFailed(true);
                    return;
                }
                // The length comes before the start address. A segment FLASH at 0x08000000 with
                // length 0x40000 becomes "FLASH=0x00040000@0x08000000"; both numbers are padded to
                // at least eight digits.
                list << QStringLiteral("--add-region")
                     << QStringLiteral("%1=0x%2@0x%3")
                            .arg(name)
                            .arg(range.length(), 8, 16, QLatin1Char('0'))
                            .arg(range.low(), 8, 16, QLatin1Char('0'));
            }
        }
        // With the other linkers these definitions reach the link through the script generator.
        // The generator never runs for this linker, so they are given directly.
        for (const QString &symbol : linkerSymbolDefinitions(node, configuration))
            list << QStringLiteral("--defsym=") + symbol;
        list << QStringLiteral("--full-section-headers");
        if (productYes(node, LinkDedupeCode, configuration))
            list << QStringLiteral("--dedupe-code");
        if (productYes(node, LinkDedupeData, configuration))
            list << QStringLiteral("--dedupe-data");
        if (productYes(node, LinkInline, configuration))
            list << QStringLiteral("--inline");
        if (productYes(node, LinkMergeStrings, configuration))
            list << QStringLiteral("--merge-strings");
    } else {
        // -X drops temporary local symbols, and --omagic makes the text section writable and
        // leaves the data segment without page alignment.
        list << step.toolchainDirectory + QStringLiteral("/ld") << QStringLiteral("-X") << QStringLiteral("--omagic");
    }
    list << QStringLiteral("-e") + entryPoint;
    if (isYes(node, standardProperty(LinkIncludeStandardLibraries), configuration)) {
        // Ties the general names __vfprintf and __vfscanf to the variants chosen for this node.
        // The definitions go with the runtime libraries, so they are left out when those are not
        // linked.
        list << QStringLiteral("--defsym=__vfprintf=__vfprintf_") + printfLibraryVariant(node, configuration);
        list << QStringLiteral("--defsym=__vfscanf=__vfscanf_") + scanfLibraryVariant(node, configuration);
    }
    // Three outcomes: a quiet build passes two extra options to the Velkor linker and none to the
    // others, while a build that isn't quiet passes -v to whichever linker is used.
    const bool quietly = isYes(node, generalProperty(BuildQuietly), configuration);
    if (quietly && productLinker)
        list << QStringLiteral("--silent") << QStringLiteral("--list-all-undefineds");
    else if (!quietly)
        list << QStringLiteral("-v");
    if (isYes(node, generalProperty(BuildTreatWarningsAsErrors), configuration)
        || productYes(node, LinkerTreatWarningsAsErrors, configuration))
        list << QStringLiteral("--fatal-warnings");
    if (productYes(node, LinkerNoWarnOnMismatch, configuration))
        list << QStringLiteral("--no-warn-mismatch");
    list << splitSemicolonList(expanded(node, QStringLiteral("linker_additional_options"), configuration), false);
    // Options from the file follow those typed into the project. If they can't be added the step
    // ends here, before a link group is opened or a command run.
    if (!appendOptionsFile(node, configuration, QStringLiteral("linker_additional_options_from_file"), builder, list))
        return;
    additionalLinkerOptions(node, configuration, list);
    if (isYes(node, standardProperty(BuildRemoveUnusedSymbols), configuration))
        list << QStringLiteral("--gc-sections");
    list << QStringLiteral("-T") + step.commandLinePath(linkerScript);
    // Map and log files go beside the output: "out/app.elf" gives "out/app.map", and a bare
    // "app.elf" gives "./app.map".
    const QString outputDirectory = directoryPart(step.outputName);
    const QString outputBase = QFileInfo(step.outputName).completeBaseName();
    if (isYes(node, standardProperty(LinkerMapFile), configuration))
        list << QStringLiteral("-Map") << outputDirectory + QLatin1Char('/') + outputBase + QStringLiteral(".map");
    if (productLinker && productYes(node, LinkerLogFile, configuration))
        list << QStringLiteral("--log-file") << outputDirectory + QLatin1Char('/') + outputBase + QStringLiteral(".log");
    for (const QString &item : splitSemicolonItems(value(node, standardProperty(LinkSymbolDefinitions), configuration)))
        list << QStringLiteral("--defsym=") + item;
    // -u enters the symbol as undefined, which makes the linker pull in the archive member that
    // defines it even if no other code refers to it. An item "foo" becomes "-ufoo".
    for (const QString &item : splitSemicolonItems(value(node, standardProperty(LinkerKeepSymbols), configuration)))
        list << QStringLiteral("-u") + item;
    list << QStringLiteral("-o") << step.outputName;
    if (productYes(node, LinkerAllowMultipleDefinition, configuration))
        list << QStringLiteral("--allow-multiple-definition");
    if (productYes(node, LinkerEmitRelocations, configuration))
        list << QStringLiteral("--emit-relocs");
    const QString symbols = expandedPropertyValue(node, productProperty(LinkerSymbolsFiles), configuration);
    if (!symbols.isEmpty())
        list << QStringLiteral("--just-symbols=") + symbols;
    // Within a group the archives are searched again until no new undefined symbol gets resolved,
    // so libraries that refer to each other link whatever their order. The inputs in the response
    // file must stay inside the group for the same reason.
    list << QStringLiteral("--start-group") << linkInputs;
    if (!inputListFile.isEmpty())
        list << QLatin1Char('@') + step.commandLinePath(inputListFile);
    list << QStringLiteral("--end-group");

    // 5. The link.
    builder->beginGroup(node, QStringLiteral("Linking ") + QFileInfo(step.outputPath).fileName(), configuration, 0);
    builder->runCommand(step.projectDirectory, list, step.outputPath);
    // A stopped step leaves the script and the optimisation files in place and skips the post-link
    // commands, which need a linked output to work on.
    if (step.stopped())
        return;

    // 6. After the link.
    const QString &directory = step.projectDirectory;
    // Deleting the script also means the next link finds none and has to generate it again,
    // whatever the time stamps of its sources.
    if (scriptGenerated && productValue(node, KeepLinkerScriptFile, configuration) == no)
        builder->runCommand(directory, {QStringLiteral("fremove"), step.commandLinePath(linkerScript)}, QString());
    // These files can be deleted only now, because the linker read the optimised object and its
    // input list during the link.
    if (isYes(node, gccProperty(LinkTimeOptimization), configuration)
        && productValue(node, LinkKeepLtoFiles, configuration) == no) {
        for (const QString &file : std::as_const(ltoFilesToRemove))
            builder->runCommand(directory, {QStringLiteral("fremove"), step.commandLinePath(file)}, QString());
    }
    // Only the low byte counts and zero means no filling: 0x1ff fills with 0xff, while 0x100 is
    // masked to 0 and runs no command.
    const quint64 gap = cNotationNumber(productValue(node, LinkerGapFill, configuration)) & 0xff;
    if (gap != 0)
        builder->runCommand(directory,
                            {step.toolchainDirectory + QStringLiteral("/objcopy"), step.outputName, step.outputName,
                             QStringLiteral("--gap-fill"), hexByte(gap)},
                            QString());
    // Runs after gap filling, so it works on the filled file, and before stripping, so the symbols
    // are still there for it.
    runLinkerPatchCommand(node, configuration, step.outputPath, builder);
    if (isYes(node, gccProperty(StripSymbols), configuration))
        builder->runCommand(directory, {step.toolchainDirectory + QStringLiteral("/strip"), step.outputName}, QString());
    // -S removes only the debugging information, whereas the plain strip command above removes the
    // symbols as well.
    if (isYes(node, gccProperty(LinkerStripDebugInformation), configuration))
        builder->runCommand(directory,
                            {step.toolchainDirectory + QStringLiteral("/strip"), QStringLiteral("-S"), step.outputName,
                             QStringLiteral("-o"), step.outputName},
                            QString());
    // The format also serves as the file suffix: for "app.elf" a format of "bin" writes "app.bin"
    // to the same directory. The copy is made last so that it reflects filling, patching and
    // stripping.
    const QString format = value(node, standardProperty(LinkerOutputFormat), configuration);
    if (format != QLatin1String("None")) {
        const QFileInfo info(step.outputPath);
        const QString path = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + format;
        QStringList copy = {step.toolchainDirectory + QStringLiteral("/objcopy"), step.outputName,
                            step.commandLinePath(path), objcopyFormatOption(format)};
        // Here an empty value means no filling, so 0 is a usable fill byte, unlike in the gap
        // filling of the linked file, where 0 turns it off.
        const QString fill = productValue(node, AdditionalOutputGapFill, configuration);
        if (!fill.isEmpty())
            copy << QStringLiteral("--gap-fill") << hexByte(cNotationNumber(fill));
        builder->runCommand(directory, copy, path);
    }
    builder->endGroup(node, configuration);
}

// Checks the inputs first, then compares the existing script's time with everything gathered in
// upToDate, and runs the generator only if something is newer or a rebuild is asked for. The
// inputs are checked even when the script is current, so a missing memory map file is reported on
// every link.
bool OstrandGCCProjectSystem::settleLinkerScript(Step &step, QString &linkerScript)
{
    ProjectElement *node = step.node;
    const QString &configuration = step.configuration;
    Builder *builder = step.builder;

    QString memoryMap;
    QString segments;
    const bool hasMemoryMap = memoryMapFileName(node, configuration, memoryMap);
    if (hasMemoryMap) {
        if (!QFileInfo::exists(memoryMap)) {
            builder->error(QStringLiteral("memory map file does not exist: ") + memoryMap);
            setBuildFailed(true);
            return false;
        }
    } else {
        // The segments text is the fallback for a project without a memory map file. It stays
        // empty when there is a file, and the generator options below rely on that to choose
        // between the two.
        segments = expanded(node, QStringLiteral("linker_section_placements_segments"), configuration);
        if (segments.isEmpty()) {
            builder->error(QStringLiteral("no linker script, memory map file or section placement segments specified"));
            setBuildFailed(true);
            return false;
        }
    }
    // Set before the up-to-date test because the caller needs the path even when nothing is
    // generated.
    linkerScript = intermediateFilePath(node, configuration,
                                        QFileInfo(step.outputName).completeBaseName() + QStringLiteral(".ld"));
    const QFileInfo scriptInfo(linkerScript);
    const QDateTime scriptTime = scriptInfo.exists() ? scriptInfo.lastModified() : QDateTime();
    auto unchanged = [&](const PropertyClass *propertyClass) {
        return propertyUnchangedSince(node, propertyClass, configuration, scriptTime);
    };
    bool upToDate = false;
    // Without an existing script there is no valid time to compare with, so upToDate stays false
    // and the property checks are not made.
    if (!(step.flags & 2) && scriptInfo.exists()) {
        const bool chain = unchanged(standardProperty(LinkerMemoryMapFile))
            && unchanged(standardProperty(LinkerMemoryMapMacros)) && unchanged(productProperty(CheckSegmentOverflow))
            && unchanged(productProperty(AdditionalMakeldscriptOptions))
            && linkerScriptInputsUnchanged(node, configuration, scriptTime, builder);
        // The comparison is strict: a memory map with the same time stamp as the script counts as
        // newer, which costs an extra run but never keeps a stale script.
        if (hasMemoryMap)
            upToDate = QFileInfo(memoryMap).lastModified() < scriptTime && chain;
        else
            upToDate = unchanged(standardProperty(LinkerSectionPlacementsSegments)) && chain;
    }
    QString placement;
    const bool hasPlacement = sectionPlacementFileName(node, configuration, placement);
    if (hasPlacement) {
        if (!QFileInfo::exists(placement)) {
            builder->error(QStringLiteral("section placement file does not exist: ") + placement);
            setBuildFailed(true);
            return false;
        }
        // Can only withdraw the earlier verdict, never restore it: a script already found out of
        // date remains so, whatever the age of the placement file.
        if (upToDate)
            upToDate = QFileInfo(placement).lastModified() < scriptTime
                && unchanged(standardProperty(LinkerSectionPlacementFile))
                && unchanged(standardProperty(LinkerSectionPlacementMacros));
    }
    if (upToDate && !step.rebuild)
        return true;

    QStringList list;
    list << PropertyClassList::expandAllMacros(QStringLiteral("$(AtriumDir)/bin/makeldscript"));
    if (!segments.isEmpty())
        list << QStringLiteral("-memory-map-segments") << segments;
    else
        list << QStringLiteral("-memory-map-file") << memoryMap;
    if (hasPlacement)
        list << QStringLiteral("-section-placement-file") << placement;
    if (productYes(node, CheckSegmentOverflow, configuration))
        list << QStringLiteral("-check-segment-overflow");
    // Passed as a single argument with the definitions joined by ";", so "a=1" and "b=2" become
    // "a=1;b=2".
    list << QStringLiteral("-symbols") << linkerSymbolDefinitions(node, configuration).join(QLatin1Char(';'));
    const QString mapMacros = value(node, standardProperty(LinkerMemoryMapMacros), configuration);
    if (!mapMacros.isEmpty())
        list << QStringLiteral("-memory-map-macros") << mapMacros;
    const QString placementMacros = value(node, standardProperty(LinkerSectionPlacementMacros), configuration);
    if (!placementMacros.isEmpty())
        list << QStringLiteral("-section-placement-macros") << placementMacros;
    const QString fill = productValue(node, DefaultFillPattern, configuration);
    if (!fill.isEmpty())
        list << QStringLiteral("-default-fill-pattern") << fill;
    list << step.commandLinePath(linkerScript);
    list << splitSemicolonList(expandedPropertyValue(node, productProperty(AdditionalMakeldscriptOptions), configuration),
                               false);
    builder->beginGroup(node,
                        QStringLiteral("Generating linker script ")
                            + PunctuationProvider::instance().quoted(QFileInfo(linkerScript).fileName()),
                        configuration, 0);
    builder->runCommand(step.projectDirectory, list, linkerScript);
    builder->endGroup(node, configuration);
    // The script path is of use to the caller only if the generator succeeded, so a stopped step
    // is reported as false.
    return !step.stopped();
}

// Turns the listed inputs into one optimised object, plus a new list of what else the linker must
// read. With GCC this takes three commands: makeresolve, lto1 and the assembler. Otherwise
// bitcodelink does it in one. The reference parameters are rewritten only at the end, after both
// routes have read the original list file.
bool OstrandGCCProjectSystem::linkTimeOptimisation(Step &step, QStringList &linkInputs, QString &inputListFile,
                                                   QStringList &ltoFilesToRemove)
{
    ProjectElement *node = step.node;
    const QString &configuration = step.configuration;
    Builder *builder = step.builder;
    const QString base = QFileInfo(step.outputName).completeBaseName();
    // The names are built on the output's base name, so for "app.elf" the files include
    // "app_link.ind" and "app_lto.o".
    auto intermediate = [&](const char *suffix) {
        return intermediateFilePath(node, configuration, base + QString::fromLatin1(suffix));
    };
    const QString linkList = intermediate("_link.ind");
    const QString optimised = intermediate("_lto.o");
    // Both routes are told which symbols to keep, because the optimiser could otherwise drop ones
    // that nothing in the code it sees refers to.
    const QStringList keep = splitSemicolonItems(value(node, standardProperty(LinkerKeepSymbols), configuration));

    builder->beginGroup(node, QStringLiteral("Link Time Optimization"), configuration, 0);
    if (usesGcc(node, configuration)) {
        const QString resolution = intermediate(".res");
        const QString irList = intermediate("_lto.ind");
        const QString log = intermediate("_lto.txt");
        QStringList list;
        // Starts from the original input list and names the files the later commands use: the
        // resolution and the intermediate-code list for lto1, and the list for the final link.
        list << PropertyClassList::expandAllMacros(QStringLiteral("$(AtriumDir)/bin/makeresolve"))
             << step.commandLinePath(inputListFile) << step.commandLinePath(resolution) << step.commandLinePath(linkList)
             << step.commandLinePath(irList) << step.commandLinePath(log) << keep;
        builder->runCommand(step.projectDirectory, list, resolution);
        if (step.stopped())
            return false;

        const QString assembly = intermediate("_lto.s");
        list.clear();
        list << step.toolchainDirectory + QStringLiteral("/lto1");
        list << (isYes(node, generalProperty(BuildQuietly), configuration) ? QStringLiteral("-quiet")
                                                                            : QStringLiteral("-v"));
        compilerTargetArguments(true, node, configuration, list);
        codeGenerationArguments(true, node, configuration, list);
        // The shared code generation options may ask for debugging information. Those exact words
        // are taken out and -g0 is added, so that none is requested in this run.
        for (const char *option : {"-g1", "-g2", "-g3", "-gpubnames"})
            list.removeAll(QString::fromLatin1(option));
        list << QStringLiteral("-g0") << QStringLiteral("-flto-partition=none")
             << QStringLiteral("-fresolution=") + step.commandLinePath(resolution)
             << QStringLiteral("-flinker-output=exec") << QLatin1Char('@') + step.commandLinePath(irList)
             << QStringLiteral("-o") << step.commandLinePath(assembly);
        builder->runCommand(step.projectDirectory, list, assembly);
        if (step.stopped())
            return false;
        // Recorded only after lto1 has read them. The removal itself is left to the link step,
        // which honours the setting that keeps these files.
        ltoFilesToRemove << resolution << irList;

        list.clear();
        assemblerProgramArguments(true, step.toolchainDirectory, list);
        assemblerTargetArguments(true, node, configuration, list);
        list << step.commandLinePath(assembly) << QStringLiteral("-o") << step.commandLinePath(optimised);
        builder->runCommand(step.projectDirectory, list, optimised);
        if (step.stopped())
            return false;
        // The assembly file is deleted at once, whatever the setting for keeping the other files,
        // since only the assembler run above reads it.
        builder->runCommand(step.projectDirectory, {QStringLiteral("fremove"), step.commandLinePath(assembly)},
                            QString());
    } else {
        QStringList list;
        list << PropertyClassList::expandAllMacros(QStringLiteral("$(AtriumDir)/bin/bitcodelink"));
        // Both settings must be an explicit "No", since code with unwind tables still needs the
        // exception data even when C++ exceptions are off.
        if (value(node, standardProperty(CppEnableExceptions), configuration) == no
            && productValue(node, UnwindTables, configuration) == no)
            list << QStringLiteral("-fnoexceptions");
        if (isYes(node, standardProperty(BuildRemoveUnusedSymbols), configuration))
            list << QStringLiteral("-ffunction-sections") << QStringLiteral("-fdata-sections");
        linkerTargetArguments(false, node, configuration, list);
        list << PropertyClassList::expandAllMacros(
            QStringLiteral("$(LIBLTO:$(AtriumDir)/llvm/bin/libLTO$(HostDLLExt))"));
        list << step.commandLinePath(inputListFile) << step.commandLinePath(linkList) << step.commandLinePath(optimised)
             << keep;
        builder->runCommand(step.projectDirectory, list, QString());
        if (step.stopped())
            return false;
    }
    // The optimised object now stands in for the code that went into it. It goes straight onto the
    // command line, and the new list takes the place of the original response file.
    linkInputs = QStringList{step.commandLinePath(optimised)};
    ltoFilesToRemove << optimised << linkList;
    inputListFile = linkList;
    builder->endGroup(node, configuration);
    return true;
}
