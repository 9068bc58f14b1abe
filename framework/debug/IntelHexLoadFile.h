#pragma once

#include "debug/TextLoadFile.h"

// Intel HEX records (format "ihex").
class IntelHexLoadFile : public TextLoadFile
{
public:
    // Reads the whole file; throws HException with the failing line's number.
    explicit IntelHexLoadFile(const char *fileName);
};
