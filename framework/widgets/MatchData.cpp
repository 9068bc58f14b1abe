/*
 * Defines the virtual destructor, so sources can be deleted through MatchIterator.
 */
#include "widgets/MatchData.h"

MatchIterator::~MatchIterator() = default;
