/*
 * Links a section's record to the one placed before it and supplies the names that symbols are
 * built from.
 */
#include "SectionRecord.h"

#include "project/MemoryMapElement.h"

SectionRecord::SectionRecord(SectionRecord *previousRecord, MemoryMapElement *sectionElement,
                             MemoryMapElement *segmentElement)
    : previous(previousRecord)
    , section(sectionElement)
    , segment(segmentElement)
    , m_name(symbolName(sectionElement))
{
    if (previous)
        previous->last = false;
}

QString SectionRecord::name(bool stripLeadingDot) const
{
    // At most one dot goes, so "..a" gives ".a"; spaces were already replaced when the record was
    // made.
    if (stripLeadingDot && m_name.startsWith(u'.'))
        return m_name.mid(1);
    return m_name;
}

QString SectionRecord::symbolName(const MemoryMapElement *element)
{
    QString name = element->name();
    name.replace(u' ', u'_');
    return name;
}
