/*
 * Parses the whole command line and then removes the named files one at a time in the order given,
 * giving up with status 1 at the first failure and leaving earlier removals done.
 */
#include "PcopyArgParse.h"

#include "base/CommandLineDiagnostics.h"
#include "base/FileSystem.h"
#include "properties/PropertyClassList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <iostream>

namespace {

bool removeWord(const QString &word, bool recursive)
{
    if (!recursive)
        return removeFile(word);
    // isFile looks through links, so without the isSymLink test a link to a directory would reach
    // the tree removal.
    const QFileInfo info(word);
    if (info.isSymLink() || info.isFile())
        return removeFile(word);
    // Dot files must go too, or the folder can never be removed.
    return removeDirectoryTree(word, true);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    PropertyClassList properties;
    PropertyClassList::setGlobal(&properties);
    CommandLineDiagnostics diagnostics(QByteArray(argv[0]), std::cerr);
    diagnostics.makeCurrent();
    PcopyArgParse parser(diagnostics);

    if (argc < 2) {
        PcopyArgParse::printUsage();
        return 0;
    }
    parser.parse(argc - 1, argv + 1, 1);
    // Parsing errors end the run before anything is removed.
    if (diagnostics.errorCount != 0)
        return 1;
    // Options without a name, such as a lone -r, count as success.
    if (parser.plainArguments.isEmpty()) {
        PcopyArgParse::printUsage();
        return 0;
    }

    for (const QString &word : parser.plainArguments) {
        if (!removeWord(word, parser.recursive)) {
            std::fprintf(stderr, "fremove failed: can't delete %s", QFile::encodeName(word).constData());
            return 1;
        }
    }
    return 0;
}
