/*
 * Gives the helper interface's virtual destructor its one out-of-line definition.
 */
#include "debug/TargetIOServerHelperFunctions.h"

TargetIOServerHelperFunctions::~TargetIOServerHelperFunctions() = default;
