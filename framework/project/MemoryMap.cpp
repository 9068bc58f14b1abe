#include "project/MemoryMap.h"

#include "base/TraceLog.h"
#include "project/MemoryMapElement.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

MemoryMap::MemoryMap() = default;

MemoryMap::~MemoryMap() = default;

XMLElement *MemoryMap::createElement(char *tagName)
{
    return new MemoryMapElement(tagName, readOnly);
}

void MemoryMap::warning(const QString &message)
{
    if (traceMask & 0x2)
        traceLog("warning", TraceLineEnd, "%s", message.toUtf8().constData());
}

MemoryMapElement *MemoryMap::rootElement() const
{
    return dynamic_cast<MemoryMapElement *>(root);
}

void MemoryMap::setRoot(XMLElement *element)
{
    if (root != element)
        delete root;
    root = element;
}

MemoryMapElement *MemoryMap::loadFile(const QString &name)
{
    QString path = PropertyClassList::expandAllMacros(name);
    if (QFileInfo(path).isRelative() && !fileName.isEmpty())
        path = QFileInfo(fileName).absoluteDir().filePath(path);

    XMLElement *const savedRoot = root;
    const bool savedReadOnly = readOnly;
    root = nullptr;
    const QFileInfo info(path);
    if (!info.isWritable())
        readOnly = true;

    const bool loaded = preprocess ? loadPreprocessedXml(this, path, macroDefinitions, true)
                                   : readFile(path.toLocal8Bit().constData());
    MemoryMapElement *result = nullptr;
    if (loaded) {
        result = dynamic_cast<MemoryMapElement *>(root);
        if (result)
            result->lastModified = info.lastModified();
    }
    if (!result)
        delete root; // a partial tree of a failed read, or a root of another kind
    root = savedRoot;
    readOnly = savedReadOnly;
    return result;
}

bool MemoryMap::load(const QString &name, const QString &definitions, bool preprocessFile)
{
    preprocess = preprocessFile;
    macroDefinitions = definitions;
    MemoryMapElement *element = loadFile(name);
    setRoot(element);
    if (!element)
        return false;
    documentTypeName = doctype ? QString::fromUtf8(doctype) : QString();
    fileName = name;
    processImports();
    placeElement(rootElement(), nullptr);
    return true;
}

bool MemoryMap::loadText(const QString &text)
{
    setRoot(nullptr);
    // A text that breaks off is a failure even when the part before it made a root.
    if (!parse(text.toUtf8().constData()) || !root) {
        setRoot(nullptr);
        return false;
    }
    fileName.clear();
    processImports();
    placeElement(rootElement(), nullptr);
    return true;
}

void MemoryMap::processImports()
{
    if (!root)
        return;
    XMLNode *node = root->firstChild;
    while (auto *child = dynamic_cast<MemoryMapElement *>(node)) {
        node = child->nextSibling;
        if (std::strcmp(child->tagName(), "Import") != 0)
            continue;
        const char *name = child->attribute("filename");
        MemoryMapElement *imported = loadFile(QString::fromUtf8(name ? name : ""));
        if (!imported)
            continue;
        root->replaceChild(child, imported);
        child->nextSibling = nullptr;
        child->parent = nullptr;
        imported->importElement.reset(child);
    }
}

void MemoryMap::placeElement(MemoryMapElement *element, MemoryMapElement *context)
{
    // Start and size are laid out by the project model's placement code; loading only fixes
    // where the pass begins.
    (void)element;
    (void)context;
}
