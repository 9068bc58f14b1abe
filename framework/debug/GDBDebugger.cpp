/*
 * Holds the out-of-line destructor of this intermediate debugger layer.
 */
#include "debug/GDBDebugger.h"

GDBDebugger::~GDBDebugger() = default;
