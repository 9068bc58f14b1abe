/*
 * Defines the virtual destructor through which markers are destroyed polymorphically.
 */
#include "debug/MarkerType.h"

MarkerType::~MarkerType() = default;
