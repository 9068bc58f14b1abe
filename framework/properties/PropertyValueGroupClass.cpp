/*
 * Turns one group element of a property-group file into an enumeration property. The constructor
 * reads the element once to build the choice texts, and the two lookups walk the same children
 * again to lead from a chosen text back to its entry. All three walks stop at the first child that
 * is not an element, so they see the same stretch of entries.
 */
#include "properties/PropertyValueGroupClass.h"

#include "base/XMLElement.h"

#include <QStringList>

#include <cstring>

namespace {

// An element without a page attribute goes to the page "General".
QString pageText(const XMLElement &element)
{
    return element.hasAttribute("page") ? element.attributeText("page")
                                        : QStringLiteral("General");
}

bool isGroupEntry(const XMLElement &element)
{
    const char *tag = element.tagName();
    return tag && std::strcmp(tag, "groupEntry") == 0;
}

} // namespace

PropertyValueGroupClass::PropertyValueGroupClass(const XMLElement &groupElement, bool fromLibrary)
    : PropertyClass(groupElement.attributeText("name"), Enumeration, QStringList(),
                    pageText(groupElement), groupElement.attributeText("group"),
                    groupElement.attributeText("short"), groupElement.attributeText("long"),
                    groupElement.attributeText("default"), 0)
    , m_groupElement(&groupElement)
    , m_fromLibrary(fromLibrary)
{
    QStringList entries;
    // Text between the entries (a CDATA section, say) ends the list.
    for (const XMLNode *child = groupElement.firstChild; child; child = child->nextSibling) {
        const auto *entry = dynamic_cast<const XMLElement *>(child);
        if (!entry)
            break;
        if (std::strcmp(entry->tagName(), "groupEntry") != 0)
            continue;
        const QString name = entry->attributeText("name");
        // A family is joined to the name with "~~": name "A" and family "B" give the choice
        // "A~~B". Passing both texts to one arg call keeps a "%2" inside the name from being
        // replaced.
        if (entry->hasAttribute("family"))
            entries.append(QStringLiteral("%1~~%2").arg(name, entry->attributeText("family")));
        else
            entries.append(name);
    }
    setEnumerates(entries);
}

PropertyValueGroupClass::~PropertyValueGroupClass() = default;

// Compares the name attribute alone, so a choice text that carries a family, such as "A~~B", is
// not found here; findGroupEntryByPrefix resolves it to the entry "A".
const XMLElement *PropertyValueGroupClass::findGroupEntry(const QString &name) const
{
    if (!m_groupElement)
        return nullptr;
    for (const XMLNode *child = m_groupElement->firstChild; child; child = child->nextSibling) {
        const auto *entry = dynamic_cast<const XMLElement *>(child);
        if (!entry)
            break;
        if (isGroupEntry(*entry) && entry->attributeText("name") == name)
            return entry;
    }
    return nullptr;
}

const XMLElement *PropertyValueGroupClass::findGroupEntryByPrefix(const QString &text) const
{
    if (const XMLElement *exact = findGroupEntry(text))
        return exact;
    if (!m_groupElement)
        return nullptr;
    // Document order decides, not the length of the match: with the entries "AB" and then "ABC",
    // the text "ABCD" gives "AB". The exact lookup above has to run first, or "ABC" would give
    // "AB" too.
    for (const XMLNode *child = m_groupElement->firstChild; child; child = child->nextSibling) {
        const auto *entry = dynamic_cast<const XMLElement *>(child);
        if (!entry)
            break;
        if (isGroupEntry(*entry)
            && text.startsWith(entry->attributeText("name"), Qt::CaseInsensitive))
            return entry;
        if (entry->hasAttribute("aka") && text.startsWith(entry->attributeText("aka"), Qt::CaseInsensitive))
            return entry;
    }
    return nullptr;
}
