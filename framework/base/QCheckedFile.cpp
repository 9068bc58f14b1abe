/*
 * Puts questions in front of QFile::open. The override of open runs overwriteCheck first and
 * returns false, before QFile sees the call, when that check refuses. The check asks about an
 * existing file, then about a missing folder, through one prompter pointer that all objects share.
 * The text functions only build strings, and the check itself does not use them.
 */
#include "base/QCheckedFile.h"

#include "base/FileSystem.h"

#include <QDir>
#include <QFileInfo>

namespace QTx {

namespace {
// Whoever installs a prompter must call setPrompter(nullptr) before destroying it, since later
// opens still use this pointer.
QCheckedFile::Prompter *currentPrompter = nullptr;
}

QCheckedFile::Prompter::~Prompter() = default;

QString QCheckedFile::warningTitle()
{
    return QStringLiteral("Warning");
}

QString QCheckedFile::errorTitle()
{
    return QStringLiteral("Error");
}

QString QCheckedFile::replaceQuestion(const QString &fileName)
{
    return QStringLiteral("The file '") + fileName + QStringLiteral("' already exists.\n\n") +
           QStringLiteral("Do you want to replace it?");
}

QString QCheckedFile::createDirectoryQuestion(const QString &folder)
{
    return QStringLiteral("The directory '") + folder +
           QStringLiteral("' does not exist.\n\nDo you want to create it?");
}

QString QCheckedFile::createDirectoryFailure(const QString &folder)
{
    return QStringLiteral("Cannot create directory '") + folder + QStringLiteral("'.");
}

void QCheckedFile::setPrompter(Prompter *prompter)
{
    currentPrompter = prompter;
}

QCheckedFile::Prompter *QCheckedFile::prompter()
{
    return currentPrompter;
}

QCheckedFile::QCheckedFile(const QString &name) : QFile(name) {}

QCheckedFile::~QCheckedFile() = default;

bool QCheckedFile::open(OpenMode mode)
{
    if (!overwriteCheck(mode))
        return false;
    return QFile::open(mode);
}

bool QCheckedFile::overwriteCheck(OpenMode mode) const
{
    const QString name = fileName();
    // ReadWrite contains the WriteOnly bit, so it counts as writing too.
    const bool writing = mode.testFlag(QIODevice::WriteOnly);
    if (writing && QFileInfo::exists(name)) {
        if (!(currentPrompter && currentPrompter->confirmReplace(name)))
            return false;
    }
    if (!writing)
        return true;

    // A bare name such as "notes.txt" gives ".", which is a folder, so no question follows.
    const QString folder = QFileInfo(name).path();
    if (QFileInfo(folder).isDir())
        return true;
    if (currentPrompter && !currentPrompter->confirmCreateDirectory(folder))
        return false;
    if (makeDirectory(QDir(folder)))
        return true;
    if (currentPrompter)
        currentPrompter->reportCreateDirectoryFailed(folder);
    return false;
}

} // namespace QTx
