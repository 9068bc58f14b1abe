#pragma once

#include "debug/Frame.h"

class ElfDwarfFile;

// A frame whose code belongs to a loaded program; names in it resolve in that program.
class ElfDwarfFrame : public Frame
{
public:
    explicit ElfDwarfFrame(ElfDwarfFile *file) : m_file(file) {}
    ~ElfDwarfFrame() override;

    ElfDwarfFile *file() const { return m_file; }
    void setFile(ElfDwarfFile *file) { m_file = file; }

protected:
    ElfDwarfFile *m_file = nullptr;
};
