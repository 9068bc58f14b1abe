/*
 * Makes one file writable or read-only. The command line is parsed completely before the file is
 * touched, so a reported option error leaves it unchanged. A missing file name prints the usage
 * text with status 0.
 */
#include "PcopyArgParse.h"

#include "base/CommandLineDiagnostics.h"
#include "base/SystemServices.h"
#include "properties/PropertyClassList.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <iostream>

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
    if (diagnostics.errorCount != 0)
        return 1;
    if (parser.fileName.isEmpty()) {
        PcopyArgParse::printUsage();
        return 0;
    }

    // Only writable is passed on: -w leaves it false, which is the read-only default.
    if (!setFileWritable(parser.fileName, parser.writable)) {
        std::fprintf(stderr, "fmode failed: can't make %s %s", QFile::encodeName(parser.fileName).constData(),
                     parser.writable ? "writable" : "readonly");
        return 1;
    }
    return 0;
}
