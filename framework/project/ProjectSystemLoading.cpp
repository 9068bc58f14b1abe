// Reading solution and project files, with their imports, load commands and environment.
#include "project/ProjectSystem.h"

#include "base/Path.h"
#include "base/TextFormatting.h"
#include "base/XMLElement.h"
#include "preprocessor/XMLPP2.h"
#include "project/ProjectElement.h"
#include "project/ProjectFileNotFoundErrorHandler.h"
#include "project/ProjectKeys.h"
#include "project/ProjectLoadProgressInterface.h"
#include "project/ProjectSystemProcess.h"
#include "project/ProjectSystemXMLPP2.h"
#include "project/SolutionLoadError.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

using ProjectKeys::commonConfiguration;
using ProjectKeys::fileNameKey;
using ProjectKeys::versionKey;
using ProjectKeys::canModifyKey;
// Limit on the number of ancestors of an element, since readSolutionElements() calls itself once
// per level and uses stack for each.
constexpr int maximumNesting = 1000;

// Empty text skips the expansion and gives a null string, so callers can test the result with
// isEmpty() whether or not the attribute was written.
QString expandGlobal(const QString &text)
{
    return text.isEmpty() ? QString() : PropertyClassList::expandAllMacros(text);
}

// Base /work and name sub/a give /work/sub/a, while an absolute name, or any name with an empty
// base, comes back unchanged.
QString pathToLoad(const QString &baseDirectory, const QString &fileName)
{
    if (baseDirectory.isEmpty() || QDir::isAbsolutePath(fileName))
        return fileName;
    return baseDirectory + QLatin1Char('/') + fileName;
}

// A relative path is taken from the current directory of the process. Links are left for
// identityOf() to resolve.
QString absolutePath(const QString &path)
{
    return Path(QFileInfo(path).absoluteFilePath()).toString();
}

// What identifies a file for the cycle and duplicate checks: the real file behind links.
QString identityOf(const QString &absolute)
{
    // canonicalFilePath() is empty for a file that does not exist, in which case the absolute path
    // has to serve as the identity.
    const QString real = QFileInfo(absolute).canonicalFilePath();
    return real.isEmpty() ? absolute : real;
}

// An attribute without a value reads as an empty string, which keeps the null pointer away from
// the conversion.
QString valueText(const XMLAttribute &attribute)
{
    return QString::fromUtf8(attribute.value ? attribute.value : "");
}

void endStage(ProjectLoadProgressInterface *progress)
{
    if (progress)
        progress->endStage();
}

// Walks the node, its following siblings and all their descendants, each parent before its
// children. It also descends into solutions, so nested imports are found; a null node adds
// nothing.
void collectSolutions(ProjectElement *node, ProjectElementList &list)
{
    for (ProjectElement *at = node; at; at = at->nextSiblingElement()) {
        if (at->isSolution())
            list.append(at);
        collectSolutions(at->firstChildElement(), list);
    }
}

} // namespace

// A later entry replaces an earlier one of the same name. A=x=y sets A to x=y, because only the
// first equals sign separates, and an entry that starts with the sign has no name and is skipped.
void ProjectSystem::setEnvironmentEntries(const QStringList &entries, QList<QByteArray> &environment) const
{
    for (const QString &entry : entries) {
        // Split at the first equals sign; an entry without one sets nothing.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        // The equals sign belongs to the prefix that is compared: without it, setting PATH would
        // also remove PATHEXT.
        const QByteArray name = entry.left(equals).toLocal8Bit() + '=';
        environment.removeIf([&name](const QByteArray &existing) { return existing.startsWith(name); });
        environment.append(entry.toLocal8Bit());
    }
}

// Runs before the elements of the solution are read, so a command can still produce files that the
// solution imports. The first failing command ends the load with an exception, and the ones after
// it do not run.
void ProjectSystem::runLoadCommands(ProjectElement *root, const QString &fileName, const QString &directory,
                                    ProjectLoadProgressInterface *progress)
{
    const QString commands = expandGlobal(root->attributeText("load_command"));
    if (commands.isEmpty())
        return;
    if (progress)
        progress->beginStage(QStringLiteral("Executing load commands"), ProjectLoadProgressInterface::FilesStage);
    // Works on a copy, so the load_command_environment entries reach these commands only and do
    // not stay in m_buildEnvironment.
    QList<QByteArray> environment = m_buildEnvironment;
    const QString environmentText = expandGlobal(root->attributeText("load_command_environment"));
    if (!environmentText.isEmpty())
        setEnvironmentEntries(environmentText.split(QLatin1Char(';')), environment);

    // The text is cut at each && before it is split into words, so "gen a && gen b" becomes two
    // runs, each with its own process and progress stage.
    for (const QString &command : commands.split(QStringLiteral("&&"), Qt::SkipEmptyParts)) {
        const QStringList words = splitCommandLine(command);
        // A part of blanks only names no program; there is nothing to run.
        if (words.isEmpty())
            continue;
        if (progress)
            progress->beginStage(words.join(QLatin1Char(' ')), ProjectLoadProgressInterface::StepsStage);
        // In this mode the command line appears as a progress stage and nothing is started. The
        // stage must still be ended to keep beginStage() and endStage() paired.
        if (m_showLoadCommandsOnly) {
            endStage(progress);
            continue;
        }
        // The program with its arguments, never through a shell.
        QList<QByteArray> arguments;
        for (const QString &word : words)
            arguments.append(word.toLocal8Bit());
        ProjectSystemProcess process(progress);
        process.setEnvironment(environment);
        const QByteArray workingDirectory = QFile::encodeName(directory);
        const int status = process.start(arguments, true, workingDirectory.constData(), true);
        endStage(progress);
        if (status == 0)
            continue;
        // The commands stage and the file stage end with the failure.
        endStage(progress);
        endStage(progress);
        // A status of -1 is reported as a program that was not found, any other nonzero status as
        // a failure with its number. words.first() exists here because empty parts were skipped
        // above.
        if (status == -1) {
            throw SolutionLoadError(fileName, QStringLiteral("solution load command \"") + words.first()
                                                  + QStringLiteral("\" not found"));
        }
        throw SolutionLoadError(fileName, QStringLiteral("solution load command failed (") + QString::number(status)
                                              + QStringLiteral(") "));
    }
    endStage(progress);
}

// Reads one file into a tree and returns its root, which then belongs to the caller. Imports come
// back here through readSolutionElements(), so the method is re-entered while outer files are
// still being read; the loading stack records that nesting. Each failure is thrown as a
// SolutionLoadError.
ProjectElement *ProjectSystem::loadSolutionFile(const QString &baseDirectory, const QString &fileName,
                                                ProjectFileNotFoundErrorHandler *fileNotFoundHandler,
                                                ProjectLoadProgressInterface *progress, const QString &macros)
{
    const QString path = pathToLoad(baseDirectory, fileName);
    // The handler gets a chance to deal with a missing file. When it returns true the load goes on
    // with the same path, and if the file is still not there, the open below fails.
    if (!QFileInfo::exists(path) && !(fileNotFoundHandler && fileNotFoundHandler->fileNotFound(path)))
        throw SolutionLoadError(path, QStringLiteral(" does not exist"));
    {
        // Opened only to learn whether it can be read; the block closes it again before the parser
        // takes the path.
        QFile file(path);
        if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
            throw SolutionLoadError(path, QStringLiteral(" cannot access"));
    }
    if (progress) {
        progress->beginStage(QStringLiteral("Loading solution ") + QFileInfo(fileName).fileName(),
                             ProjectLoadProgressInterface::FilesStage);
    }
    const QString absolute = absolutePath(path);
    const QString identity = identityOf(absolute);
    // The stack holds the files being read, outermost first. If A imports B and B imports A, the
    // stack is A, B and the match is at 0, so the message lists A -> B -> A.
    if (const qsizetype at = m_loadingStack.indexOf(identity); at >= 0) {
        endStage(progress);
        const QStringList cycle = m_loadingNames.mid(at) << absolute;
        throw SolutionLoadError(absolute, QStringLiteral(" solution already loaded (import cycle: ")
                                              + cycle.join(QStringLiteral(" -> ")) + QLatin1Char(')'));
    }

    ProjectSystemXMLPP2 document(progress);
    // The last argument depends on the macros being null, not merely empty. This is why
    // readSolutionElements() passes QString() for an import whose macro text is empty.
    if (!loadPreprocessedXml(&document, path, macros, !macros.isNull())) {
        endStage(progress);
        throw SolutionLoadError(path, QString::fromLocal8Bit(document.errorText), document.errorLine + 1);
    }
    // The doctype may be null, which strcmp() must not be given, so that test comes first.
    if (!document.doctype || std::strcmp(document.doctype, "Meridix_Project_File") != 0) {
        endStage(progress);
        throw SolutionLoadError(path, QStringLiteral(" not a solution file"));
    }
    auto *root = dynamic_cast<ProjectElement *>(document.root);
    // Only a solution can stand at the top of the tree.
    if (!root || !root->isSolution()) {
        endStage(progress);
        throw SolutionLoadError(path, QStringLiteral(" is a malformed solution file (bad XML)"));
    }

    // A failure from here on discards the partly read tree with the document; destroying its
    // nodes drops them from the lists of nodes to expand and populate.
    m_loadingStack.append(identity);
    // Runs parallel to m_loadingStack: identities are compared, names are shown in messages. Both
    // must be pushed and popped together, or the index found in one no longer fits the other.
    m_loadingNames.append(absolute);
    runLoadCommands(root, fileName, QFileInfo(absolute).absolutePath(), progress);
    const QString templates = expandGlobal(root->attributeText("templates_file"));
    if (!templates.isEmpty())
        setCurrentTemplatesFiles(templates);
    // The directory of this file, not that of the importing one, is the base for relative imports
    // inside it.
    readSolutionElements(QFileInfo(absolute).absolutePath(), root, fileNotFoundHandler, progress);
    root->setFilePath(Path(absolute));
    root->setFileTime(QFileInfo(absolute).lastModified());
    m_loadingStack.removeLast();
    m_loadingNames.removeLast();
    // Entered only after the file has been read completely. A file still being read is therefore
    // met on the loading stack and reported as a cycle, not passed over as a duplicate.
    m_loadedFiles.insert(identity);

    // The version is brought to "2" in the tree, and the modified marks and the change log are
    // cleared afterwards so that this step does not look like a user's edit.
    if (root->property(versionKey) != QLatin1String("2")) {
        root->setProperty(versionKey, QStringLiteral("2"));
        clearModified(root, true);
        clearPropertyChangeLog();
    }
    // Deletes the import elements that were replaced by the solutions they named.
    m_importElements.clear();

    // Set only after the whole tree is read, so the load commands of this solution ran without
    // these variables. Imported solutions have added theirs by now, and for the same name the
    // value of the enclosing solution replaces them.
    setEnvironmentEntries(collectListValues(QString(), root, generalProperty(EnvironmentVariables),
                                            commonConfiguration, true, false, false),
                          m_buildEnvironment);

    endStage(progress);
    // Takes the tree away from the document, which would otherwise discard it on return.
    document.root = nullptr;
    return root;
}

// Used instead of a second load when the file is in m_loadedFiles. The import element itself stays
// in the tree, with its attribute texts restored and without children, and is returned as the
// result of the read.
ProjectElement *ProjectSystem::duplicateImport(ProjectElement *element, const QString &path,
                                               ProjectLoadProgressInterface *progress)
{
    // The element stays as it was written, so that saving keeps it.
    for (const XMLAttribute &attribute : element->attributes()) {
        const QString name = QString::fromLatin1(attribute.name);
        element->setProperty(name, element->writtenText(name, valueText(attribute)));
    }
    element->deleteChildren();
    element->setModified(false);
    if (progress)
        progress->message(path + QStringLiteral(" is imported already; it is read once"));
    return element;
}

// Reads an element and its subtree depth first. The returned node can differ from the one passed
// in, since an import is replaced by the root of the file it names; callers must go on with the
// result.
ProjectElement *ProjectSystem::readSolutionElements(const QString &directory, ProjectElement *element,
                                                    ProjectFileNotFoundErrorHandler *fileNotFoundHandler,
                                                    ProjectLoadProgressInterface *progress)
{
    if (!element)
        return nullptr;
    if (hasTag(*element, "import")) {
        const QString macros = expandGlobal(element->attributeText("macros"));
        // The text before expansion is kept and set on the loaded root below, so macros in the
        // file name survive instead of being frozen to their present values.
        const QString written = element->writtenText(fileNameKey, element->attributeText("file_name"));
        const QString fileName = expandGlobal(element->attributeText("file_name"));
        const QString path = pathToLoad(directory, fileName);
        // An import with no file name bypasses this check. pathToLoad() then yields the directory
        // itself, which loadSolutionFile() refuses as not accessible.
        if (!fileName.isEmpty() && m_loadedFiles.contains(identityOf(absolutePath(path))))
            return duplicateImport(element, absolutePath(path), progress);

        ProjectElement *loaded = loadSolutionFile(directory, fileName, fileNotFoundHandler, progress,
                                                  macros.isEmpty() ? QString() : macros);
        loaded->setProperty(fileNameKey, written);
        loaded->setImported(true);
        // Only an exact "No" locks the imported solution; a missing attribute leaves it
        // modifiable.
        loaded->setModifiable(element->attributeText("can_modify_solution") != QLatin1String("No"));
        QMap<QString, QString> kept;
        // The file name and the modify permission are already carried by the loaded root, so just
        // the remaining attributes are saved, in their written form.
        for (const XMLAttribute &attribute : element->attributes()) {
            const QString name = QString::fromLatin1(attribute.name);
            if (name != fileNameKey && name != canModifyKey)
                kept.insert(name, element->writtenText(name, valueText(attribute)));
        }
        loaded->setImportAttributes(kept);
        if (XMLNode *parent = element->parent) {
            // The loaded root takes the place of the import element, whose links into the tree are
            // then cut. m_importElements owns the element from here and deletes it later.
            parent->replaceChild(element, loaded);
            element->parent = nullptr;
            element->nextSibling = nullptr;
            m_importElements.push_back(std::unique_ptr<XMLElement>(element));
        }
        loaded->setModified(false);
        return loaded;
    }

    // Counts the ancestors: a root has 0, its children 1. An element with 1000 ancestors is
    // refused before its children are visited.
    int depth = 0;
    for (const ProjectElement *at = element->parentElement(); at; at = at->parentElement())
        ++depth;
    if (depth >= maximumNesting) {
        endStage(progress);
        throw SolutionLoadError(m_loadingNames.isEmpty() ? directory : m_loadingNames.last(),
                                QStringLiteral(" is nested too deeply"));
    }

    // Attributes become properties before the children are read, so a configuration has its
    // properties by the time its parent enters it.
    for (const XMLAttribute &attribute : element->attributes())
        element->setProperty(QString::fromLatin1(attribute.name), valueText(attribute));
    element->settleWrittenTexts();
    // An element with both attributes is queued as a templated project only.
    if (element->hasAttribute("template_name"))
        m_pendingTemplatedProjects.append(element);
    else if (element->hasAttribute("path"))
        m_pendingDynamicFolders.append(element);

    // Comments and text between elements carry nothing; the tree keeps elements only.
    int count = 0;
    for (XMLNode *child = element->firstChild; child;) {
        // Fetched before the child may be deleted, as its own link is gone afterwards.
        XMLNode *next = child->nextSibling;
        if (dynamic_cast<ProjectElement *>(child)) {
            ++count;
        } else {
            element->removeChild(child);
            child->nextSibling = nullptr;
            delete child;
        }
        child = next;
    }
    int number = 0;
    // The first pass left nothing but ProjectElement nodes, which makes the static_cast valid. The
    // next sibling is again taken early, because reading an import unlinks the child.
    for (XMLNode *child = element->firstChild; child;) {
        XMLNode *next = child->nextSibling;
        ProjectElement *node = readSolutionElements(directory, static_cast<ProjectElement *>(child),
                                                    fileNotFoundHandler, progress);
        ++number;
        if (node->isConfiguration())
            element->enterConfiguration(node);
        if (progress && progress->depth() == 1)
            progress->setProgress(number, count);
        child = next;
    }
    // Filling in the properties is not an edit, so the mark is reset last.
    element->setModified(false);
    return element;
}

// Adds a file to a solution that is already open. A solution that is already held is returned
// instead of being read again; otherwise the new root is appended and the projects are mapped
// anew.
ProjectElement *ProjectSystem::importSolutionFile(ProjectElement *solution, const QString &fileName,
                                                  ProjectFileNotFoundErrorHandler *fileNotFoundHandler,
                                                  ProjectLoadProgressInterface *progress)
{
    if (!solution)
        return nullptr;
    // The files that enclose the solution, outermost first: importing one of them is a cycle.
    m_loadingStack.clear();
    // A load that ended in an exception leaves its entries behind, so both lists start empty and
    // are rebuilt from the tree.
    m_loadingNames.clear();
    for (ProjectElement *at = solution; at; at = at->parentElement()) {
        if (!at->isSolution())
            continue;
        const QString absolute = absolutePath(path(at, commonConfiguration).toString());
        m_loadingStack.prepend(identityOf(absolute));
        m_loadingNames.prepend(absolute);
    }
    const QString directory = path(solution, commonConfiguration).dirPath(true);

    // A name containing a dollar sign is expanded for loading but recorded as written. The search
    // among the children below compares the recorded form.
    const bool macros = fileName.contains(QLatin1Char('$'));
    // A relative name is taken from the solution's directory, as an import element's is.
    const QString name = macros ? PropertyClassList::expandAllMacros(fileName)
                                : relativeOrAbsoluteFilePath(directory, pathToLoad(directory, fileName));
    const QString recorded = macros ? fileName : name;
    for (ProjectElement *child = solution->firstChildElement(); child; child = child->nextSiblingElement()) {
        if (child->isSolution() && child->hasProperty(fileNameKey) && child->property(fileNameKey) == recorded)
            return child;
    }
    // A file the open solution holds already is not read again.
    ProjectElementList solutions;
    collectSolutions(this->solution(), solutions);
    m_loadedFiles.clear();
    const QString identity = identityOf(absolutePath(pathToLoad(directory, name)));
    for (ProjectElement *root : std::as_const(solutions)) {
        const QString held = root->path().isEmpty() ? QString() : identityOf(root->path().toString());
        // Enclosing solutions are left out of m_loadedFiles on purpose. Importing one of them has
        // to reach the cycle check and fail there, rather than return the enclosing solution as
        // already held.
        if (held.isEmpty() || m_loadingStack.contains(held))
            continue;
        if (held == identity)
            return root;
        m_loadedFiles.insert(held);
    }

    ProjectElement *root = loadSolutionFile(directory, name, fileNotFoundHandler, progress, QString());
    root->setProperty(fileNameKey, recorded);
    root->setImported(true);
    root->setModifiable(true);
    root->setModified(false);
    // Attached only after the load has succeeded, so an exception leaves the open tree without a
    // partial import.
    appendChild(solution, root);
    mapProjects(nullptr);
    return root;
}
