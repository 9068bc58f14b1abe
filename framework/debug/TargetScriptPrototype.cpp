/*
 * Anchors the abstract interface by defining its virtual destructor out of line.
 */
#include "debug/TargetScriptPrototype.h"

TargetScriptPrototype::~TargetScriptPrototype() = default;
