/*
 * Turns pcopy's command line into the public fields that CopyCommand reads. The constructor
 * registers the options: switches set a flag directly, while -D, -M and -help go through a member
 * function. Both macro options end up in one list of "name=value" texts, and words that are not
 * options are collected in order.
 */
#include "PcopyArgParse.h"

#include "base/HException.h"
#include "base/ProductIdentity.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

PcopyArgParse::PcopyArgParse(CommandLineDiagnostics &diagnostics)
    : ArgParse(diagnostics)
{
    addOption("-D", NextArgument, 1, &PcopyArgParse::defineMacro);
    addOption("-M", NextArgument, 1, &PcopyArgParse::defineMacroFromFile);
    addOption("-expandmacros", Switch, 1, nullptr, &expandMacros);
    addOption("-includes", Switch, 1, nullptr, &includes);
    addOption("-makedir", Switch, 1, nullptr, &makeDirectory);
    addOption("-verbose", Switch, 1, nullptr, &verbose);
    addOption("-s", Switch, 1, nullptr, &symbolicLinks);
    addOption("-P", Switch, 1, nullptr, &preserveSymbolicLinks);
    addOption("-help", Switch, 1, &PcopyArgParse::help);
}

PcopyArgParse::~PcopyArgParse() = default;

// Static, so usage can be printed without a parser object; it goes to stderr and leaves stdout
// alone.
void PcopyArgParse::printUsage()
{
    printBanner("pcopy");
    std::fputs("\n"
               "Usage: pcopy [option] source... destination\n"
               "\n"
               "  -D macro=value         Define macro\n"
               "  -M macro=file          Define 'macro' as contents of 'file'\n"
               "  -help                  Print options help\n"
               "  -expandmacros          Copy file as text file and expand macros\n"
               "  -includes              Copy file as text file and process #include directives\n"
               "  -makedir               Create destination directory if it doesn't exist\n"
               "  -verbose               Produce verbose output\n"
               "\n",
               stderr);
    std::fflush(stderr);
}

void PcopyArgParse::plainArgument(const char *argument)
{
    plainArguments.append(QString::fromLocal8Bit(argument));
}

void PcopyArgParse::defineMacro(const char *, const char *value)
{
    // Stored unsplit and unchecked here; CopyCommand parses the list before its first text copy.
    macroDefinitions.append(QString::fromLocal8Bit(value));
}

void PcopyArgParse::defineMacroFromFile(const char *, const char *value)
{
    // Empty parts are dropped before counting, so "name=" and "=file" have one part and fail.
    // "name=a=b" has three and fails as well, which means the file name cannot contain an equals
    // sign.
    const QStringList parts = QString::fromLocal8Bit(value).split(QLatin1Char('='), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        throw HException(QByteArray("syntax error in argument to \"") + value + "\"");
    QFile file(parts.at(1));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw HException(QByteArray("can't open \"") + QFile::encodeName(parts.at(1)) + "\"");
    QByteArray contents = file.readAll();
    // readAll() returns what it got even after a read error, so the error has to be asked for
    // separately.
    if (file.error() != QFileDevice::NoError)
        throw HException(QByteArray("can't open \"") + QFile::encodeName(parts.at(1)) + "\"");
    // The value ends at the first zero byte, as a C string would: "ab", zero, "cd" gives "ab".
    const qsizetype zero = contents.indexOf('\0');
    if (zero >= 0)
        contents.truncate(zero);
    // Same form as a -D text, so order among both options is kept; a line break at the end of the
    // file stays in the value.
    macroDefinitions.append(parts.at(0) + QLatin1Char('=') + QString::fromLocal8Bit(contents));
}

void PcopyArgParse::help(const char *, const char *)
{
    printUsage();
    // Ends the program while options are still being parsed, so nothing is copied.
    std::exit(0);
}
