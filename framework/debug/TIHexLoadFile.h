#pragma once

#include "debug/TextLoadFile.h"

// TI-TXT: @address lines, lines of bytes, q at the end (format "tihex").
class TIHexLoadFile : public TextLoadFile
{
public:
    // Reads the whole file; throws HException with the failing line's number.
    explicit TIHexLoadFile(const char *fileName);
};
