/*
 * Rewrites an XML tree by running the directive elements in it: conditions, switches, includes and
 * macro definitions give way to what they yield. The DOM walk expands an element's macros where
 * asked, dispatches on its tag, and walks the children before the handler's finishing step edits
 * the tree and names the next node. One macro table is shared along the way, except below an
 * include with its own macros, and a stack of open files stops circular includes. The framework's
 * own tree goes to XmlPPTreeWalk, while cloneExpanded and combineValueLists need no walk.
 */
#include "preprocessor/XmlPP.h"

#include "base/TraceLog.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "preprocessor/XMLPP2.h"
#include "preprocessor/XmlPPTreeWalk.h"
#include "properties/MacroExpander.h"
#include "properties/PropertyClassList.h"

#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

void traceError(const QString &message)
{
    if (traceMask & 1)
        traceLog("error", TraceLineEnd, "%s", message.toUtf8().constData());
}

void traceWarning(const QString &message)
{
    if (traceMask & 2)
        traceLog("warning", TraceLineEnd, "%s", message.toUtf8().constData());
}

QString expanded(const QString &text, const MacroMap &table)
{
    return MacroExpander(table, nullptr, nullptr).expand(text);
}

// One run of the preprocessor over a DOM tree; the table is shared by the whole run. As the tree
// walk does, it keeps its levels in a list of its own, so a deep document costs no stack.
class DomWalk
{
public:
    // The starting file counts as already open, so an include that leads back to it is caught. A
    // text without a file name has no key to record.
    explicit DomWalk(const QString &fileName)
    {
        if (!fileName.isEmpty())
            m_includeStack.append(includeKey(fileName));
    }

    void walk(QDomNode node, const QString &fileName, MacroMap &table, bool expandAll);

private:
    // A handler that must walk children first asks for it here; `then` finishes its work and
    // answers the node the walk goes on with.
    struct Descent
    {
        QDomNode children;
        QString fileName;
        // The table of the walk, or null for the one a Descent of an include brings.
        MacroMap *shared = nullptr;
        MacroMap own;
        bool expandAll = false;
        std::function<QDomNode()> then;
    };
    // One list of siblings, with node as the cursor. The finishing step in then belongs to the
    // node under the cursor and runs after the level of its children is popped. Since table may
    // point at own, a Level must stay where it is once set up.
    struct Level
    {
        QDomNode node;
        QString fileName;
        MacroMap own;
        MacroMap *table = nullptr;
        bool expandAll = false;
        std::function<QDomNode()> then;
    };

    QDomNode descend(QDomNode children, const QString &fileName, MacroMap *shared, MacroMap own,
                     bool expandAll, std::function<QDomNode()> then);
    QDomNode dispatch(QDomElement element, const QString &fileName, MacroMap &table, bool expandAll);
    QDomNode keep(QDomNode node, const QString &fileName, MacroMap &table, bool expandAll);
    QDomNode remove(QDomNode node);
    // Moves the children of from before the node, then drops the node.
    static void splice(QDomNode node, QDomNode from);
    QDomNode unwrap(QDomNode node, QDomNode chosen, const QString &fileName, MacroMap &table,
                    bool expandAll);
    QDomNode condition(QDomElement element, bool negate, const QString &fileName,
                       MacroMap &table, bool expandAll);
    QDomNode selectCase(QDomElement element, const QString &fileName, MacroMap &table,
                        bool expandAll);
    QDomNode include(QDomElement element, const QString &fileName, MacroMap &table,
                     bool expandAll);
    QDomNode define(QDomElement element, MacroMap &table);
    QDomNode expandDefinition(QDomElement element, MacroMap &table);

    // Keys of the files being walked, outermost first.
    QStringList m_includeStack;
    std::optional<Descent> m_descent;
};

// Only records the request, which walk picks up after the handler returns. The null node is never
// used as a position, because walk checks m_descent before the result.
QDomNode DomWalk::descend(QDomNode children, const QString &fileName, MacroMap *shared,
                          MacroMap own, bool expandAll, std::function<QDomNode()> then)
{
    m_descent = Descent{children, fileName, shared, std::move(own), expandAll, std::move(then)};
    return QDomNode();
}

void DomWalk::walk(QDomNode node, const QString &fileName, MacroMap &table, bool expandAll)
{
    // A deque keeps references to its other elements valid when one is added or removed at the
    // end; the table pointers into own rely on that.
    std::deque<Level> levels;
    // False means that no level was added, because the list is empty or the depth limit is
    // reached; the caller must then run the finishing step itself.
    auto enter = [&](QDomNode first, const QString &name, MacroMap *shared, MacroMap own, bool all) {
        if (first.isNull())
            return false;
        if (levels.size() >= size_t(XmlPPTreeWalk::maximumDepth)) {
            traceError(XmlPPTreeWalk::depthWarning());
            return false;
        }
        Level &level = levels.emplace_back();
        level.node = first;
        level.fileName = name;
        level.own = std::move(own);
        level.table = shared ? shared : &level.own;
        level.expandAll = all;
        return true;
    };

    enter(node, fileName, &table, MacroMap(), expandAll);
    while (!levels.empty()) {
        Level &level = levels.back();
        // These siblings are done. The level below still stands on their parent, and its then
        // supplies the node to go on with. The first level has no parent, so its end finishes the
        // walk.
        if (level.node.isNull()) {
            levels.pop_back();
            if (!levels.empty())
                levels.back().node = levels.back().then();
            continue;
        }
        QDomElement element = level.node.toElement();
        QDomNode next;
        if (element.isNull()) {
            // Text, comments and the document node itself match nothing but keep their children.
            next = keep(level.node, level.fileName, *level.table, level.expandAll);
        } else {
            if (level.expandAll) {
                PropertyClassList::expandMacros(element, *level.table);
            } else if (element.hasAttribute(QStringLiteral("expand_attributes"))) {
                const QStringList names = commaList(element.attribute(QStringLiteral("expand_attributes")));
                // Expansion and this removal come before dispatch because a condition accepts
                // exactly one attribute: an if with OS and expand_attributes="OS" reaches its
                // handler with OS alone.
                element.removeAttribute(QStringLiteral("expand_attributes"));
                for (const QString &name : names)
                    element.setAttribute(name, expanded(element.attribute(name), *level.table));
            }
            next = dispatch(element, level.fileName, *level.table, level.expandAll);
        }
        if (m_descent) {
            Descent descent = std::move(*m_descent);
            m_descent.reset();
            level.then = std::move(descent.then);
            // With nothing to enter, the finishing step runs at once, so each descent is finished
            // exactly once.
            if (!enter(descent.children, descent.fileName, descent.shared, std::move(descent.own),
                       descent.expandAll))
                level.node = level.then();
            continue;
        }
        level.node = next;
    }
}

QDomNode DomWalk::dispatch(QDomElement element, const QString &fileName, MacroMap &table, bool expandAll)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("if"))
        return condition(element, false, fileName, table, expandAll);
    if (tag == QLatin1String("ifnot"))
        return condition(element, true, fileName, table, expandAll);
    if (tag == QLatin1String("ifdef") || tag == QLatin1String("ifndef")) {
        const bool defined = table.contains(element.attribute(QStringLiteral("name")));
        // For an undefined name both sides are false with ifndef, so its body is kept. A macro
        // with an empty value counts as defined here, while if treats it as no match.
        if (defined == (tag == QLatin1String("ifdef")))
            return unwrap(element, element, fileName, table, expandAll);
        return remove(element);
    }
    if (tag == QLatin1String("switch"))
        return selectCase(element, fileName, table, expandAll);
    if (tag == QLatin1String("include"))
        return include(element, fileName, table, expandAll);
    if (tag == QLatin1String("define") || tag == QLatin1String("define_macro"))
        return define(element, table);
    if (tag == QLatin1String("expand_definition"))
        return expandDefinition(element, table);
    return keep(element, fileName, table, expandAll);
}

QDomNode DomWalk::keep(QDomNode node, const QString &fileName, MacroMap &table, bool expandAll)
{
    return descend(node.firstChild(), fileName, &table, MacroMap(), expandAll,
                   [node] { return node.nextSibling(); });
}

QDomNode DomWalk::remove(QDomNode node)
{
    // Read before the removal, after which the node has no siblings.
    const QDomNode next = node.nextSibling();
    node.parentNode().removeChild(node);
    return next;
}

// Replaces node by the children of chosen, which is node itself or the selected branch of a
// switch. The children are walked in place and moved afterwards, and the walk resumes behind node,
// so they are not visited twice.
QDomNode DomWalk::unwrap(QDomNode node, QDomNode chosen, const QString &fileName,
                         MacroMap &table, bool expandAll)
{
    return descend(chosen.firstChild(), fileName, &table, MacroMap(), expandAll, [node, chosen] {
        const QDomNode next = node.nextSibling();
        splice(node, chosen);
        return next;
    });
}

void DomWalk::splice(QDomNode node, QDomNode from)
{
    QDomNode parent = node.parentNode();
    // insertBefore takes the child out of from, so firstChild gives the next one until none is
    // left. This also works when from is node itself.
    for (QDomNode child = from.firstChild(); !child.isNull(); child = from.firstChild())
        parent.insertBefore(child, node);
    parent.removeChild(node);
}

// The attribute's name is the macro and its value lists the accepted values. With OS set to linux,
// an if with OS="win,linux" is replaced by its body and the same ifnot is removed. An empty macro
// matches nothing, so there ifnot keeps its body.
QDomNode DomWalk::condition(QDomElement element, bool negate, const QString &fileName,
                            MacroMap &table, bool expandAll)
{
    const QDomNamedNodeMap attributes = element.attributes();
    if (attributes.count() != 1) {
        traceWarning(QStringLiteral("XmlPP::processConditionals(): one condition required for <if[not]>"));
        return keep(element, fileName, table, expandAll);
    }
    const QDomAttr attribute = attributes.item(0).toAttr();
    const QString value = table[attribute.name()];
    const bool matched = !value.isEmpty() && commaList(attribute.value()).contains(value);
    if (matched != negate)
        return unwrap(element, element, fileName, table, expandAll);
    return remove(element);
}

// The first case whose list holds the value wins. A default may stand before the cases, and the
// last one met counts. An undefined macro reads as empty, which commaList never yields, so it
// falls to the default; without one the whole switch is removed.
QDomNode DomWalk::selectCase(QDomElement element, const QString &fileName, MacroMap &table,
                             bool expandAll)
{
    const QString value = table[element.attribute(QStringLiteral("name"))];
    QDomElement selected;
    QDomElement fallback;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("case")) {
            if (commaList(child.attribute(QStringLiteral("value"))).contains(value)) {
                selected = child;
                break;
            }
        } else if (child.tagName() == QLatin1String("default")) {
            fallback = child;
        }
    }
    if (selected.isNull())
        selected = fallback;
    if (selected.isNull())
        return remove(element);
    return unwrap(element, selected, fileName, table, expandAll);
}

// Puts the root element of the named file, or with no_root that root's children, in place of the
// include and walks the content as part of this document. When the file cannot be used, the reason
// is traced and the include's own children are walked instead.
QDomNode DomWalk::include(QDomElement element, const QString &fileName, MacroMap &table,
                          bool expandAll)
{
    if (!element.hasAttribute(QStringLiteral("filename"))) {
        traceError(QStringLiteral("XmlPP::processConditionals(): missing filename in <include>"));
        return keep(element, fileName, table, expandAll);
    }
    QString name = element.attribute(QStringLiteral("filename"));
    if (element.hasAttribute(QStringLiteral("expand_macros")))
        name = PropertyClassList::expandMacros(name);
    // An include of parts/a.xml in conf/main.xml opens conf/parts/a.xml. The name is expanded
    // earlier because the result decides whether it is relative.
    if (QFileInfo(name).isRelative() && !fileName.isEmpty())
        name = QFileInfo(fileName).path() + QLatin1Char('/') + name;
    const bool noRoot = element.hasAttribute(QStringLiteral("no_root"));

    const QString key = includeKey(name);
    // Only files still being walked are on the stack, so a file may be included twice in a row but
    // not from within itself.
    if (m_includeStack.contains(key)) {
        traceError(QStringLiteral("XmlPP::processConditionals(): include file %1 includes itself")
                       .arg(name));
        return keep(element, fileName, table, expandAll);
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        traceError(QStringLiteral("XmlPP::processConditionals could not open include file %1")
                       .arg(name));
        return keep(element, fileName, table, expandAll);
    }
    QTextStream stream(&file);
    const QString text = stream.readAll();
    QDomDocument included;
    QString message;
    int line = 0;
    int column = 0;
    if (!included.setContent(text, false, &message, &line, &column)
        || included.documentElement().isNull()) {
        traceError(QStringLiteral("XmlPP: error reading XML - %1 on line %2 column %3")
                       .arg(message)
                       .arg(line)
                       .arg(column));
        if (noRoot)
            return unwrap(element, element, fileName, table, expandAll);
        return keep(element, fileName, table, expandAll);
    }

    // The sibling is read before replaceChild detaches the include. The root comes from another
    // document, so importNode makes a deep copy for this one.
    const QDomNode next = element.nextSibling();
    QDomElement root = element.ownerDocument().importNode(included.documentElement(), true).toElement();
    element.parentNode().replaceChild(root, element);

    m_includeStack.append(key);
    // Nested includes finish before this step runs, so the last key is the one appended for this
    // file.
    auto then = [this, root, next, noRoot] {
        m_includeStack.removeLast();
        if (noRoot)
            splice(root, root);
        return next;
    };
    // The include's macros go into a copy of the table, so they and the definitions made inside
    // the file end with it. Otherwise the table is shared, and a define in the file reaches the
    // nodes after the include.
    if (element.hasAttribute(QStringLiteral("macros"))
        && (expandAll || element.hasAttribute(QStringLiteral("expand_macros")))) {
        MacroMap local = tableWithMacros(table, element.attribute(QStringLiteral("macros")));
        // The descent starts at the root's children, so the root is never dispatched and has to be
        // expanded here.
        PropertyClassList::expandMacros(root, local);
        return descend(root.firstChild(), name, nullptr, std::move(local), true, std::move(then));
    }
    if (expandAll)
        PropertyClassList::expandMacros(root, table);
    return descend(root.firstChild(), name, &table, MacroMap(), expandAll, std::move(then));
}

// An empty value is accepted as long as the attribute is present. The element leaves the tree even
// when the definition is incomplete.
QDomNode DomWalk::define(QDomElement element, MacroMap &table)
{
    if (element.hasAttribute(QStringLiteral("name")) && element.hasAttribute(QStringLiteral("value")))
        table.insert(element.attribute(QStringLiteral("name")), element.attribute(QStringLiteral("value")));
    else
        traceWarning(QStringLiteral("XmlPP::processConditionals(): missing name and/or value in <define_macro>"));
    return remove(element);
}

// Replaces the element by text: the macro's value, or the default when that is empty. With
// lowercase and underscore_spaces, "My Board" becomes "my_board". If no text results, the element
// is just removed.
QDomNode DomWalk::expandDefinition(QDomElement element, MacroMap &table)
{
    QString value = table[element.attribute(QStringLiteral("name"))];
    if (value.isEmpty())
        value = element.attribute(QStringLiteral("default"));
    if (value.isEmpty())
        return remove(element);
    if (element.hasAttribute(QStringLiteral("lowercase")))
        value = value.toLower();
    if (element.hasAttribute(QStringLiteral("underscore_spaces")))
        value.replace(QLatin1Char(' '), QLatin1Char('_'));
    QDomText text = element.ownerDocument().createTextNode(value);
    element.parentNode().replaceChild(text, element);
    return text.nextSibling();
}

} // namespace

// The canonical path resolves links and dots, so different spellings of one file give one key. It
// is empty for a file that does not exist, hence the absolute path as second choice.
QString includeKey(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

MacroMap tableWithMacros(const MacroMap &table, const QString &macros)
{
    QString text = macros;
    text.remove(QLatin1Char('\n'));
    return macroTableWithDefinitions(table, text);
}

// Empty parts are dropped, so "a,,b" gives two items and an empty text none. Spaces stay: the
// second item of "a, b" is " b" and does not equal "b".
QStringList commaList(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void XmlPP::processConditionals(QDomNode node, const QString &fileName, MacroMap &macroTable,
                                bool expandAll)
{
    DomWalk(fileName).walk(node, fileName, macroTable, expandAll);
}

void XmlPP::processConditionals(XMLDocument *document, XMLNode *node, const QString &fileName,
                                MacroMap &macroTable, bool expandAll)
{
    if (!document || !node)
        return;
    XmlPPTreeWalk(document, fileName).walk(node, fileName, macroTable, expandAll);
}

XMLElement *XmlPP::cloneExpanded(XMLDocument *document, const XMLElement *element,
                                 const MacroMap &table)
{
    if (!document || !element)
        return nullptr;
    const MacroExpander expander(table, nullptr, nullptr);
    // Copies one element without its children. The strings are duplicated for the copy, and the
    // line number is carried over from the source.
    auto copyOne = [&](const XMLElement *source) {
        const char *tag = source->tagName();
        XMLElement *copy = document->createElement(duplicateString(tag, std::strlen(tag)));
        for (const XMLAttribute &attribute : source->attributes()) {
            const char *text = attribute.value ? attribute.value : "";
            char *name = duplicateString(attribute.name, std::strlen(attribute.name));
            // Only a value that names a macro goes through the expander; others are copied.
            if (!std::strchr(text, '$')) {
                copy->setAttribute(name, duplicateString(text, std::strlen(text)));
                continue;
            }
            const QByteArray value = expander.expand(QString::fromUtf8(text)).toUtf8();
            copy->setAttribute(name, duplicateString(value.constData(), size_t(value.size())));
        }
        copy->line = source->line;
        return copy;
    };
    XMLElement *top = copyOne(element);
    if (!element->firstChild)
        return top;
    // An explicit list instead of recursion, so a deep body cannot exhaust the stack.
    std::vector<std::pair<const XMLElement *, XMLElement *>> pending{{element, top}};
    // Each copy is linked to its parent before its own children are handled, so the order in which
    // pairs are taken does not affect the result.
    while (!pending.empty()) {
        auto [source, copy] = pending.back();
        pending.pop_back();
        // Nodes other than elements are skipped, so tail stays null for an element that holds only
        // text.
        XMLNode *tail = nullptr;
        for (const XMLNode *child = source->firstChild; child; child = child->nextSibling) {
            if (const auto *childElement = dynamic_cast<const XMLElement *>(child)) {
                XMLElement *childCopy = copyOne(childElement);
                childCopy->parent = copy;
                if (tail)
                    tail->nextSibling = childCopy;
                else
                    copy->firstChild = childCopy;
                tail = childCopy;
                pending.emplace_back(childElement, childCopy);
            }
        }
        copy->lastChild = tail;
    }
    return top;
}

// Lists before depth count as already covered by combination. The lists a,b and x,y give ax, ay,
// bx, by. One empty list from depth on gives nothing, while a depth equal to the number of lists
// appends combination once. The output is added to, not cleared.
void XmlPP::combineValueLists(const QList<QStringList> &lists, QList<QStringList> &output,
                              int depth, const QStringList &combination)
{
    if (depth < 0 || depth > lists.size())
        return;
    // Counting through the lists like an odometer gives the nested order without recursing once
    // per list.
    const qsizetype remaining = lists.size() - depth;
    for (qsizetype i = depth; i < lists.size(); ++i)
        if (lists[i].isEmpty())
            return;
    std::vector<qsizetype> position(size_t(remaining), 0);
    for (;;) {
        QStringList next = combination;
        for (qsizetype i = 0; i < remaining; ++i)
            next.append(lists[depth + i][position[size_t(i)]]);
        output.append(next);
        qsizetype digit = remaining - 1;
        // The last list moves fastest. With two lists of two, position 0,1 steps to 0,2, wraps to
        // 0 and carries to 1,0. A carry past the leading list makes digit -1, which ends the loop.
        while (digit >= 0 && ++position[size_t(digit)] == lists[depth + digit].size()) {
            position[size_t(digit)] = 0;
            --digit;
        }
        if (digit < 0)
            return;
    }
}
