/*
 * Defines the frame's destructor, which leaves the program it points to alone.
 */
#include "debug/ElfDwarfFrame.h"

ElfDwarfFrame::~ElfDwarfFrame() = default;
