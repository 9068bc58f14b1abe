#pragma once

#include "base/TraceLog.h"

#include <gtest/gtest.h>

#include <string>

// Collects the trace lines written while it lives, under the given mask. Trace lines go to
// standard output unless the program named a log file.
class CapturedTrace
{
public:
    explicit CapturedTrace(quint32 mask)
        : m_savedMask(traceMask)
    {
        traceMask = mask;
        ::testing::internal::CaptureStdout();
    }
    CapturedTrace(const CapturedTrace &) = delete;
    CapturedTrace &operator=(const CapturedTrace &) = delete;
    ~CapturedTrace()
    {
        if (!m_finished)
            finish();
    }

    std::string finish()
    {
        m_finished = true;
        traceMask = m_savedMask;
        return ::testing::internal::GetCapturedStdout();
    }

private:
    quint32 m_savedMask = 0;
    bool m_finished = false;
};
