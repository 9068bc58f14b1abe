#pragma once

#include "debug/TextLoadFile.h"

// A plain listing of an eight-digit address and space-separated bytes per line (format "hex").
class HexLoadFile : public TextLoadFile
{
public:
    // Reads the whole file; throws HException with the failing line's number.
    explicit HexLoadFile(const char *fileName);
};
