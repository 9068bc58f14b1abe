#pragma once

#include <QString>

#include <cstdint>

class MemoryMapElement;

// One program section placed in one memory segment, chained after the section placed before
// it in the same segment.
class SectionRecord
{
public:
    // Creating a record after previous makes previous no longer the last of its chain.
    SectionRecord(SectionRecord *previous, MemoryMapElement *section, MemoryMapElement *segment);

    // The full name (".text"), or with strip set the base name without one leading dot
    // ("text"), from which symbols are built.
    QString name(bool stripLeadingDot) const;

    // An element's name as a symbol: spaces become "_".
    static QString symbolName(const MemoryMapElement *element);

    SectionRecord *previous = nullptr;
    MemoryMapElement *section = nullptr;
    MemoryMapElement *segment = nullptr;
    bool laidOut = false;
    bool inProgress = false;
    bool discarded = false;
    bool last = true;
    bool placeFromEnd = false;
    std::uint32_t placeFromEndOffset = 0;

private:
    QString m_name;
};
