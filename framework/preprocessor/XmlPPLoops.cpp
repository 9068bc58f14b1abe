// The elements of the tree walk that generate content: for, foreach, xmldef and xmlput.

#include "preprocessor/XmlPPTreeWalk.h"

#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "preprocessor/XMLPP2.h"
#include "preprocessor/XmlPP.h"
#include "debug/SimpleExpressionParser.h"
#include "properties/MacroExpander.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The elements of the loop's body that each repetition copies, descendants included: the
// element children up to the first other node, as generate takes them.
quint64 bodyElementCount(const XMLElement *loop)
{
    // Only the leading element children are seeded; further down, other nodes are skipped without
    // ending the count. A body of a holding b, then c, counts 3.
    quint64 count = 0;
    std::vector<const XMLNode *> pending;
    for (const XMLNode *child = loop->firstChild; child; child = child->nextSibling) {
        if (!dynamic_cast<const XMLElement *>(child))
            break;
        pending.push_back(child);
    }
    while (!pending.empty()) {
        const XMLNode *node = pending.back();
        pending.pop_back();
        if (!dynamic_cast<const XMLElement *>(node))
            continue;
        ++count;
        for (const XMLNode *child = node->firstChild; child; child = child->nextSibling)
            pending.push_back(child);
    }
    return count;
}

// Whether an attribute of the body's elements names a macro.
bool bodyUsesMacros(const XMLElement *loop)
{
    // This also searches past the first non-element child, where generate stops. That can only err
    // towards yes, which costs unused tables but leaves no macro unnoticed.
    std::vector<const XMLNode *> pending{loop->firstChild};
    while (!pending.empty()) {
        const XMLNode *node = pending.back();
        pending.pop_back();
        for (; node; node = node->nextSibling) {
            if (const auto *element = dynamic_cast<const XMLElement *>(node)) {
                for (const XMLAttribute &attribute : element->attributes()) {
                    if (attribute.value && std::strchr(attribute.value, '$'))
                        return true;
                }
                pending.push_back(element->firstChild);
            }
        }
    }
    return false;
}

} // namespace

QString XmlPPTreeWalk::limitWarning(const char *loop) const
{
    return QStringLiteral("XmlPP::processConditionals(): <%1> exceeds the limit of %2 generated elements")
        .arg(QLatin1String(loop))
        .arg(m_elementLimit);
}

bool XmlPPTreeWalk::takeElements(quint64 repetitions, const XMLElement *loop)
{
    // All loops of a run draw on the same m_elementsLeft: a nested loop is paid for as part of the
    // outer body and pays again for its own copies. A refusal takes nothing.
    const quint64 body = bodyElementCount(loop);
    // Checked by division, so that no product can wrap around.
    if (body != 0 && repetitions > m_elementsLeft / body)
        return false;
    // With 10 left and a body of 3 the quotient is 3, so a fourth repetition is refused and three
    // leave 1.
    m_elementsLeft -= repetitions * body;
    return true;
}

// Returning the first copy, not the node after the loop, makes the walk handle the loops and
// conditions inside the copies. Callers must have charged the elements beforehand, as nothing is
// checked here.
XMLNode *XmlPPTreeWalk::generate(XMLElement *loop, quint64 count,
                                 const std::function<MacroMap(quint64)> &tableFor)
{
    // The copies are chained first and spliced in once, so a long loop costs no rescans. The
    // loop's macros reach only the attributes of the copies: a body that uses none is copied
    // without making them.
    const bool usesMacros = bodyUsesMacros(loop);
    const MacroMap none;
    XMLNode *first = nullptr;
    XMLNode *last = nullptr;
    for (quint64 k = 0; k < count; ++k) {
        const MacroMap table = usesMacros ? tableFor(k) : none;
        for (XMLNode *child = loop->firstChild; child; child = child->nextSibling) {
            // The copying has to stop at the same node as bodyElementCount, or more elements would
            // be made than were charged.
            const auto *body = dynamic_cast<const XMLElement *>(child);
            if (!body)
                break;
            XMLElement *copy = XmlPP::cloneExpanded(m_document, body, table);
            if (last)
                last->nextSibling = copy;
            else
                first = copy;
            last = copy;
        }
    }
    // Read before the splice, since replaceWith clears the loop's nextSibling.
    XMLNode *next = loop->nextSibling;
    replaceWith(loop, first);
    delete loop;
    return first ? first : next;
}

XMLNode *XmlPPTreeWalk::repeat(XMLElement *element, const QString &, const MacroMap &table,
                               bool)
{
    if (!element->hasAttribute("index") || !element->hasAttribute("start")
        || !element->hasAttribute("end") || !element->hasAttribute("incr") || !element->firstChild) {
        warning(QStringLiteral("XmlPP::processConditionals(): <for index=\"i\" start=\"0\" end=\"32\" incr=\"1\">"));
        return remove(element);
    }
    SimpleExpressionParser parser;
    const MacroExpander expander(table, nullptr, nullptr);
    // Negative results keep their low 32 bits: -1 becomes 0xFFFFFFFF, and adding that subtracts 1.
    // Text that does not evaluate counts as 0.
    auto signedValue = [&](const char *name) {
        bool ok = false;
        const qint64 value = parser.evaluateSigned(expander.expand(attributeText(element, name)), &ok);
        return ok ? quint32(quint64(value)) : 0u;
    };
    // Unlike signedValue, this evaluates the text without the expander. Failure gives 0, which for
    // end means an empty loop.
    auto plainValue = [&](const char *name) {
        bool ok = false;
        const quint64 value = parser.evaluateInteger(attributeText(element, name), &ok);
        return ok ? quint32(value) : 0u;
    };
    quint32 offset = 0;
    if (element->hasAttribute("add"))
        offset = signedValue("add");
    else if (element->hasAttribute("sub"))
        offset = 0u - signedValue("sub");
    const quint32 multiplier = element->hasAttribute("mul") ? signedValue("mul") : 1u;
    const quint32 start = plainValue("start");
    const quint32 end = plainValue("end");
    const quint32 increment = plainValue("incr");
    const QString index = attributeText(element, "index");

    // Tested before the increment, so an empty range goes silently even with incr 0.
    if (start >= end)
        return remove(element);
    if (increment == 0) {
        warning(QStringLiteral("XmlPP::processConditionals(): <for> with incr 0 never ends"));
        return remove(element);
    }
    // Count the repetitions before making any: a count past the limit, or one that wraps around
    // without reaching the end, would otherwise run until memory is gone.
    const quint64 body = bodyElementCount(element);
    // A body without elements costs nothing, yet its count is still bounded so that the loop below
    // ends.
    const quint64 allowed = body ? m_elementsLeft / body : m_elementsLeft;
    quint64 count = 0;
    bool wrapped = false;
    quint32 i = start;
    // Start 0, end 10 and incr 4 visit 0, 4 and 8, a count of 3. One step past allowed is enough
    // to refuse the loop.
    do {
        ++count;
        const quint32 next = i + increment;
        // A sum below its operand has wrapped past 32 bits. The flag only picks the warning; a
        // loop that wraps but reaches end within the limit is still made.
        wrapped = wrapped || next < i;
        i = next;
    } while (i < end && count <= allowed);
    if (count > allowed) {
        if (wrapped)
            warning(QStringLiteral("XmlPP::processConditionals(): <for> count wraps around"));
        else
            warning(limitWarning("for"));
        return remove(element);
    }
    m_elementsLeft -= count * body;

    // The names are made once: a long loop builds only the values.
    const QString alphaName = index + QStringLiteral("_alpha");
    const QString hexName = index + QStringLiteral("_hex");
    const QString apName = index + QStringLiteral("_ap");
    const QString apHexName = index + QStringLiteral("_ap_hex");
    return generate(element, count, [&](quint64 k) {
        const quint32 step = quint32(k);
        const quint32 value = start + step * increment;
        // Equals offset + multiplier * value in wrapping 32-bit arithmetic: start 2, incr 3, mul 4
        // and add 1 give value 5 and 1 + 8 + 12 = 21 for step 1.
        const quint32 ap = offset + multiplier * start + step * multiplier * increment;
        // Value 0 gives A, 25 gives Z, and 26 runs on to the next character, an opening square
        // bracket.
        const char16_t letter = char16_t(u'A' + start + step * (increment & 0xFFFF));
        MacroMap loopTable;
        loopTable.insert(index, QString::number(value));
        loopTable.insert(alphaName, QString(QChar(letter)));
        loopTable.insert(hexName, hexText(value));
        loopTable.insert(apName, QString::number(ap));
        loopTable.insert(apHexName, hexText(ap));
        return loopTable;
    });
}

// Each attribute is a macro name with its list of values, and the body is repeated for their
// combinations: lists of 2 and 3 items count as 6.
XMLNode *XmlPPTreeWalk::repeatEach(XMLElement *element, const QString &, const MacroMap &, bool)
{
    QStringList names;
    QList<QStringList> lists;
    quint64 count = 1;
    for (const XMLAttribute &attribute : element->attributes()) {
        QString values = QString::fromUtf8(attribute.value ? attribute.value : "");
        values.remove(QLatin1Char('\n'));
        names.append(QString::fromUtf8(attribute.name));
        lists.append(commaList(values));
        // Saturates above the limit, so the product of many lists cannot overflow.
        count = qMin(count * quint64(lists.last().size()), maximumGeneratedElements + 1);
    }
    // Charged before the combinations are built, since that list would itself be huge for a
    // refused loop.
    if (!takeElements(count, element)) {
        warning(limitWarning("foreach"));
        return remove(element);
    }
    QList<QStringList> combinations;
    XmlPP::combineValueLists(lists, combinations);
    return generate(element, quint64(combinations.size()), [&](quint64 k) {
        const QStringList &values = combinations.at(qsizetype(k));
        MacroMap loopTable;
        for (qsizetype i = 0; i < names.size(); ++i)
            loopTable.insert(names.at(i), values.at(i));
        return loopTable;
    });
}

XMLNode *XmlPPTreeWalk::recordFragment(XMLElement *element, const QString &fileName,
                                       const MacroMap &table, bool expandAll)
{
    // Only a preprocessed document has a table to keep fragments in.
    if (!element->hasAttribute("name") || !m_preprocessed)
        return keep(element, fileName, table, expandAll);
    // The children are stored unwalked; their conditions and loops are resolved at each xmlput,
    // with the table in force there.
    XMLNode *next = element->nextSibling;
    replaceWith(element, nullptr);
    // The table now owns the element, so it is not deleted here. A later xmldef of the same name
    // releases this one.
    m_preprocessed->definitionTable[attributeText(element, "name")].reset(element);
    return next;
}

XMLNode *XmlPPTreeWalk::putFragment(XMLElement *element, const QString &fileName,
                                    const MacroMap &table, bool expandAll)
{
    if (!element->hasAttribute("name"))
        return keep(element, fileName, table, expandAll);
    const QString name = attributeText(element, "name");
    const XMLElement *fragment = nullptr;
    if (m_preprocessed) {
        const auto found = m_preprocessed->definitionTable.find(name);
        if (found != m_preprocessed->definitionTable.end())
            fragment = found->second.get();
    }
    if (!fragment) {
        warning(QStringLiteral("XmlPP::processConditionals(): xmlput cannot fine xmldef named ") + name);
        return keep(element, fileName, table, expandAll);
    }
    // The stack holds only fragments being expanded now: using one twice in a row is allowed,
    // while A putting B putting A is stopped at the second A.
    if (m_fragmentStack.contains(name)) {
        warning(QStringLiteral("XmlPP::processConditionals(): xmlput of xmldef named %1 refers to itself")
                    .arg(name));
        return keep(element, fileName, table, expandAll);
    }

    // Walking a copy keeps the stored fragment unexpanded for later use, and an xmldef inside it
    // may replace the table entry meanwhile. std::function needs a copyable closure, hence the
    // shared_ptr.
    std::shared_ptr<XMLNode> copy(m_document->cloneNode(fragment, nullptr));
    m_fragmentStack.append(name);
    auto then = [this, element, copy] {
        m_fragmentStack.removeLast();
        // This node lies after the spliced children, so they are not walked a second time.
        XMLNode *next = element->nextSibling;
        replaceWith(element, takeChildren(copy.get()));
        delete element;
        return next;
    };
    // The macros attribute is ignored unless expansion is already on or expand_macros asks for it.
    // When it applies, the children are walked with expansion on.
    if (element->hasAttribute("macros") && (expandAll || element->hasAttribute("expand_macros")))
        return descend(copy->firstChild, fileName, tableWithMacros(table, attributeText(element, "macros")),
                       true, std::move(then));
    return descend(copy->firstChild, fileName, table, expandAll, std::move(then));
}
