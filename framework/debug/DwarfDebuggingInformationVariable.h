#pragma once

#include "debug/DwarfDebuggingInformationEntry.h"

// The entry of a DW_TAG_variable.
class DwarfDebuggingInformationVariable : public DwarfDebuggingInformationEntry
{
public:
    using DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry;
};
