/*
 * Gives the idle debugger its constructor, destructor and throwing frame lookup.
 */
#include "debug/GDBMeridixDebugger.h"

#include <stdexcept>

GDBMeridixDebugger::GDBMeridixDebugger() = default;

GDBMeridixDebugger::~GDBMeridixDebugger() = default;

Frame *GDBMeridixDebugger::frame(int)
{
    throw std::out_of_range("no frame");
}
