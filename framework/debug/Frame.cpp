/*
 * Anchors the abstract stack frame's virtual destructor in one source file.
 */
#include "debug/Frame.h"

Frame::~Frame() = default;
