#include "properties/PropertyValueGroupClass.h"

#include "base/XMLElement.h"

#include <QStringList>

#include <cstring>

namespace {

QString pageText(const XMLElement &element)
{
    return element.hasAttribute("page") ? element.attributeText("page")
                                        : QStringLiteral("General");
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
        if (entry->hasAttribute("family"))
            entries.append(QStringLiteral("%1~~%2").arg(name, entry->attributeText("family")));
        else
            entries.append(name);
    }
    setEnumerates(entries);
}

PropertyValueGroupClass::~PropertyValueGroupClass() = default;
