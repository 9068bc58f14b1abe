/*
 * Keeps one process-wide library path and mode, set through setLanguageIndex(), from which
 * create() builds each interface; an interface made earlier keeps its own copy.
 */
#include "editor/ClangInterface.h"

#include <QFileInfo>

namespace {

struct IndexConfiguration {
    QString library;
    bool inProcess = false;
};

IndexConfiguration &configuration()
{
    static IndexConfiguration index;
    return index;
}

} // namespace

ClangInterface::ClangInterface(const QString &libraryPath, bool inProcess)
    : m_libraryPath(libraryPath)
    , m_inProcess(inProcess)
{
}

void ClangInterface::setLanguageIndex(const QString &libraryPath, bool inProcess)
{
    configuration() = {libraryPath, inProcess};
}

QString ClangInterface::languageIndexLibrary()
{
    return configuration().library;
}

std::unique_ptr<ClangInterface> ClangInterface::create()
{
    const IndexConfiguration &index = configuration();
    // isFile() is false for a folder as well as for a missing path, so both answer null.
    if (index.library.isEmpty() || !QFileInfo(index.library).isFile())
        return nullptr;
    return std::make_unique<ClangInterface>(index.library, index.inProcess);
}
