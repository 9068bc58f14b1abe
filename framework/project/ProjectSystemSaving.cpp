// New solutions and the writing of solution and project files.
#include "project/ProjectSystem.h"

#include "base/FileSystem.h"
#include "base/ProductIdentity.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"

#include <QFileInfo>

#include <cstring>
#include <vector>

namespace {

using ProjectKeys::nameKey;
using ProjectKeys::fileNameKey;
using ProjectKeys::pathKey;
using ProjectKeys::versionKey;
using ProjectKeys::canModifyKey;
const QString targetKey = QStringLiteral("target");

// Callers pass temporary byte arrays that are gone after the statement, so the XML tree needs a
// copy of its own.
char *ownedText(const QByteArray &text)
{
    return duplicateString(text.constData(), size_t(text.size()));
}

// Names are written as Latin-1 and values as UTF-8, the same pair of encodings that
// attributesExpanding uses when a file is read.
void addAttribute(XMLElement *element, const QString &name, const QString &value)
{
    element->setAttribute(ownedText(name.toLatin1()), ownedText(value.toUtf8()));
}

// The properties in ascending order of name, each as the file wrote it while unchanged.
void addProperties(XMLElement *element, const ProjectElement *node)
{
    const QMap<QString, QString> &properties = node->properties();
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        addAttribute(element, it.key(), node->textToSave(it.key()));
}

// A kind without a tag of its own keeps the tag name the element already carries.
QString tagOf(const ProjectElement *node)
{
    const QString tag = ProjectElement::kindTag(node->kind());
    return tag.isEmpty() ? QString::fromUtf8(node->tagName()) : tag;
}

} // namespace

// The name "demo" in "/work" gives "/work/demo.qoProject".
QString ProjectSystem::newSolutionPath(const QString &name, const QString &directory)
{
    return directory + QLatin1Char('/') + name + QStringLiteral(".qoProject");
}

// Returns null when the file exists and may not be overwritten. That test comes before the open
// solution is closed, so a refusal leaves it open. The solution file itself is not written here,
// only its directory is made.
ProjectElement *ProjectSystem::newSolution(const QString &name, const QString &directory, bool overwrite)
{
    const QString path = newSolutionPath(name, directory);
    const QFileInfo existing(path);
    if (existing.exists() && !overwrite)
        return nullptr;
    if (hasSolution())
        closeSolution();
    auto root = std::make_unique<ProjectElement>(QStringLiteral("solution"));
    root->setName(name);
    root->setProperty(versionKey, QStringLiteral("2"));
    root->setFilePath(Path(path));
    // Taking over the old file's time keeps a later comparison with the disk from seeing that file
    // as an outside change.
    if (existing.exists())
        root->setFileTime(existing.lastModified());
    makeDirectoryPath(QFileInfo(path).absolutePath());
    // The pointer is taken before the move, which leaves root empty.
    ProjectElement *node = root.get();
    setSolution(std::move(root));
    return node;
}

// Builds an XML tree beside the element tree and returns its top, or null for a null element. A
// node takes one of three forms: an imported solution becomes a bare import reference, a folder
// with a path keeps only its configurations, and the rest are written with their children. The
// last form also removes some properties from the live nodes, so the call can change the tree it
// reads.
XMLElement *ProjectSystem::elementToXml(XMLDocument &document, ProjectElement *element)
{
    if (!element)
        return nullptr;
    // Depth first with an explicit stack, so that a deep tree cannot exhaust the call stack.
    struct Pending
    {
        ProjectElement *node;
        XMLElement *parent;
    };
    XMLElement *top = nullptr;
    std::vector<Pending> pending{{element, nullptr}};
    while (!pending.empty()) {
        // Copied, not referenced, because pop_back destroys the stack entry.
        const Pending item = pending.back();
        pending.pop_back();
        ProjectElement *node = item.node;
        XMLElement *converted = nullptr;
        std::vector<ProjectElement *> children;
        // The content of an imported solution belongs in its own file, so its children are not
        // visited. This is why saveProjectFile clears the imported flag of the element it writes.
        if (node->isSolution() && node->isImported()) {
            converted = document.createElement(ownedText("import"));
            QMap<QString, QString> attributes = node->importAttributes();
            attributes.insert(fileNameKey, node->textToSave(fileNameKey));
            if (!node->isModifiable())
                attributes.insert(canModifyKey, QStringLiteral("No"));
            for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
                addAttribute(converted, it.key(), it.value());
        } else if (node->isFolder() && node->hasProperty(pathKey)) {
            // What a dynamic folder found on disk is found again at the next open.
            converted = document.createElement(ownedText("folder"));
            addProperties(converted, node);
            for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
                // Configurations are settings and cannot be found again on disk, so they must be
                // written.
                if (child->isConfiguration())
                    children.push_back(child);
            }
        } else {
            if (node->hasProperty(nameKey) && node->property(nameKey).isEmpty())
                node->removeProperty(nameKey);
            if (node->isFolder() && node->hasProperty(fileNameKey))
                node->removeProperty(fileNameKey);
            converted = document.createElement(ownedText(tagOf(node).toUtf8()));
            addProperties(converted, node);
            for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement())
                children.push_back(child);
        }
        if (item.parent)
            item.parent->appendChild(converted);
        else
            top = converted;
        // Nodes are appended to their parent when popped, so children are pushed backwards. A, B,
        // C go on as C, B, A; A comes off first and its whole subtree is finished before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({*it, converted});
    }
    return top;
}

// Writes the element as the root of its own file. An imported element is turned into a plain one
// while the XML is built, then gets its flags and file name back before the disk is touched, so a
// failed write leaves them in place. On failure m_saveErrorText holds the reason and no signal is
// sent.
bool ProjectSystem::saveProjectFile(ProjectElement *element)
{
    if (!element)
        return false;
    m_saveErrorText.clear();
    const bool imported = element->isImported();
    const bool modifiable = element->isModifiable();
    const QString fileName = element->property(fileNameKey);
    const bool hadFileName = element->hasProperty(fileNameKey);
    // The file name describes the import, not the content, and would otherwise appear as an
    // attribute in the element's own file.
    if (imported) {
        element->removeProperty(fileNameKey);
        element->setImported(false);
        element->setModifiable(true);
    }
    // A target already present is kept; a missing one is added to the live element and stays there
    // after the save.
    if (!element->hasProperty(targetKey))
        element->setProperty(targetKey, QString::number(productTargetNumber()));

    XMLDocument document(false);
    document.doctype = ownedText("Meridix_Project_File");
    document.root = elementToXml(document, element);

    if (imported) {
        element->setImported(true);
        // The read-only state comes from the solution that imports the file; writing the
        // project's own file must not lose it.
        element->setModifiable(modifiable);
        // Restoring without this test would leave an empty file name on an element that had none.
        if (hadFileName)
            element->setProperty(fileNameKey, fileName);
        element->setModified(false);
    }

    const Path target = element->path();
    if (target.isEmpty() || !document.writeFile(target.toString(), 2, 75)) {
        m_saveErrorText =
            target.isEmpty() ? QStringLiteral("no file to write") : QString::fromLocal8Bit(document.errorText);
        return false;
    }
    // The time is read after the write, so that projectFilesChangedOnDisk does not take this save
    // for an outside change.
    target.refresh();
    element->setFileTime(target.lastModified());
    clearModified(element, false);
    emit fileSaved(target);
    return true;
}

// The element points at the new path only during the save; the previous path is put back whether
// or not the write succeeds.
bool ProjectSystem::saveProjectFileAs(ProjectElement *element, const QString &path)
{
    if (!element)
        return false;
    const Path previous = element->path();
    element->setFilePath(Path(path));
    const bool saved = saveProjectFile(element);
    element->setFilePath(previous);
    return saved;
}

// Any difference in time counts, so a file replaced by an older copy is reported too. Roots
// without a path and files that no longer exist are passed over.
bool ProjectSystem::projectFilesChangedOnDisk()
{
    for (ProjectElement *root : std::as_const(m_solutionMap)) {
        const Path file = root->path();
        if (file.isEmpty() || !file.exists())
            continue;
        if (file.lastModified() != root->fileTime())
            return true;
    }
    return false;
}
