/*
 * Loads an XML memory map, puts the trees of imported files in place of the Import elements that
 * name them, computes numeric starts and sizes, and offers searching, building, copying and
 * saving. Both load() and loadText() end in finishLoading(), which resolves the imports before the
 * addresses so that imported elements are computed too. The map owns one tree through root, and
 * fileName is the point from which relative import names are resolved. The tree walks use explicit
 * stacks instead of recursion.
 */
#include "project/MemoryMap.h"

#include "base/TraceLog.h"
#include "project/MemoryMapElement.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Gives null for a null node, for one without children and for one whose first child is of another
// type, so the callers' loops need no test of their own.
MemoryMapElement *firstElementChild(const XMLNode *node)
{
    return node ? dynamic_cast<MemoryMapElement *>(node->firstChild) : nullptr;
}

// The children walk of the searches: in order, ending at the first child that is not a
// memory-map element.
MemoryMapElement *nextElementSibling(const XMLNode *node)
{
    return dynamic_cast<MemoryMapElement *>(node->nextSibling);
}

// Stacks the element's children so that they come off in document order.
void pushChildren(std::vector<MemoryMapElement *> &pending, const MemoryMapElement *element)
{
    const size_t first = pending.size();
    for (MemoryMapElement *child = firstElementChild(element); child; child = nextElementSibling(child))
        pending.push_back(child);
    // Only the part just added is reversed. Children A, B, C are stacked as C, B, A, so A comes
    // off first, while entries stacked earlier stay below them in their order.
    std::reverse(pending.begin() + std::ptrdiff_t(first), pending.end());
}

// Only the letters A to Z are folded, independent of the locale; the bytes of other UTF-8
// characters have to match exactly even when case is ignored.
bool equalBytes(const char *a, const char *b, bool caseSensitive)
{
    if (caseSensitive)
        return std::strcmp(a, b) == 0;
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

// The byte array ends with this function, so the caller gets a separate copy of its bytes.
char *utf8Copy(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return duplicateString(bytes.constData(), size_t(bytes.size()));
}

QString describeElement(const MemoryMapElement *element)
{
    const QString name = element->name();
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(element->tagName()),
                                       name.isNull() ? QStringLiteral("(unnamed)") : QLatin1Char('"') + name + QLatin1Char('"'));
}

} // namespace

MemoryMap::MemoryMap() = default;

MemoryMap::~MemoryMap() = default;

// The element takes the map's readOnly flag as it is at this moment, which loadFile() raises while
// it reads a file that cannot be written. addElement() casts the result without a check, so this
// has to return a MemoryMapElement.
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

// Deletes the previous tree, which invalidates pointers to its elements; passing the current root
// again changes nothing.
void MemoryMap::setRoot(XMLElement *element)
{
    if (root != element)
        delete root;
    root = element;
}

// Macros are expanded first, since they decide whether the name is relative. With fileName
// "/p/maps/main.xml", "parts/ram.xml" becomes "/p/maps/parts/ram.xml"; without a file name it
// stays relative.
QString MemoryMap::resolveFileName(const QString &name) const
{
    QString path = PropertyClassList::expandAllMacros(name);
    if (QFileInfo(path).isRelative() && !fileName.isEmpty())
        path = QFileInfo(PropertyClassList::expandAllMacros(fileName)).absoluteDir().filePath(path);
    return path;
}

MemoryMapElement *MemoryMap::loadFile(const QString &name)
{
    const QString path = resolveFileName(name);

    // Reading builds its tree in root, so the current tree and flag are set aside and put back
    // however the read ends. That lets processImports() load a part while the main tree stays in
    // place. The caller receives the new tree and has to attach or delete it.
    XMLElement *const savedRoot = root;
    const bool savedReadOnly = readOnly;
    root = nullptr;
    const QFileInfo info(path);
    // The flag is only raised here, so a part loaded into a map that is already read-only stays
    // read-only even when its own file is writable.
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
    addressErrors.clear();
    // The main file's own name is not relative to a file read before.
    const QString previousName = fileName;
    fileName.clear();
    MemoryMapElement *element = loadFile(name);
    // This also runs with a null element: a failed load drops the old tree, although the old file
    // name is restored.
    setRoot(element);
    if (!element) {
        fileName = previousName;
        return false;
    }
    docTypeName = doctype ? QString::fromUtf8(doctype) : QString();
    // Has to be set before finishLoading(), because import names are resolved against it.
    fileName = name;
    return finishLoading();
}

bool MemoryMap::loadText(const QString &text)
{
    setRoot(nullptr);
    addressErrors.clear();
    // A text that breaks off is a failure even when the part before it made a root.
    if (!parse(text.toUtf8().constData()) || !root) {
        setRoot(nullptr);
        return false;
    }
    // A text has no directory, so relative import names stay relative, and isUpToDate() answers
    // false for such a map.
    fileName.clear();
    return finishLoading();
}

// An address fault discards the whole tree, while addressErrors keeps the reasons for the caller.
// An import that cannot be loaded does not make the load fail.
bool MemoryMap::finishLoading()
{
    processImports();
    if (!computeAddresses(rootElement(), 0)) {
        setRoot(nullptr);
        return false;
    }
    return true;
}

void MemoryMap::processImports()
{
    if (!root)
        return;
    // Only direct children of the main root are considered. An Import element inside an imported
    // file stays an ordinary element.
    XMLNode *node = root->firstChild;
    while (auto *child = dynamic_cast<MemoryMapElement *>(node)) {
        // Taken before the replacement, which clears the child's link to its sibling.
        node = child->nextSibling;
        if (std::strcmp(child->tagName(), "Import") != 0)
            continue;
        const char *name = child->attribute("filename");
        MemoryMapElement *imported = loadFile(QString::fromUtf8(name ? name : ""));
        // The Import element stays in the tree, and the next one is tried.
        if (!imported)
            continue;
        root->replaceChild(child, imported);
        // The Import element has left the tree, so its links into it are cleared. The imported
        // part owns it from here on, which lets save() put it back and isUpToDate() find the file
        // name.
        child->nextSibling = nullptr;
        child->parent = nullptr;
        imported->importElement.reset(child);
    }
}

// Handles each parent before its children, since it supplies the base for their starts. Faults do
// not stop the walk: all of them go to addressErrors, and the first one also to errorText.
bool MemoryMap::computeAddresses(MemoryMapElement *top, uint32_t topBase)
{
    if (!top)
        return true;
    struct Frame
    {
        MemoryMapElement *element;
        uint32_t base;
        QString file;
    };
    const QString mainFile = fileName.isEmpty() ? QStringLiteral("(text)") : fileName;
    std::vector<Frame> pending{{top, topBase, mainFile}};
    QStringList errors;
    while (!pending.empty()) {
        Frame frame = std::move(pending.back());
        pending.pop_back();
        MemoryMapElement *element = frame.element;
        // The root of an imported part changes the file named in messages, and its descendants
        // inherit that through their frames, so a line number is reported with the file it belongs
        // to.
        if (element->importElement)
            frame.file = resolveFileName(element->importElement->attributeText("filename"));
        auto fault = [&](const QString &what) {
            errors << QStringLiteral("%1:%2: %3: %4").arg(frame.file).arg(element->line + 1).arg(describeElement(element), what);
        };

        // Segments, sections and register groups with a start replace this base; elements of other
        // kinds, and those without a start, hand their own base on to their children.
        uint32_t childBase = frame.base;
        const MemoryMapElement::Kind kind = element->kind();
        if (element->hasAttribute("start")) {
            QString reason;
            switch (kind) {
            case MemoryMapElement::MemorySegment:
            case MemoryMapElement::RegisterGroup:
                if (!element->computeStart(frame.base, &reason))
                    fault(QStringLiteral("start ") + reason);
                childBase = element->start();
                break;
            case MemoryMapElement::ProgramSection:
                // A section's start may be a linker-script expression, which the script
                // generator writes as it is; only a numeric one gives a computed start. A
                // malformed number is no expression of either kind.
                if (!element->computeStart(frame.base, &reason)
                    && MemoryMapElement::hasMalformedNumber(element->startText(), &reason))
                    fault(QStringLiteral("start ") + reason);
                childBase = element->start();
                break;
            case MemoryMapElement::Register:
                // "@symbol" names a program symbol that the debugger looks up.
                if (element->startText().startsWith(u'@'))
                    element->setStart(0);
                else if (!element->computeStart(frame.base, &reason))
                    fault(QStringLiteral("start ") + reason);
                break;
            // These starts are computed from base 0, so the address of the enclosing register does
            // not enter into them.
            case MemoryMapElement::BitField:
            case MemoryMapElement::Enum:
                if (!element->computeStart(0, &reason))
                    fault(QStringLiteral("start ") + reason);
                break;
            default:
                break;
            }
        }
        if (element->hasAttribute("size")) {
            const QString text = element->sizeText();
            QString reason;
            switch (kind) {
            case MemoryMapElement::MemorySegment:
            case MemoryMapElement::ProgramSection:
            case MemoryMapElement::RegisterGroup:
                // A blank size is passed over for these three kinds and leaves the stored size as
                // it was.
                if (!text.trimmed().isEmpty()) {
                    uint32_t value = 0;
                    if (MemoryMapElement::evaluate32(text, &value, &reason))
                        element->setSize(value);
                    else if (kind != MemoryMapElement::ProgramSection // as for its start
                             || MemoryMapElement::hasMalformedNumber(text, &reason))
                        fault(QStringLiteral("size ") + reason);
                }
                break;
            case MemoryMapElement::Register:
            case MemoryMapElement::BitField:
            case MemoryMapElement::Enum: {
                uint64_t value = 0;
                if (!MemoryMapElement::readLiteral(text, &value, &reason))
                    fault(QStringLiteral("size ") + reason);
                else if (value > 0xffffffffu && value < 0xffffffff80000000u)
                    fault(QStringLiteral("size \"%1\" does not fit in 32 bits").arg(text));
                element->setSize(uint32_t(value));
                break;
            }
            default:
                break;
            }
        }
        // Children in document order: push them reversed.
        std::vector<MemoryMapElement *> children;
        for (XMLNode *child = element->firstChild; child; child = child->nextSibling) {
            if (auto *mapChild = dynamic_cast<MemoryMapElement *>(child))
                children.push_back(mapChild);
        }
        // Uses frame.file after the import test above, so that children of an imported part carry
        // its file.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({*it, childBase, frame.file});
    }
    addressErrors = errors;
    if (errors.isEmpty())
        return true;
    std::snprintf(errorText, sizeof errorText, "%s", errors.first().toUtf8().constData());
    return false;
}

MemoryMapElement *MemoryMap::addElement(MemoryMapElement *parent, const QString &tag, const QString &start,
                                        const QString &size, const QString &access, const QString &name,
                                        const QString &description)
{
    auto *element = static_cast<MemoryMapElement *>(createElement(utf8Copy(tag)));
    const std::pair<const char *, const QString *> attributes[] = {
        {"name", &name}, {"start", &start}, {"size", &size}, {"access", &access}, {"description", &description},
    };
    for (const auto &[attributeName, value] : attributes) {
        // A null string leaves the attribute out, while an empty one that is not null writes an
        // empty attribute. The register group and bit field helpers rely on this when they pass no
        // access.
        if (!value->isNull())
            element->setAttribute(duplicateString(attributeName, std::strlen(attributeName)), utf8Copy(*value));
    }
    // Without a parent the new element is attached to nothing and the caller has to keep track of
    // it. Addresses are not computed again here.
    if (parent)
        parent->appendChild(element);
    return element;
}

MemoryMapElement *MemoryMap::addRegisterGroup(MemoryMapElement *parent, const QString &start, const QString &size,
                                              const QString &name, const QString &description)
{
    return addElement(parent, QStringLiteral("RegisterGroup"), start, size, QString(), name, description);
}

MemoryMapElement *MemoryMap::addRegister(MemoryMapElement *parent, const QString &start, const QString &size,
                                         const QString &access, const QString &name, const QString &description)
{
    return addElement(parent, QStringLiteral("Register"), start, size, access, name, description);
}

MemoryMapElement *MemoryMap::addBitField(MemoryMapElement *parent, const QString &start, const QString &size,
                                         const QString &name, const QString &description)
{
    return addElement(parent, QStringLiteral("BitField"), start, size, QString(), name, description);
}

// Searches depth first in document order, starting with the top element itself. Without an
// attribute name or a value, the first element of the kind is the answer.
MemoryMapElement *MemoryMap::findElement(MemoryMapElement *top, MemoryMapElement::Kind kind,
                                         const char *attributeName, const char *value, bool caseSensitive)
{
    std::vector<MemoryMapElement *> pending;
    if (top)
        pending.push_back(top);
    while (!pending.empty()) {
        MemoryMapElement *element = pending.back();
        pending.pop_back();
        if (element->kind() == kind) {
            if (!attributeName || !value)
                return element;
            const char *text = element->attribute(attributeName);
            if (text && equalBytes(text, value, caseSensitive))
                return element;
        }
        pushChildren(pending, element);
    }
    return nullptr;
}

MemoryMapElement *MemoryMap::findElementByName(MemoryMapElement *element, const QString &name,
                                               MemoryMapElement::Kind kind)
{
    // Keeps the UTF-8 bytes alive during the search. An empty name still gives a non-null pointer,
    // so it matches only an element whose name attribute is empty.
    const QByteArray bytes = name.toUtf8();
    return findElement(element, kind, "name", bytes.constData(), true);
}

MemoryMapElement *MemoryMap::findSegment(const QString &name) const
{
    MemoryMapElement *top = rootElement();
    return top ? findElementByName(top, name, MemoryMapElement::MemorySegment) : nullptr;
}

void MemoryMap::collectElements(MemoryMapElement *top, MemoryMapElement::Kind kind, bool atFront,
                                MemoryMapElementList &list)
{
    std::vector<MemoryMapElement *> pending;
    if (top)
        pending.push_back(top);
    while (!pending.empty()) {
        MemoryMapElement *element = pending.back();
        pending.pop_back();
        if (element->kind() == kind) {
            if (atFront)
                list.prepend(element);
            else
                list.append(element);
            // The subtree of a match is not entered, so an element of the same kind nested inside
            // another is not listed.
            continue;
        }
        pushChildren(pending, element);
    }
}

MemoryMapElementList MemoryMap::segments(bool atFront) const
{
    MemoryMapElementList list;
    collectElements(rootElement(), MemoryMapElement::MemorySegment, atFront, list);
    return list;
}

// The flag has the opposite sense of atFront: with inOrder false the sections are prepended, and
// .text followed by .data is listed as .data, .text. A section passed as the element gives a list
// of just itself.
MemoryMapElementList MemoryMap::sectionsOf(MemoryMapElement *element, bool inOrder)
{
    MemoryMapElementList list;
    collectElements(element, MemoryMapElement::ProgramSection, !inOrder, list);
    return list;
}

MemoryMapElementList MemoryMap::allElements() const
{
    MemoryMapElementList list;
    std::vector<MemoryMapElement *> pending;
    if (MemoryMapElement *top = rootElement())
        pending.push_back(top);
    while (!pending.empty()) {
        MemoryMapElement *element = pending.back();
        pending.pop_back();
        list.append(element);
        pushChildren(pending, element);
    }
    return list;
}

bool MemoryMap::isReadOnly() const
{
    return isReadOnlyElement(rootElement());
}

// A null element counts as writable, so a map without a tree is not read-only.
bool MemoryMap::isReadOnlyElement(const MemoryMapElement *element)
{
    return element && element->readOnly;
}

// Children that are not memory-map elements are left out. The order in which pairs come off the
// stack does not matter, since each copy receives its children in source order. The copy has no
// parent and belongs to the caller.
MemoryMapElement *MemoryMap::cloneElement(const MemoryMapElement *element)
{
    if (!element)
        return nullptr;
    auto *top = new MemoryMapElement(*element);
    std::vector<std::pair<const MemoryMapElement *, MemoryMapElement *>> pending{{element, top}};
    while (!pending.empty()) {
        auto [source, copy] = pending.back();
        pending.pop_back();
        for (const XMLNode *child = source->firstChild; child; child = child->nextSibling) {
            const auto *mapChild = dynamic_cast<const MemoryMapElement *>(child);
            if (!mapChild)
                continue;
            auto *childCopy = new MemoryMapElement(*mapChild);
            copy->appendChild(childCopy);
            pending.emplace_back(mapChild, childCopy);
        }
    }
    return top;
}

bool MemoryMap::isUpToDate() const
{
    const MemoryMapElement *top = rootElement();
    if (!top || fileName.isEmpty())
        return false;
    // Times are compared for equality, so a file replaced by an older one counts as changed too,
    // as does one that has disappeared.
    auto unchanged = [](const QString &path, const QDateTime &time) {
        const QFileInfo info(path);
        return info.exists() && time.isValid() && info.lastModified() == time;
    };
    if (!unchanged(PropertyClassList::expandAllMacros(fileName), top->lastModified))
        return false;
    for (XMLNode *child = top->firstChild; child; child = child->nextSibling) {
        const auto *part = dynamic_cast<const MemoryMapElement *>(child);
        // Only imported parts have a file of their own to check; other children are covered by the
        // main file's time.
        if (!part || !part->importElement)
            continue;
        if (!unchanged(resolveFileName(part->importElement->attributeText("filename")), part->lastModified))
            return false;
    }
    return true;
}

// Exchanges a child of the root with the element it holds in importElement, and makes the new one
// hold the old. A second call on the result undoes the first. The current element has to hold a
// link, because the other one is used without a test.
MemoryMapElement *MemoryMap::swapWithLink(MemoryMapElement *current)
{
    MemoryMapElement *other = current->importElement.release();
    root->replaceChild(current, other);
    current->nextSibling = nullptr;
    current->parent = nullptr;
    other->importElement.reset(current);
    return other;
}

bool MemoryMap::save(const QString &path)
{
    if (!root)
        return false;
    fileName = path;
    // Imported parts go back to the file as the Import elements that named them.
    std::vector<MemoryMapElement *> imports;
    for (XMLNode *node = root->firstChild; node;) {
        auto *part = dynamic_cast<MemoryMapElement *>(node);
        // Moved on before the swap, which clears the sibling link of the part taken out.
        node = node->nextSibling;
        // Remembers the Import elements now in the tree, so that the loop after writing can swap
        // the parts back. The contents of imported parts are not written by this call.
        if (part && part->importElement)
            imports.push_back(swapWithLink(part));
    }
    const QString target = PropertyClassList::expandAllMacros(path);
    const bool written = writeFile(target, 2, lineWidth);
    if (written) {
        // Takes over the time of the file just written, so that isUpToDate() does not report the
        // map's own save as a change.
        if (MemoryMapElement *top = rootElement())
            top->lastModified = QFileInfo(target).lastModified();
    }
    // Runs after a failed write as well, so the tree in memory has its imported parts again in
    // either case.
    for (MemoryMapElement *import : imports)
        swapWithLink(import);
    return written;
}
