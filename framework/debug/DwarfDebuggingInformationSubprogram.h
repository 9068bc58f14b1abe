#pragma once

#include "debug/DwarfDebuggingInformationEntry.h"

// The entry of a DW_TAG_subprogram.
class DwarfDebuggingInformationSubprogram : public DwarfDebuggingInformationEntry
{
public:
    using DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry;
};
