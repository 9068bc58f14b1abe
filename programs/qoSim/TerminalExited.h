#pragma once

// Raised from inside a target operation when the served program has ended; it unwinds the
// operation back to the debug session, which ends quietly.
struct TerminalExited
{
};
