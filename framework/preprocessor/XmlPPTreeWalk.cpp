/*
 * Walks an XML tree in document order and rewrites it in place: conditions are unwrapped or
 * removed, loops repeated, files included and macros defined. The walk keeps a stack of sibling
 * lists; dispatch picks a handler for an element, which answers the next node or asks through
 * descend to have children walked first, leaving a closure to finish the work. Splices go through
 * replaceWith, which relies on m_before being the sibling just before the element, so walk sets it
 * before dispatch and restores it before a closure runs. Deeper levels have their own macro table,
 * so their defines do not reach the level above.
 */
#include "preprocessor/XmlPPTreeWalk.h"

#include "base/TraceLog.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "preprocessor/XMLPP2.h"
#include "debug/SimpleExpressionParser.h"
#include "properties/MacroExpander.h"
#include "properties/PropertyClassList.h"

#include <QFileInfo>

#include <cstring>
#include <deque>

namespace {

QString textOf(const char *value)
{
    return QString::fromUtf8(value ? value : "");
}

} // namespace

QString XmlPPTreeWalk::attributeText(const XMLElement *element, const char *name)
{
    return textOf(element->attribute(name));
}

QString XmlPPTreeWalk::hexText(quint32 value)
{
    char16_t text[10] = {u'0', u'x'};
    // At least one digit is written, so 0 gives 0x0; 0x1F stops at two, as a shift by 8 leaves 0.
    // The test against 8 comes first because shifting a 32-bit value by 32 is undefined.
    int digits = 1;
    while (digits < 8 && (value >> (4 * digits)) != 0)
        ++digits;
    for (int i = 0; i < digits; ++i)
        text[2 + i] = u"0123456789ABCDEF"[(value >> (4 * (digits - 1 - i))) & 0xF];
    return QString(reinterpret_cast<const QChar *>(text), 2 + digits);
}

XMLNode *XmlPPTreeWalk::takeChildren(XMLNode *from)
{
    return from->takeChildren();
}

XmlPPTreeWalk::XmlPPTreeWalk(XMLDocument *document, const QString &fileName, quint64 elementLimit)
    : m_document(document)
    , m_preprocessed(dynamic_cast<XMLPP2 *>(document))
    , m_elementLimit(elementLimit)
    , m_elementsLeft(elementLimit)
{
    // With the starting file on the stack, an included file that names it again is recognised as a
    // cycle.
    if (!fileName.isEmpty())
        m_includeStack.append(includeKey(fileName));
}

void XmlPPTreeWalk::warning(const QString &message)
{
    if (m_preprocessed)
        m_preprocessed->warning(message);
    else if (traceMask & 2)
        traceLog("warning", TraceLineEnd, "%s", message.toUtf8().constData());
}

QString XmlPPTreeWalk::depthWarning()
{
    return QStringLiteral("XmlPP::processConditionals(): elements nested deeper than the limit of %1 levels")
        .arg(maximumDepth);
}

// One list of siblings being walked.
struct XmlPPTreeWalk::Level
{
    XMLNode *node = nullptr;
    XMLNode *parent = nullptr;
    XMLNode *previous = nullptr;
    // What the level above had as the node before its element; put back when this one ends.
    XMLNode *callersBefore = nullptr;
    QString fileName;
    // On every level but the first, table points here, so a Level must keep its address while it
    // is in use.
    MacroMap own;
    // The level's table: its own copy, or the caller's for the first level.
    MacroMap *table = nullptr;
    bool expandAll = false;
    // Belongs to the element of this level whose children are being walked, and runs when that
    // deeper level has ended.
    std::function<XMLNode *()> then;
};

XMLNode *XmlPPTreeWalk::descend(XMLNode *children, const QString &fileName, MacroMap table,
                                bool expandAll, std::function<XMLNode *()> then)
{
    // The children get their own copy of the table, so their defines vanish with them. The null
    // answer means nothing by itself, because walk looks at m_descent first. A handler must return
    // right after this call, as a second request would overwrite the first.
    m_descent = Descent{children, fileName, std::move(table), expandAll, std::move(then)};
    return nullptr;
}

void XmlPPTreeWalk::walk(XMLNode *node, const QString &fileName, MacroMap &table, bool expandAll)
{
    // A deque keeps the levels in place while more are added.
    std::deque<Level> levels;
    auto enter = [&](XMLNode *first, const QString &name, MacroMap *shared, MacroMap own,
                     bool all) {
        // False means that no level was added; the caller must then run the closure itself, so
        // that the element is still finished with its children unwalked.
        if (!first)
            return false;
        if (levels.size() >= size_t(maximumDepth)) {
            warning(depthWarning());
            return false;
        }
        Level &level = levels.emplace_back();
        level.node = first;
        level.parent = first->parent;
        level.callersBefore = m_before;
        level.fileName = name;
        level.own = std::move(own);
        level.table = shared ? shared : &level.own;
        level.expandAll = all;
        return true;
    };
    // The node before the next one is the last of whatever took the element's place.
    auto goOn = [this](Level &level, XMLNode *next) {
        // The scan covers only what took the element's place. If a stood before it and x and y
        // replaced it, previous becomes y; after generate, where next is the first copy, it stays
        // a.
        XMLNode *scan = m_before ? m_before->nextSibling : level.parent ? level.parent->firstChild : nullptr;
        level.previous = m_before;
        while (scan && scan != next) {
            level.previous = scan;
            scan = scan->nextSibling;
        }
        level.node = next;
    };

    // Sharing the caller's table leaves the defines of the outermost list visible to the caller
    // after the walk.
    enter(node, fileName, &table, MacroMap(), expandAll);
    while (!levels.empty()) {
        Level &level = levels.back();
        if (!level.node) {
            // Has to come before then(), whose splice works on the upper level's list.
            m_before = level.callersBefore;
            levels.pop_back();
            if (!levels.empty()) {
                Level &up = levels.back();
                goOn(up, up.then());
            }
            continue;
        }
        auto *element = dynamic_cast<XMLElement *>(level.node);
        if (!element) {
            level.previous = level.node;
            level.node = level.node->nextSibling;
            continue;
        }
        m_before = level.previous;
        // Expansion comes before dispatch, so handlers read attributes that are already expanded.
        if (level.expandAll) {
            if (m_preprocessed)
                m_preprocessed->attributesExpanding(element);
            PropertyClassList::expandMacros(element, *level.table);
        }
        // The handler may delete the element, so it must not be used after this call.
        XMLNode *next = dispatch(element, level.fileName, *level.table, level.expandAll);
        if (m_descent) {
            Descent descent = std::move(*m_descent);
            // A moved-from optional still counts as set; without the reset the next element would
            // be taken for a descent too.
            m_descent.reset();
            level.then = std::move(descent.then);
            if (!enter(descent.children, descent.fileName, nullptr, std::move(descent.table),
                       descent.expandAll))
                goOn(level, level.then());
            continue;
        }
        goOn(level, next);
    }
}

XMLNode *XmlPPTreeWalk::dispatch(XMLElement *element, const QString &fileName, MacroMap &table,
                                 bool expandAll)
{
    // The root element has no parent to splice into; only include can replace it.
    if (!element->parent && !hasTag(*element, "include"))
        return keep(element, fileName, table, expandAll);
    // Every element of the language starts with one of these letters; others are kept at once.
    if (!std::strchr("dfisx", element->tagName()[0]) || !element->tagName()[0])
        return keep(element, fileName, table, expandAll);
    if (hasTag(*element, "if"))
        return condition(element, false, fileName, table, expandAll);
    if (hasTag(*element, "ifnot"))
        return condition(element, true, fileName, table, expandAll);
    if (hasTag(*element, "ifdef") || hasTag(*element, "ifndef")) {
        const bool defined = table.contains(attributeText(element, "name"));
        // Holds for a defined macro in ifdef and an undefined one in ifndef. A macro defined as
        // empty counts as defined here, unlike in condition.
        if (defined == hasTag(*element, "ifdef"))
            return unwrap(element, element, fileName, table, expandAll);
        return remove(element);
    }
    if (hasTag(*element, "ifex"))
        return expressionCondition(element, fileName, table, expandAll);
    if (hasTag(*element, "switch"))
        return selectCase(element, fileName, table, expandAll);
    if (hasTag(*element, "include"))
        return include(element, fileName, table, expandAll);
    if (hasTag(*element, "define"))
        return define(element, table);
    if (hasTag(*element, "for"))
        return repeat(element, fileName, table, expandAll);
    if (hasTag(*element, "foreach"))
        return repeatEach(element, fileName, table, expandAll);
    if (hasTag(*element, "xmldef"))
        return recordFragment(element, fileName, table, expandAll);
    if (hasTag(*element, "xmlput"))
        return putFragment(element, fileName, table, expandAll);
    return keep(element, fileName, table, expandAll);
}

XMLNode *XmlPPTreeWalk::keep(XMLElement *element, const QString &fileName, const MacroMap &table,
                             bool expandAll)
{
    // A leaf needs no level of its own. Otherwise the sibling is read only after the children are
    // done.
    if (!element->firstChild)
        return element->nextSibling;
    return descend(element->firstChild, fileName, table, expandAll,
                   [element] { return element->nextSibling; });
}

void XmlPPTreeWalk::replaceWith(XMLElement *element, XMLNode *chain)
{
    XMLNode *parent = element->parent;
    XMLNode *after = element->nextSibling;
    // This is the one pointer that leads to the element. If m_before is null, the element must be
    // its parent's first child; a root without a parent must not get here.
    XMLNode **link = m_before ? &m_before->nextSibling : &parent->firstChild;
    if (chain) {
        // The whole chain gets the new parent, and its last node is joined to what followed: a,
        // element, b with the chain x, y becomes a, x, y, b.
        XMLNode *last = chain;
        for (XMLNode *node = chain; node; node = node->nextSibling) {
            node->parent = parent;
            last = node;
        }
        last->nextSibling = after;
        *link = chain;
        if (!after)
            parent->lastChild = last;
    } else {
        *link = after;
        if (!after)
            parent->lastChild = m_before;
    }
    // The element is detached but not freed: the caller deletes it, or keeps it as recordFragment
    // does. Callers that need its nextSibling read it beforehand.
    element->parent = nullptr;
    element->nextSibling = nullptr;
}

XMLNode *XmlPPTreeWalk::remove(XMLElement *element)
{
    XMLNode *next = element->nextSibling;
    replaceWith(element, nullptr);
    delete element;
    return next;
}

XMLNode *XmlPPTreeWalk::unwrap(XMLElement *element, XMLElement *chosen, const QString &fileName,
                               const MacroMap &table, bool expandAll)
{
    // For conditions chosen is the element itself, for a switch one of its children. The content
    // is walked in place and spliced afterwards; the walk goes on behind it, so it is not walked
    // again.
    return descend(chosen->firstChild, fileName, table, expandAll, [this, element, chosen] {
        XMLNode *next = element->nextSibling;
        replaceWith(element, takeChildren(chosen));
        delete element;
        return next;
    });
}

XMLNode *XmlPPTreeWalk::condition(XMLElement *element, bool negate, const QString &fileName,
                                  MacroMap &table, bool expandAll)
{
    const XMLAttributeList &attributes = element->attributes();
    // The single attribute is the condition: its name is the macro, its value the list of accepted
    // values. Any other number leaves the element in the tree.
    if (attributes.size() != 1) {
        warning(QStringLiteral("XmlPP::processConditionals(): one condition required for <if[not]>"));
        return keep(element, fileName, table, expandAll);
    }
    const QString value = table[textOf(attributes[0].name)];
    // With the macro color set to blue, the list red,blue matches. An unset or empty macro matches
    // nothing, so if drops its content and ifnot keeps it.
    const bool matched = !value.isEmpty() && commaList(textOf(attributes[0].value)).contains(value);
    if (matched != negate)
        return unwrap(element, element, fileName, table, expandAll);
    return remove(element);
}

XMLNode *XmlPPTreeWalk::expressionCondition(XMLElement *element, const QString &fileName,
                                            MacroMap &table, bool expandAll)
{
    const QString expression = attributeText(element, "expression");
    if (expression.isEmpty())
        return keep(element, fileName, table, expandAll);
    const QString text = MacroExpander(table, nullptr, nullptr).expand(expression);
    bool ok = false;
    const bool value = SimpleExpressionParser().evaluateBoolean(text, &ok);
    // An expression that does not evaluate counts as false and drops the element without a
    // warning, while an absent or empty one keeps it.
    if (ok && value)
        return unwrap(element, element, fileName, table, expandAll);
    return remove(element);
}

XMLNode *XmlPPTreeWalk::selectCase(XMLElement *element, const QString &fileName, MacroMap &table,
                                   bool expandAll)
{
    const QString value = table[attributeText(element, "name")];
    XMLElement *selected = nullptr;
    XMLElement *fallback = nullptr;
    // The first matching case ends the search. A default is only remembered, so it may stand
    // before the cases; of several seen, the last is used.
    for (XMLNode *child = element->firstChild; child && !selected; child = child->nextSibling) {
        auto *option = dynamic_cast<XMLElement *>(child);
        if (!option)
            continue;
        if (hasTag(*option, "case")) {
            if (commaList(attributeText(option, "value")).contains(value))
                selected = option;
        } else if (hasTag(*option, "default")) {
            fallback = option;
        }
    }
    if (!selected)
        selected = fallback;
    if (!selected)
        return remove(element);
    return unwrap(element, selected, fileName, table, expandAll);
}

XMLNode *XmlPPTreeWalk::include(XMLElement *element, const QString &fileName, MacroMap &table,
                                bool expandAll)
{
    const bool isRoot = !element->parent;
    const bool noRoot = element->hasAttribute("no_root") && !isRoot;
    // A failed include stays in the tree with its children walked; with no_root, the children take
    // its place instead.
    auto failed = [&]() {
        if (noRoot)
            return unwrap(element, element, fileName, table, expandAll);
        return keep(element, fileName, table, expandAll);
    };
    if (!element->hasAttribute("filename")) {
        warning(QStringLiteral("XmlPP::processConditionals(): missing filename in <include>"));
        return keep(element, fileName, table, expandAll);
    }
    QString name = PropertyClassList::expandMacros(attributeText(element, "filename"));
    if (QFileInfo(name).isRelative() && !fileName.isEmpty())
        name = QFileInfo(fileName).path() + QLatin1Char('/') + name;

    const QString key = includeKey(name);
    // Only files still being included are on the stack, so including one file twice side by side
    // is allowed.
    if (m_includeStack.contains(key)) {
        warning(QStringLiteral("XmlPP::processConditionals(): error: include file '%1' includes itself")
                    .arg(name));
        return failed();
    }

    // A read that cannot open the file leaves the root alone; any other read replaces it.
    XMLElement *savedRoot = m_document->root;
    const bool read = m_document->readFile(name);
    // The tree just read is found in the document's root, so it is taken from there and the real
    // root put back. This function must then splice the new tree in or delete it.
    XMLElement *now = m_document->root;
    m_document->root = savedRoot;
    XMLElement *included = now != savedRoot ? now : nullptr;
    if (!read || !included) {
        if (!read && now)
            warning(QStringLiteral("XmlPP::processConditionals(): error \"%1\" in include file %2 line:%3")
                        .arg(textOf(m_document->errorText), name)
                        .arg(m_document->errorLine));
        else
            warning(QStringLiteral("XmlPP::processConditionals(): error: include file '%1' is empty")
                        .arg(name));
        delete included;
        return failed();
    }

    m_includeStack.append(key);
    auto then = [this, element, included, isRoot, noRoot]() -> XMLNode * {
        m_includeStack.removeLast();
        const QStringList inherited =
            attributeText(element, "inherit_attributes").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // An attribute that the include element lacks is skipped. The texts are duplicated because
        // attributeName ends with each pass and the element is deleted below.
        for (const QString &attribute : inherited) {
            const QByteArray attributeName = attribute.toUtf8();
            if (const char *value = element->attribute(attributeName.constData()))
                included->setAttribute(duplicateString(attributeName.constData(), size_t(attributeName.size())),
                                       duplicateString(value, std::strlen(value)));
        }

        // There is no parent to splice into, so the document's root is swapped and the null answer
        // ends this level. The old root is deleted, so a caller has to fetch the root anew after
        // the walk.
        if (isRoot) {
            m_document->root = included;
            included->parent = nullptr;
            included->nextSibling = nullptr;
            delete element;
            return nullptr;
        }
        XMLNode *next = element->nextSibling;
        // With no_root, or an envelope as its root, the file contributes only the children of that
        // root; otherwise the root itself goes in.
        if (noRoot || hasTag(*included, "envelope")) {
            replaceWith(element, takeChildren(included));
            delete included;
        } else {
            replaceWith(element, included);
        }
        delete element;
        return next;
    };
    if (element->hasAttribute("macros") && (expandAll || element->hasAttribute("expand_macros"))) {
        MacroMap local = tableWithMacros(table, attributeText(element, "macros"));
        // The descent starts at the children, so the walk does not visit the included root itself;
        // its attributes are expanded here.
        PropertyClassList::expandMacros(included, local);
        return descend(included->firstChild, name, std::move(local), true, std::move(then));
    }
    if (expandAll)
        PropertyClassList::expandMacros(included, table);
    // Passing name makes relative includes inside the file resolve against its own directory.
    return descend(included->firstChild, name, table, expandAll, std::move(then));
}

// Changes the table of the current level, so later siblings and what lies below them see the
// macro. The element itself is removed in every case.
XMLNode *XmlPPTreeWalk::define(XMLElement *element, MacroMap &table)
{
    if (!element->hasAttribute("name")) {
        warning(QStringLiteral("XmlPP::processConditionals(): missing name in <define>"));
        return remove(element);
    }
    const QString name = attributeText(element, "name");
    // The order of precedence is value, then expression, then hex_expression.
    const bool hex = !element->hasAttribute("expression") && element->hasAttribute("hex_expression");
    if (element->hasAttribute("value")) {
        table.insert(name, attributeText(element, "value"));
    } else if (element->hasAttribute("expression") || hex) {
        const QString expression = attributeText(element, hex ? "hex_expression" : "expression");
        bool ok = false;
        const quint32 value = quint32(SimpleExpressionParser().evaluateInteger(
            MacroExpander(table, nullptr, nullptr).expand(expression), &ok));
        // A result of 16 is stored as 16, or as 0x10 through hex_expression. An expression that
        // does not evaluate leaves the table unchanged.
        if (ok)
            table.insert(name, hex ? hexText(value) : QString::number(value));
    } else {
        warning(QStringLiteral("XmlPP::processConditionals(): missing value or expression in <define>"));
    }
    return remove(element);
}
