/*
 * Gives the log interface's virtual destructor its one out-of-line definition.
 */
#include "debug/STAPLLog.h"

STAPLLog::~STAPLLog() = default;
