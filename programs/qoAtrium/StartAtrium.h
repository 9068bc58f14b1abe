#pragma once

// The IDE's whole start: every program-wide object in its order, the hand-over to an IDE
// already running, the event loop and the orderly end. Answers the exit status.
int startAtrium(int argc, char **argv);
// After the event loop: whether the main window asked for a restart.
bool atriumRestartRequested();
