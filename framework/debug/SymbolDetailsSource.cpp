/*
 * Holds just the out-of-line destructor of an abstract interface.
 */
#include "debug/SymbolDetailsSource.h"

SymbolDetailsSource::~SymbolDetailsSource() = default;
