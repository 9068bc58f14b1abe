#pragma once

// The main window's side of a debugger: the window answers the debugger's window call-backs
// through the debugger that derives from this.
class AtriumWindowDebuggerHelperFunctions
{
};
