#pragma once

#include "base/ArgParse.h"

#include <QStringList>

// fremove's command line: options, then the files to remove.
class PcopyArgParse : public ArgParse
{
public:
    explicit PcopyArgParse(CommandLineDiagnostics &diagnostics);
    ~PcopyArgParse() override;

    static void printUsage();

    QStringList plainArguments;
    bool recursive = false;

protected:
    void plainArgument(const char *argument) override;

private:
    void help(const char *name, const char *value);
};
