#pragma once

#include <QtGlobal>

// The bits of a build request word. It travels unchanged from the request through the build
// list items and the recorded builds to the step generator; bits 16 to 31 of a task-begin
// item hold the task's step total.
enum BuildRequestFlag : quint32 {
    BuildRemoveOutputs = 0x1,
    BuildForce = 0x2,
    BuildNoCommands = 0x4,
    BuildQuiet = 0x8,
    BuildThisNodeOnly = 0x10,
    BuildCheckOnly = 0x40,
    BuildKeepGoing = 0x80,
    BuildNoTaskTitle = 0x100,
    BuildToolchainOption = 0x200,
    BuildNoUnity = 0x400,
    BuildShowCommandLines = 0x800,
    BuildParallelProjects = 0x1000,
    BuildTaskBegin = 0x2000,
    BuildTaskEnd = 0x4000,
};

inline constexpr int buildStepTotalShift = 16;
