/*
 * Runs MakeResolve on the command-line arguments and returns its result as exit code.
 */
#include "MakeResolve.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    MakeResolve makeResolve;
    return makeResolve.run(argc, argv);
}
