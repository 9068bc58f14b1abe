#pragma once

#include "debug/TextLoadFile.h"

// Motorola S-records (format "srec").
class SRecordLoadFile : public TextLoadFile
{
public:
    // Reads the whole file; throws HException with the failing line's number.
    explicit SRecordLoadFile(const char *fileName);
};
