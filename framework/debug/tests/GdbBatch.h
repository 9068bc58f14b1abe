#pragma once

#include "QemuGdbStub.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Each command given to gdb_batch.py with what gdb printed for it, in the order gdb ran them;
// a failed command's text is "!!! " and gdb's message.
using GdbBatchAnswers = std::vector<std::pair<QString, QString>>;

// gdb-multiarch in batch mode on the program, connected to a fresh qemu stopped at the start
// (a semihosting picolibc program on the virt machine), running the commands one by one past
// errors. The directory holds the command file and is gdb's working directory. A step that
// fails is a test failure and gives no answers.
inline GdbBatchAnswers runGdbBatch(const QString &directory, const QString &elf, const QStringList &commands)
{
    GdbBatchAnswers answers;
    QemuGdbStub qemu(QemuGdbStub::semihostingMachine(elf));
    if (!qemu.started()) {
        ADD_FAILURE() << "qemu did not start";
        return answers;
    }
    const QString commandFile = directory + QStringLiteral("/commands.txt");
    QFile file(commandFile);
    const QStringList prologue = {"set confirm off", "set pagination off",
                                  QStringLiteral("target remote 127.0.0.1:%1").arg(qemu.port)};
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write((prologue + commands).join(QLatin1Char('\n')).toUtf8() + '\n') < 0 || !file.flush()) {
        ADD_FAILURE() << "cannot write the gdb commands";
        return answers;
    }
    file.close();
    QProcess gdb;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ATRIUM_GDB_COMMANDS"), commandFile);
    gdb.setProcessEnvironment(environment);
    gdb.setWorkingDirectory(directory);
    gdb.start(QStringLiteral("gdb-multiarch"),
              {"-batch", "-nx", "-x", QStringLiteral(ATRIUM_SOURCE_DIR "/framework/debug/tests/gdb_batch.py"), elf});
    if (!gdb.waitForFinished(60000)) {
        gdb.kill();
        gdb.waitForFinished(5000);
        ADD_FAILURE() << "gdb did not finish";
        return answers;
    }
    for (const QString &line : QString::fromUtf8(gdb.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("@@@ ")))
            answers.emplace_back(line.mid(4), QString());
        else if (!answers.empty())
            answers.back().second += line + QLatin1Char('\n');
    }
    return answers;
}
