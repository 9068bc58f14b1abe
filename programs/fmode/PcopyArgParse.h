#pragma once

#include "base/ArgParse.h"

#include <QString>

// fmode's command line: an option, then the file. Plain words are joined without a separator.
class PcopyArgParse : public ArgParse
{
public:
    explicit PcopyArgParse(CommandLineDiagnostics &diagnostics);
    ~PcopyArgParse() override;

    static void printUsage();

    QString fileName;
    bool writable = false;
    // Read-only is the default; the option exists so that build steps can say so.
    bool readOnly = false;

protected:
    void plainArgument(const char *argument) override;

private:
    void help(const char *name, const char *value);
};
