#pragma once

#include "DebuggerTestProgram.h"
#include "DebuggerTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>

// The debugger test program built by the packaged toolchain and loaded into the test debugger,
// its image in the test memory as the loader leaves it; no frame.
class LoadedTestProgram
{
public:
    // Builds and loads the program; false (with a test failure) when any step fails.
    bool load(int dwarfVersion, int optimisation)
    {
        if (!directory.isValid())
            return fail("no temporary directory");
        source = directory.filePath(QStringLiteral("prog.c"));
        elfPath = directory.filePath(QStringLiteral("prog.elf"));
        {
            QFile file(source);
            if (!file.open(QIODevice::WriteOnly) || file.write(debuggerTestProgram) < 0 || !file.flush())
                return fail("cannot write the program");
        }
        if (!riscvprogram::build(directory.path(), source, elfPath, riscvprogram::options(dwarfVersion, optimisation)))
            return false;
        debugger.loadProgram(Path(elfPath), 0);
        if (debugger.programs().size() != 1)
            return fail("the program did not load");
        riscvprogram::loadImage(target.memory, *debugger.programs().front()->elfFile());
        return true;
    }

    QTemporaryDir directory;
    QString source;
    QString elfPath;
    ElfDwarfFiles files;
    RecordingHelpers helpers;
    TestTarget target{&helpers};
    TestDebugger debugger{&target, &files};

protected:
    static bool fail(const std::string &why)
    {
        ADD_FAILURE() << why;
        return false;
    }
};
