#pragma once

#include "base/XMLElement.h"

#include <QDateTime>

#include <memory>

// An element of a memory-map or section-placement document.
class MemoryMapElement : public XMLElement
{
public:
    MemoryMapElement(char *tagName, bool readOnly);
    ~MemoryMapElement() override;

    // The Import element that the file this element came from replaced; kept with it.
    std::unique_ptr<MemoryMapElement> importElement;
    // Set on the root element of each loaded file.
    QDateTime lastModified;
    // Elements read from a file that is not writable cannot be edited.
    bool readOnly = false;
};
