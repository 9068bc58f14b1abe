/*
 * Gives the abstract terminal interface's virtual destructor its single out-of-line definition.
 */
#include "debug/TargetIOServerTerminalInterface.h"

TargetIOServerTerminalInterface::~TargetIOServerTerminalInterface() = default;
