// The inputs of build steps and the option lists made from property values.
#include "project/ProjectSystem.h"

#include "base/HException.h"
#include "base/Path.h"
#include "base/TextFormatting.h"
#include "build/Builder.h"
#include "project/DependencyFiles.h"
#include "project/PropertyValueGroupFile.h"
#include "properties/GenericPropertyClass.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFileInfo>

// Turns property values into the words and file lists that tools are given. List properties are
// split at semicolons, expanded and prefixed by collectListValues(), on which the include
// directories and additional link inputs rest. linkInputs() chooses by the node's kind: a source
// answers from its dependency file, while a link gathers outputs, dependencies, scripts and extra
// files. Splitting before or after macro expansion differs between methods and decides whether a
// semicolon inside a macro value separates items.
QStringList ProjectSystem::collectListValues(const QString &prefix, ProjectElement *node,
                                             const PropertyClass *propertyClass, const QString &configuration,
                                             bool expand, bool escapedSplit, bool quote)
{
    const QString value = propertyValue(node, propertyClass, configuration);
    if (value.isEmpty())
        return QStringList();
    // The split comes before the expansion, so a macro whose value holds a semicolon stays within
    // one item.
    QStringList items = escapedSplit ? splitSemicolonList(value, false) : value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (expand)
        items = expandMacrosInList(node, items, configuration);
    QStringList result;
    result.reserve(items.size());
    // Only the item is quoted, not the prefix: "-D" and "X=1" give -D"X=1".
    for (const QString &item : std::as_const(items))
        result.append(quote ? prefix + QLatin1Char('"') + item + QLatin1Char('"') : prefix + item);
    return result;
}

QStringList ProjectSystem::userIncludeDirectories(ProjectElement *node, const QString &configuration,
                                                  bool escapedSplit, bool quote)
{
    // Asked for without prefix or quotes, because the bare directory must be cleaned before either
    // is added.
    const QStringList directories = collectListValues(QString(), node, findPropertyClass(QStringLiteral("c_user_include_directories")),
                                                      configuration, true, escapedSplit, false);
    QStringList options;
    options.reserve(directories.size());
    for (QString directory : directories) {
        // Relative directories stay as written: the tools run in the project directory.
        if (QDir::isAbsolutePath(directory))
            directory = cleanPath(directory);
        options.append(quote ? QStringLiteral("-I\"") + directory + QLatin1Char('"') : QStringLiteral("-I") + directory);
    }
    return options;
}

// Works like expandedPropertyValue(), but with macros that hold for this call only. The map is not
// built when the value has no '$'.
QString ProjectSystem::expandedPropertyValueWithMacros(ProjectElement *node, const PropertyClass *propertyClass,
                                                       const QString &configuration, const BuildMacroMap &overrides)
{
    const QString value = propertyValue(node, propertyClass, configuration);
    if (!value.contains(QLatin1Char('$')))
        return value;
    BuildMacroMap macros = buildMacros(node, configuration);
    // Inserted after the node's own macros, so an override replaces one of the same name.
    for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it)
        macros.insert(it.key(), it.value());
    return PropertyClassList::expandBuildMacros(macros, value);
}

// Appends words for each class in list order. An enumeration supplies a ready option for its
// value; other classes are written as a dash, the special text and the item.
void ProjectSystem::appendToolOptions(const QList<PropertyClass *> &classes, ProjectElement *node,
                                      const QString &configuration, QStringList &words)
{
    for (const PropertyClass *propertyClass : classes) {
        const QString value = propertyValue(node, propertyClass, configuration);
        if (propertyClass->type() == PropertyClass::Enumeration) {
            const auto *generic = dynamic_cast<const GenericPropertyClass *>(propertyClass);
            const QString option = generic ? generic->optionOf(value) : QString();
            // One choice may stand for several words: the option "-a;-b" appends two.
            if (!option.isEmpty())
                words.append(option.split(QLatin1Char(';')));
            continue;
        }
        const QString &special = propertyClass->specialValueText();
        // A class without special text has no option to write, and an unset value adds nothing.
        if (value.isEmpty() || special.isEmpty())
            continue;
        // Expanded before the split, unlike in collectListValues(), so a macro holding "A;B" gives
        // two items. With the special text "D" they become -DA and -DB.
        const QString expanded = PropertyClassList::expandBuildMacros(buildMacros(node, configuration), value);
        for (const QString &item : splitSemicolonList(expanded, false))
            words.append(QLatin1Char('-') + special + item);
    }
}

// To be called after the link, whose failure makes it return at once. TargetPath stands for the
// linked file in the command, but the working directory is expanded with the node's ordinary
// macros alone.
void ProjectSystem::runLinkerPatchCommand(ProjectElement *node, const QString &configuration,
                                          const QString &linkedFile, Builder *builder)
{
    if (buildFailed() || buildCancelled() || !builder)
        return;
    const QString command = expandedPropertyValueWithMacros(
        node, findPropertyClass(QStringLiteral("linker_patch_build_command")), configuration,
        {{QStringLiteral("TargetPath"), linkedFile}});
    const QStringList words = splitCommandLine(command);
    if (words.isEmpty())
        return;
    builder->runCommand(expandedPropertyValue(node, QStringLiteral("linker_patch_build_command_wd"), configuration),
                        words, QString());
}

// Libraries from the property group file, if there is one, come before the files named by the
// property.
QStringList ProjectSystem::additionalLinkInputs(ProjectElement *node, const QString &configuration)
{
    QStringList inputs;
    if (PropertyValueGroupFile *file = propertyGroupFile(node, configuration))
        inputs = file->libraries(node, configuration);
    inputs.append(collectListValues(QString(), node, findPropertyClass(QStringLiteral("linker_additional_files")),
                                    configuration, true, false, false));
    return inputs;
}

// Sources replace the list, links and archives append to it, and other kinds leave it as it is. A
// caller that gathers several nodes must therefore use a fresh list for each source.
void ProjectSystem::linkInputs(ProjectElement *node, const QString &configuration, bool absolute, bool noUnity,
                               bool withDependencies, QStringList &list)
{
    const int kind = projectType(node, configuration);
    const QString directory = projectDirectory(projectOf(node));
    switch (kind) {
    case CompileC:
    case CompileCpp:
    case Assemble: {
        QString object = outputFileName(kind, node, configuration, false);
        if (QDir::isRelativePath(object))
            object = directory + QLatin1Char('/') + object;
        // Without a base directory the dependency file is read for relative names.
        list = dependencyFileInputs(node, configuration, absolute ? directory : QString(), object);
        break;
    }
    case LinkExecutable: {
        // The node's own outputs go first, then those of its dependencies, then scripts and
        // additional files.
        collectOutputFiles(node->firstChildElement(), configuration, list, absolute, noUnity);
        if (withDependencies) {
            ProjectElementList order;
            try {
                order = buildOrder(node, configuration);
            } catch (const HException &) {
                // A cycle among the dependencies: take each project once all the same.
                order = dependencyClosure(node, configuration);
            }
            for (ProjectElement *project : std::as_const(order)) {
                const QString type = projectTypeName(project, configuration);
                // Only two types of dependency add anything: a library adds its archive, and an
                // object file project adds the outputs of its children. Other types are passed
                // over.
                if (type == QLatin1String("Library"))
                    list.append(outputFileName(ArchiveLibrary, project, configuration, absolute));
                else if (type == QLatin1String("Object file"))
                    collectOutputFiles(project->firstChildElement(), configuration, list, absolute, noUnity);
            }
        }
        QString name;
        // A linker script takes the place of both the section placement and the memory map, which
        // are listed only without one.
        if (linkerScriptFileName(node, configuration, name)) {
            list.append(name);
        } else {
            if (sectionPlacementFileName(node, configuration, name))
                list.append(absolute ? name : relativeOrAbsoluteFilePath(directory, name));
            if (memoryMapFileName(node, configuration, name))
                list.append(absolute ? name : relativeOrAbsoluteFilePath(directory, name));
        }
        list.append(additionalLinkInputs(node, configuration));
        break;
    }
    case ArchiveLibrary:
        collectOutputFiles(node->firstChildElement(), configuration, list, absolute, noUnity);
        break;
    default:
        break;
    }
}

// Looks only at the configuration held by this node. On false, value and hits are untouched.
bool ProjectSystem::localPropertyValueByName(const ProjectElement *node, const QString &configuration,
                                             const QString &propertyName, QString &value,
                                             PropertyValueSourceList *hits) const
{
    const ProjectElement *holder = findConfiguration(node, configuration);
    if (!holder || !holder->hasProperty(propertyName))
        return false;
    const QString found = holder->property(propertyName);
    if (hits)
        hits->append({found, holder->name(), node});
    // The newly found value goes in front of what was gathered: with "B" found and "A" passed in,
    // value becomes "B;A". The hit above records "B" alone.
    value = value.isEmpty() ? found : found + QLatin1Char(';') + value;
    return true;
}

// A dependency file that does not exist gives an empty list and no error.
QStringList ProjectSystem::dependencyFileInputs(ProjectElement *node, const QString &configuration,
                                                const QString &baseDirectory, const QString &objectPath)
{
    QString file = dependencyFileName(node, configuration, objectPath, true);
    // A name set by property may be relative; it is taken from the project directory, not from the
    // current directory of the process.
    if (QDir::isRelativePath(file))
        file = projectDirectory(projectOf(node)) + QLatin1Char('/') + file;
    if (!QFileInfo(file).isFile())
        return QStringList();
    return readDependencyFile(file, baseDirectory);
}
