#pragma once

#include <memory>

// An in-process crash handler that writes a minidump of the crashing thread into a folder.
// Constructing it installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP;
// destroying it puts the former handlers back. Everything the signal handler touches is
// prepared here, so that it neither allocates nor takes locks while the process is crashing.
class MinidumpWriter
{
public:
    // Called inside the signal handler once the dump has been tried, with the folder, the
    // dump's full path (empty when no file could be made), the context given at construction
    // and whether the dump was written. Whatever it answers, when it returns the signal takes
    // its default course, which ends the process.
    using Callback = bool (*)(const char *folder, const char *dumpPath, void *context,
                              bool succeeded);

    // folder: zero-terminated UTF-8, or null when there is nowhere to write (every dump fails).
    MinidumpWriter(const char *folder, Callback callback, void *context);
    ~MinidumpWriter();

    MinidumpWriter(const MinidumpWriter &) = delete;
    MinidumpWriter &operator=(const MinidumpWriter &) = delete;

    struct State;

private:
    std::unique_ptr<State> m_state;
};
