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
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

XMLNode *XmlPPTreeWalk::takeChildren(XMLNode *from)
{
    XMLNode *chain = from->firstChild;
    from->firstChild = nullptr;
    return chain;
}

XmlPPTreeWalk::XmlPPTreeWalk(XMLDocument *document, const QString &fileName)
    : m_document(document)
    , m_preprocessed(dynamic_cast<XMLPP2 *>(document))
{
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

void XmlPPTreeWalk::walk(XMLNode *node, const QString &fileName, MacroMap &table, bool expandAll)
{
    if (!node)
        return;
    if (m_depth >= maximumDepth) {
        warning(QStringLiteral("XmlPP::processConditionals(): elements nested too deeply"));
        return;
    }
    ++m_depth;
    XMLNode *const callersBefore = m_before;
    XMLNode *parent = node->parent;
    XMLNode *previous = nullptr;
    while (node) {
        auto *element = dynamic_cast<XMLElement *>(node);
        if (!element) {
            previous = node;
            node = node->nextSibling;
            continue;
        }
        m_before = previous;
        if (expandAll) {
            if (m_preprocessed)
                m_preprocessed->attributesExpanding(element);
            PropertyClassList::expandMacros(element, table);
        }
        // The root element has no parent to splice into; only include can replace it.
        if (!element->parent && !hasTag(*element, "include")) {
            node = keep(element, fileName, table, expandAll);
            continue;
        }
        if (hasTag(*element, "if"))
            node = condition(element, false, fileName, table, expandAll);
        else if (hasTag(*element, "ifnot"))
            node = condition(element, true, fileName, table, expandAll);
        else if (hasTag(*element, "ifdef") || hasTag(*element, "ifndef")) {
            const bool defined = table.contains(attributeText(element, "name"));
            if (defined == hasTag(*element, "ifdef"))
                node = unwrap(element, element, fileName, table, expandAll);
            else
                node = remove(element);
        } else if (hasTag(*element, "ifex"))
            node = expressionCondition(element, fileName, table, expandAll);
        else if (hasTag(*element, "switch"))
            node = selectCase(element, fileName, table, expandAll);
        else if (hasTag(*element, "include"))
            node = include(element, fileName, table, expandAll);
        else if (hasTag(*element, "define"))
            node = define(element, table);
        else if (hasTag(*element, "for"))
            node = repeat(element, fileName, table, expandAll);
        else if (hasTag(*element, "foreach"))
            node = repeatEach(element, fileName, table, expandAll);
        else if (hasTag(*element, "xmldef"))
            node = recordFragment(element, fileName, table, expandAll);
        else if (hasTag(*element, "xmlput"))
            node = putFragment(element, fileName, table, expandAll);
        else
            node = keep(element, fileName, table, expandAll);
        // The node before the next one is the last of whatever took the element's place.
        XMLNode *scan = m_before ? m_before->nextSibling : parent ? parent->firstChild : nullptr;
        previous = m_before;
        while (scan && scan != node) {
            previous = scan;
            scan = scan->nextSibling;
        }
    }
    m_before = callersBefore;
    --m_depth;
}

XMLNode *XmlPPTreeWalk::keep(XMLElement *element, const QString &fileName, const MacroMap &table,
                             bool expandAll)
{
    MacroMap local = table;
    walk(element->firstChild, fileName, local, expandAll);
    return element->nextSibling;
}

void XmlPPTreeWalk::replaceWith(XMLElement *element, XMLNode *chain)
{
    XMLNode *parent = element->parent;
    XMLNode *after = element->nextSibling;
    XMLNode **link = m_before ? &m_before->nextSibling : &parent->firstChild;
    if (chain) {
        XMLNode *last = chain;
        for (XMLNode *node = chain; node; node = node->nextSibling) {
            node->parent = parent;
            last = node;
        }
        last->nextSibling = after;
        *link = chain;
    } else {
        *link = after;
    }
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
    MacroMap local = table;
    walk(chosen->firstChild, fileName, local, expandAll);
    XMLNode *next = element->nextSibling;
    replaceWith(element, takeChildren(chosen));
    delete element;
    return next;
}

XMLNode *XmlPPTreeWalk::condition(XMLElement *element, bool negate, const QString &fileName,
                                  MacroMap &table, bool expandAll)
{
    const XMLAttributeList &attributes = element->attributes();
    if (attributes.size() != 1) {
        warning(QStringLiteral("XmlPP::processConditionals(): one condition required for <if[not]>"));
        return keep(element, fileName, table, expandAll);
    }
    const QString value = table[textOf(attributes[0].name)];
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
    if (m_includeStack.contains(key)) {
        warning(QStringLiteral("XmlPP::processConditionals(): error: include file '%1' includes itself")
                    .arg(name));
        return failed();
    }

    // A read that cannot open the file leaves the root alone; any other read replaces it.
    XMLElement *savedRoot = m_document->root;
    const bool read = m_document->readFile(name);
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
    if (element->hasAttribute("macros") && (expandAll || element->hasAttribute("expand_macros"))) {
        MacroMap local = tableWithMacros(table, attributeText(element, "macros"));
        PropertyClassList::expandMacros(included, local);
        walk(included->firstChild, name, local, true);
    } else {
        if (expandAll)
            PropertyClassList::expandMacros(included, table);
        MacroMap local = table;
        walk(included->firstChild, name, local, expandAll);
    }
    m_includeStack.removeLast();

    const QStringList inherited =
        attributeText(element, "inherit_attributes").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &attribute : inherited) {
        const QByteArray attributeName = attribute.toUtf8();
        if (const char *value = element->attribute(attributeName.constData()))
            included->setAttribute(duplicateString(attributeName.constData(), size_t(attributeName.size())),
                                   duplicateString(value, std::strlen(value)));
    }

    if (isRoot) {
        m_document->root = included;
        included->parent = nullptr;
        included->nextSibling = nullptr;
        delete element;
        return nullptr;
    }
    XMLNode *next = element->nextSibling;
    if (noRoot || hasTag(*included, "envelope")) {
        replaceWith(element, takeChildren(included));
        delete included;
    } else {
        replaceWith(element, included);
    }
    delete element;
    return next;
}

XMLNode *XmlPPTreeWalk::define(XMLElement *element, MacroMap &table)
{
    if (!element->hasAttribute("name")) {
        warning(QStringLiteral("XmlPP::processConditionals(): missing name in <define>"));
        return remove(element);
    }
    const QString name = attributeText(element, "name");
    const bool hex = !element->hasAttribute("expression") && element->hasAttribute("hex_expression");
    if (element->hasAttribute("value")) {
        table.insert(name, attributeText(element, "value"));
    } else if (element->hasAttribute("expression") || hex) {
        const QString expression = attributeText(element, hex ? "hex_expression" : "expression");
        bool ok = false;
        const quint32 value = quint32(SimpleExpressionParser().evaluateInteger(
            MacroExpander(table, nullptr, nullptr).expand(expression), &ok));
        if (ok)
            table.insert(name, hex ? hexText(value) : QString::number(value));
    } else {
        warning(QStringLiteral("XmlPP::processConditionals(): missing value or expression in <define>"));
    }
    return remove(element);
}
