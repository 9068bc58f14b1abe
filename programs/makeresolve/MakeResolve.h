#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

class SymbolResolver;

// The makeresolve run: reads the link's inputs, resolves the symbols of the intermediate-
// language objects and writes the resolution file and the two input lists. Messages go to
// standard error; run answers the exit status.
class MakeResolve
{
public:
    // argv: files list, resolution file, ld files list, LTO files list, log file, keep names.
    int run(int argc, const char *const *argv);

    static const char usage[];

private:
    // False after a message: the program ends with status 1.
    bool readFilesList(const QString &path, QStringList &inputs) const;
    bool classify(const QString &path, SymbolResolver &resolver);
    bool writeResolution(const QString &path, const SymbolResolver &resolver) const;
    bool writeList(const QString &path, const QStringList &paths) const;

    QStringList m_ldFiles;
    QStringList m_ltoFiles;
};
