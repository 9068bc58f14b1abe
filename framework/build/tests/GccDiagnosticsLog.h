#pragma once

#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "toolchain/GCCDiagnosticParser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Writes main.c (an error and a warning on different lines) into the folder, compiles it with the
// cross gcc and feeds its diagnostics through the gcc parser into a "Compiling main.c" group of
// the log. The group, or null when the file or the compiler failed; source gets the file's path.
inline BuildLogItem *logGccDiagnostics(BuildLog &log, const QDir &folder, QString &source)
{
    source = folder.filePath(QStringLiteral("main.c"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write("int f(void)\n{\n    int unused;\n    return missing;\n}\n") < 0)
        return nullptr;
    file.close();
    QProcess gcc;
    gcc.start(QStringLiteral("riscv64-unknown-elf-gcc"),
              {QStringLiteral("-Wall"), QStringLiteral("-fno-diagnostics-show-caret"), QStringLiteral("-c"), source,
               QStringLiteral("-o"), folder.filePath(QStringLiteral("main.o"))});
    if (!gcc.waitForFinished(30000))
        return nullptr;
    log.setDiagnosticParser(new GCCDiagnosticParser);
    BuildLogItem *group = log.beginGroup(QStringLiteral("Compiling main.c"), 0, 1);
    for (const QString &line : QString::fromLocal8Bit(gcc.readAllStandardError()).split(QLatin1Char('\n')))
        if (!line.isEmpty())
            log.processOutput(line, true);
    log.endGroup();
    return group;
}
