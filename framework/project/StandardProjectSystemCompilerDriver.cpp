// The back end that runs the toolchain steps through the system's own compiler driver.
#include "project/StandardProjectSystem.h"

#include "base/Path.h"
#include "base/TextFormatting.h"
#include "build/Builder.h"
#include "editor/PunctuationProvider.h"
#include "project/ProjectElement.h"
#include "project/PropertyValueGroupFile.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Property values are compared as text, so an unset value equals neither constant. A test for "==
// no" and one for "!= yes" treat it differently, and swapping them changes the command line.
const QString yes = QStringLiteral("Yes");
const QString no = QStringLiteral("No");

QString quoted(const QString &text)
{
    return PunctuationProvider::instance().quoted(text);
}

// Builds the text after "-printf=" for a link. Floating point "No", level "long long", width and
// precision "Yes" and wide characters "Yes" give "llpw"; with floating point "Yes" the same
// settings give "dllw".
QString printfLetters(const StandardProjectSystem &system, const ProjectElement *node, const QString &configuration)
{
    const QString floating = system.buildPropertyValue(node, QStringLiteral("linker_printf_fp_enabled"), configuration);
    const QString level = system.buildPropertyValue(node, QStringLiteral("linker_printf_fmt_level"), configuration);
    QString letters;
    // Only in this branch do the "int" and "long" levels and the width and precision property
    // count. The other two look for "long long" alone, and an unset floating point value ends in
    // the last one, with "f".
    if (floating == no) {
        if (level == QLatin1String("int"))
            letters = QStringLiteral("i");
        else if (level == QLatin1String("long"))
            letters = QStringLiteral("l");
        else if (level == QLatin1String("long long"))
            letters = QStringLiteral("ll");
        if (system.buildPropertyValue(node, QStringLiteral("linker_printf_width_precision_supported"), configuration)
            == yes)
            letters += QLatin1Char('p');
    } else if (floating == QLatin1String("Double") || floating == yes) {
        letters = level == QLatin1String("long long") ? QStringLiteral("dll") : QStringLiteral("d");
    } else {
        letters = level == QLatin1String("long long") ? QStringLiteral("fll") : QStringLiteral("f");
    }
    if (system.buildPropertyValue(node, QStringLiteral("linker_printf_wchar_enabled"), configuration) == yes)
        letters += QLatin1Char('w');
    return letters;
}

// Builds the text after "-scanf=". Unlike printf, only an exact "Yes" selects floating point and
// everything else goes by the level: "No", "long long" and character groups "Yes" give "llc",
// while "Yes" with level "int" gives just "d" before the group letter.
QString scanfLetters(const StandardProjectSystem &system, const ProjectElement *node, const QString &configuration)
{
    const QString level = system.buildPropertyValue(node, QStringLiteral("linker_scanf_fmt_level"), configuration);
    QString letters;
    if (system.buildPropertyValue(node, QStringLiteral("linker_scanf_fp_enabled"), configuration) == yes) {
        letters = level == QLatin1String("long long") ? QStringLiteral("dll") : QStringLiteral("d");
    } else if (level == QLatin1String("int")) {
        letters = QStringLiteral("i");
    } else if (level == QLatin1String("long")) {
        letters = QStringLiteral("l");
    } else if (level == QLatin1String("long long")) {
        letters = QStringLiteral("ll");
    }
    if (system.buildPropertyValue(node, QStringLiteral("linker_scanf_character_group_matching_enabled"), configuration)
        == yes)
        letters += QLatin1Char('c');
    return letters;
}

} // namespace

// Adds nothing here. toolCommandLine calls it for compile and link steps, but not for archives,
// with the words gathered so far. Anything appended lands before the include directories of a
// compile, and before the output format, symbols and additional options of a link.
void StandardProjectSystem::compilerDriverOptions(ProjectElement *, const QString &, int, QStringList &)
{
}

// Turns one build step into a single run of the compiler driver. Words common to the steps come
// first, then those of a compile, a link or an archive, and the builder runs the result in the
// project's directory. An error found while collecting them marks the build failed and no command
// is run.
void StandardProjectSystem::toolCommandLine(ProjectElement *node, const QString &configuration, int stepKind,
                                            const QString &outputName, const QString &outputPath,
                                            const QStringList &inputs, Builder *builder, quint32, bool, bool,
                                            bool writeDependencies)
{
    const bool compile = stepKind == CompileC || stepKind == CompileCpp || stepKind == Assemble;
    const bool combine = stepKind == LinkExecutable || stepKind == ArchiveLibrary;
    // Leaves without an error or a failed mark. An empty input list stops only a compile, which
    // needs its first input; a link or archive goes on and writes an empty list file.
    if (!node || !builder || (!compile && !combine) || (compile && inputs.isEmpty()))
        return;
    const QString directory = projectDirectoryOf(node);
    const auto value = [&](const char *name) {
        return buildPropertyValue(node, QString::fromLatin1(name), configuration);
    };
    const auto expanded = [&](const char *name) {
        return expandedPropertyValue(node, QString::fromLatin1(name), configuration);
    };
    const auto relative = [&](const QString &file) { return relativeOrAbsoluteFilePath(directory, file); };
    // Reports and marks only. It cannot leave the method for its caller, so a return has to follow
    // wherever it is used.
    const auto fail = [&](const QString &message) {
        builder->error(message);
        setBuildFailed(true);
    };
    // The options property of a pair, then the entries of its options file, each with the
    // prefix; false (reported) when the file cannot be read.
    const auto additionalOptions = [&](const char *options, const char *file, const QString &prefix,
                                       QStringList &words) {
        for (const QString &item : splitSemicolonList(expanded(options), false))
            words.append(prefix + item);
        QString listFile = expanded(file);
        if (listFile.isEmpty())
            return true;
        // A relative name is the project's, as for the tools that run in its directory.
        const QString path = QDir::isRelativePath(listFile) ? directory + QLatin1Char('/') + listFile : listFile;
        QStringList entries;
        if (!readListFile(path, entries)) {
            fail(QStringLiteral("Cannot load options file: ") + listFile);
            return false;
        }
        for (const QString &entry : std::as_const(entries))
            words.append(prefix + entry);
        return true;
    };

    QStringList words{PropertyClassList::expandAllMacros(QStringLiteral("$(AtriumDir)/bin/compdrv"))};
    // The test is inverted: "-v" is passed unless the value is exactly "Yes", so an unset property
    // passes it too.
    if (value("build_quietly") != yes)
        words.append(QStringLiteral("-v"));
    if (value("build_treat_warnings_as_errors") == yes)
        words.append(QStringLiteral("-we"));
    if (value("build_suppress_warnings") == yes)
        words.append(QStringLiteral("-w"));

    if (combine) {
        // completeBaseName drops only the last suffix, so "out/app.v2.elf" gives "app.v2.ind".
        // Outputs that differ only in that suffix ask for the same name.
        QString listFile = intermediateFilePath(node, configuration, QFileInfo(outputPath).completeBaseName()
                                                                         + QStringLiteral(".ind"));
        // QSaveFile would resolve a relative name against the directory of this process, while the
        // driver runs in the project's. The full path is written here, and the driver is given the
        // name relative to its own directory.
        if (QDir::isRelativePath(listFile))
            listFile = directory + QLatin1Char('/') + listFile;
        listFile = cleanPath(listFile);
        QByteArray content;
        for (const QString &input : inputs)
            content += expandMacros(node, input, configuration).toLocal8Bit() + '\n';
        QSaveFile file(listFile);
        // QSaveFile replaces the target only in commit, so a failure in any of the three calls
        // leaves an earlier list file as it was. The written size is compared because a short
        // write counts as a failure too.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
            file.cancelWriting();
            fail(QStringLiteral("Cannot open file: ") + listFile);
            return;
        }
        words << QStringLiteral("-inputfiles") << relative(listFile);
    }

    if (compile) {
        // The index is the distance from CompileC, so CompileC, CompileCpp and Assemble must stay
        // consecutive and in this order: Assemble, at distance 2, picks "-xasm". Only the first
        // input is compiled.
        static const char *const languages[] = {"-xc", "-xc++", "-xasm"};
        words << QStringLiteral("-c") << QString::fromLatin1(languages[stepKind - CompileC]) << inputs.first();
        if (stepKind == CompileCpp) {
            if (value("cpp_enable_exceptions") == yes)
                words.append(QStringLiteral("-exceptions"));
            if (value("cpp_enable_rtti") == yes)
                words.append(QStringLiteral("-rtti"));
        }
        if (value("build_debug_information") == yes)
            words.append(QStringLiteral("-g"));
        compilerDriverOptions(node, configuration, stepKind, words);
        words += userIncludeDirectories(node, configuration, true, false);
        if (const PropertyValueGroupFile *groups = propertyGroupFile(node, configuration))
            groups->includeOptions(node, configuration, words);
        appendPropertyGroupDefines(node, configuration, words, false);
        words += collectListValues(QStringLiteral("-D"), node, findPropertyClass(QStringLiteral("c_preprocessor_definitions")),
                                   configuration, true, true, false);
        words += collectListValues(QStringLiteral("-U"), node,
                                   findPropertyClass(QStringLiteral("c_preprocessor_undefinitions")), configuration,
                                   true, false, false);
        if (writeDependencies)
            words << QStringLiteral("-depend") << dependencyFileName(node, configuration, outputName, false);
        const struct
        {
            const char *property;
            const char *option;
        } sections[] = {
            {"default_code_section", "-Rc,"},
            {"default_data_section", "-Rd,"},
            {"default_zeroed_section", "-Rz,"},
            {"default_const_section", "-Rk,"},
        };
        for (const auto &section : sections) {
            const PropertyClass *propertyClass = findPropertyClass(QString::fromLatin1(section.property));
            const QString text = value(section.property);
            // A section is passed only when it differs from the property's default. With a default
            // of ".a", the value ".b" gives "-Rc,.b" and ".a" gives no option. Without a
            // registered class there is no default to compare with, and the property is skipped.
            if (propertyClass && text != propertyClass->defaultValue())
                words.append(QString::fromLatin1(section.option) + text);
        }
        const QString prefix = stepKind == Assemble ? QStringLiteral("-Wa,") : QStringLiteral("-Wc,");
        bool read = true;
        if (stepKind == Assemble) {
            read = additionalOptions("asm_additional_options", "asm_additional_options_from_file", prefix, words);
        } else {
            // C and C++ share this pair of properties, and the pair for the one language follows
            // it on the command line. Once a file cannot be read the later pairs are skipped, so a
            // single error is reported.
            read = additionalOptions("c_additional_options", "c_additional_options_from_file", prefix, words);
            if (read && stepKind == CompileC)
                read = additionalOptions("c_only_additional_options", "c_only_additional_options_from_file", prefix,
                                         words);
            if (read && stepKind == CompileCpp)
                read = additionalOptions("cpp_only_additional_options", "cpp_only_additional_options_from_file",
                                         prefix, words);
        }
        // The error is already reported. Leaving here keeps the driver from running with only part
        // of its options.
        if (!read)
            return;
        words << QStringLiteral("-o") << outputName;

        QString text;
        if (node->isFolder()) {
            text = QStringLiteral("Compiling folder ") + quoted(nodeName(node)) + QStringLiteral(" in unity mode as ")
                + QFileInfo(inputs.first()).fileName();
        } else {
            text = (stepKind == Assemble ? QStringLiteral("Assembling ") : QStringLiteral("Compiling "))
                + quoted(nodeName(node));
        }
        // The group is opened after the last early return of a compile, so none of them can leave
        // one open.
        builder->beginGroup(node, text, configuration, 0);
        builder->runCommand(directory, words, outputPath);
        // A failed compile leaves its group to the build run, which closes or ends it.
        if (!buildFailed() && !buildCancelled())
            builder->endGroup(node, configuration);
        return;
    }

    QString groupText;
    if (stepKind == LinkExecutable) {
        QString file;
        // A linker script takes the place of the memory map and section placement options, whose
        // properties are then not read. The three lookups share this variable, which is used only
        // after a call that returned true.
        if (linkerScriptFileName(node, configuration, file)) {
            words.append(QStringLiteral("-T") + file);
        } else {
            // A memory map file takes precedence over the segments property, which is read only
            // when there is no such file. Section placement below is decided separately and can go
            // with either or neither.
            if (memoryMapFileName(node, configuration, file)) {
                words << QStringLiteral("-memorymap") << relative(file);
                if (const QString macros = value("linker_memory_map_macros"); !macros.isEmpty())
                    words << QStringLiteral("-memorymapmacros") << macros;
            } else if (const QString segments = expanded("linker_section_placements_segments"); !segments.isEmpty()) {
                words << QStringLiteral("-placementsegments") << segments;
            }
            if (sectionPlacementFileName(node, configuration, file)) {
                words << QStringLiteral("-placement") << relative(file);
                if (const QString macros = value("linker_section_placement_macros"); !macros.isEmpty())
                    words << QStringLiteral("-placementmacros") << macros;
            }
        }
        if (value("cpp_enable_exceptions") == yes)
            words.append(QStringLiteral("-exceptions"));
        if (value("cpp_enable_rtti") == yes)
            words.append(QStringLiteral("-rtti"));
        words << QStringLiteral("-printf=") + printfLetters(*this, node, configuration)
              << QStringLiteral("-scanf=") + scanfLetters(*this, node, configuration);
        compilerDriverOptions(node, configuration, stepKind, words);
        if (const QString format = value("linker_output_format"); format != QLatin1String("None"))
            words.append(QStringLiteral("-F") + format);
        if (value("link_include_standard_libraries") == no)
            words.append(QStringLiteral("-l-"));
        if (value("linker_map_file") == yes)
            words.append(QStringLiteral("-M"));
        // Each symbol becomes a word of its own and empty parts are dropped: "a=1;;b=2" gives
        // "-da=1" and "-db=2".
        for (const QString &symbol : value("link_symbol_definitions").split(QLatin1Char(';'), Qt::SkipEmptyParts))
            words.append(QStringLiteral("-d") + symbol);
        for (const QString &symbol : value("linker_keep_symbols").split(QLatin1Char(';'), Qt::SkipEmptyParts))
            words.append(QStringLiteral("-K") + symbol);
        if (!additionalOptions("linker_additional_options", "linker_additional_options_from_file",
                               QStringLiteral("-Wl,"), words))
            return;
        if (const QString patch = expanded("linker_patch_build_command"); !patch.isEmpty())
            words << QStringLiteral("-patch") << patch;
        words << QStringLiteral("-o") << outputName;
        groupText = QStringLiteral("Linking ");
    } else {
        // An archive needs only the common words, the list file and the output. No linker property
        // is read for it.
        words << QStringLiteral("-ar") << QStringLiteral("-o") << outputName;
        groupText = QStringLiteral("Archiving ");
    }
    builder->beginGroup(node, groupText + quoted(QFileInfo(outputName).fileName()), configuration, 0);
    builder->runCommand(directory, words, outputPath);
    builder->endGroup(node, configuration);
}
