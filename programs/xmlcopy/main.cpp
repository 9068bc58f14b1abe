#include "MyXMLPP2.h"

#include "base/Directories.h"
#include "base/XMLDocument.h"
#include "properties/PropertyClassList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

// The program-wide list lives exactly as long as main.
struct GlobalPropertyClasses
{
    GlobalPropertyClasses() { PropertyClassList::setGlobal(&list); }
    ~GlobalPropertyClasses() { PropertyClassList::setGlobal(nullptr); }
    PropertyClassList list;
};

// A regular file is replaced only once the new one is complete. A device or a pipe cannot be
// replaced by a renamed file without destroying it, so it is written in place.
bool writeOutput(XMLDocument &document, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile() || info.isDir())
        return document.writeFile(path, 2, 0);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !document.write(file, 2, 0))
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    GlobalPropertyClasses propertyClasses;
    setInstallationDirectory(executablePath(), 1);

    if (argc < 3) {
        std::fprintf(stderr, "%s: <infile> <outfile> [macro1=value;macro2=value;..]\n", argv[0]);
        return 1;
    }
    propertyClasses.list.defineSystemMacro(QStringLiteral("AtriumDir"), installationDirectory(), QString());

    MyXMLPP2 document;
    const QString macros = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (!loadPreprocessedXml(&document, QFile::decodeName(argv[1]), macros, true)) {
        std::fprintf(stderr, "load error %s at %d\n", document.errorText, document.errorLine);
        return 1;
    }
    // An empty or broken-off input reads without a root; copying it would hide the fault.
    if (!document.root) {
        std::fprintf(stderr, "load error no root element at %d\n", document.errorLine);
        return 1;
    }
    if (argc == 5) {
        delete[] document.doctype;
        // An empty name would make a declaration no XML reader accepts.
        document.doctype = argv[4][0] ? duplicateString(argv[4], std::strlen(argv[4])) : nullptr;
    }
    if (!writeOutput(document, QFile::decodeName(argv[2]))) {
        std::fprintf(stderr, "xmlcopy failed: couldn't write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
