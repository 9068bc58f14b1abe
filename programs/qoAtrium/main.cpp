/*
 * Runs the IDE and, if a restart was requested, passes the original command line to runProgram
 * before returning the status.
 */
#include "StartAtrium.h"

#include "base/SystemServices.h"

#include <QString>
#include <QStringList>

int main(int argc, char **argv)
{
    const int status = startAtrium(argc, argv);
    if (atriumRestartRequested()) {
        QStringList words;
        for (int i = 0; i < argc; ++i)
            words.append(QString::fromLocal8Bit(argv[i]));
        runProgram(words, false, QString());
    }
    return status;
}
