#pragma once

#include "base/Path.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class Frame;

// What the main window asks of the current debugger to put call frames into the editors. The
// window sits below the debugger, so the debugger answers through this interface.
class DebugFrameQueries
{
public:
    virtual ~DebugFrameQueries() = default;

    virtual int frameCount() = 0;
    // Index from 0, the innermost; below frameCount().
    virtual Frame *frame(int index) = 0;
    // The frame's source file as the debug information names it, its line (from 1) and its code
    // address. False, with no name and line, when no source is known for the frame; the address
    // is given even then.
    virtual bool frameLocation(Frame *frame, Path &debugName, int &line, std::uint32_t &address) = 0;
    // The source files of the program, as the debug information names them; an empty program
    // name stands for the first loaded program.
    virtual QStringList sourceFiles(const QString &program) = 0;
};
