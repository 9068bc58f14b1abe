#pragma once

#include "base/XMLElement.h"

#include <string>

// Text views of the own XML tree for readable test expectations.
inline std::string tagOf(const XMLNode *node)
{
    const auto *element = dynamic_cast<const XMLElement *>(node);
    return element ? element->tagName() : "(not an element)";
}

inline std::string attributeOf(const XMLNode *node, const char *name)
{
    const auto *element = dynamic_cast<const XMLElement *>(node);
    const char *value = element ? element->attribute(name) : nullptr;
    return value ? value : "(absent)";
}
