#include "project/MemoryMapElement.h"

MemoryMapElement::MemoryMapElement(char *tagName, bool readOnly)
    : XMLElement(tagName)
    , readOnly(readOnly)
{
}

MemoryMapElement::~MemoryMapElement() = default;
