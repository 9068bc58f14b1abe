/*
 * Keeps an element's tag name and attributes and frees their strings. Lookups and setAttribute
 * share one linear, case-sensitive search, so a name is stored once: setting it again changes the
 * entry in place, and only a new name is added at the end.
 */
#include "base/XMLElement.h"

#include <cstring>
#include <utility>

XMLElement::XMLElement(char *tagName)
    : m_tagName(tagName)
{
}

XMLElement::~XMLElement()
{
    delete[] m_tagName;
    for (XMLAttribute &attribute : m_attributes) {
        delete[] attribute.name;
        delete[] attribute.value;
    }
}

void XMLElement::setTagName(char *name)
{
    if (name == m_tagName)
        return;
    delete[] m_tagName;
    m_tagName = name;
}

const char *XMLElement::tagName() const
{
    return m_tagName ? m_tagName : "";
}

void XMLElement::setAttribute(char *name, char *value)
{
    // The value was handed over even though it cannot be stored without a name, so it is freed
    // here.
    if (!name) {
        delete[] value;
        return;
    }
    if (XMLAttribute *existing = find(name)) {
        // The caller may pass the array already stored, which must then survive.
        if (existing->value != value)
            delete[] existing->value;
        existing->value = value;
        // The entry keeps its first name array, so the equal one passed in is surplus.
        if (existing->name != name)
            delete[] name;
        return;
    }
    m_attributes.push_back({name, value});
}

void XMLElement::removeAttribute(const char *name)
{
    if (!name)
        return;
    for (auto it = m_attributes.begin(); it != m_attributes.end(); ++it) {
        if (std::strcmp(it->name, name) == 0) {
            delete[] it->name;
            delete[] it->value;
            m_attributes.erase(it);
            return;
        }
    }
}

bool XMLElement::hasAttribute(const char *name) const
{
    return find(name) != nullptr;
}

// Null means absent or stored without a value; hasAttribute tells the two apart.
const char *XMLElement::attribute(const char *name) const
{
    const XMLAttribute *found = find(name);
    return found ? found->value : nullptr;
}

QString XMLElement::attributeText(const char *name) const
{
    const char *value = attribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

const XMLAttributeList &XMLElement::attributes() const
{
    return m_attributes;
}

XMLAttribute *XMLElement::find(const char *name)
{
    return const_cast<XMLAttribute *>(std::as_const(*this).find(name));
}

const XMLAttribute *XMLElement::find(const char *name) const
{
    if (!name)
        return nullptr;
    for (const XMLAttribute &attribute : m_attributes) {
        if (std::strcmp(attribute.name, name) == 0)
            return &attribute;
    }
    return nullptr;
}
