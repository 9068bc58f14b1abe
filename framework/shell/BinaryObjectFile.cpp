/*
 * Recognizes binary files by the name's ending and, failing that, by their first bytes. The name
 * is tested first, so a known ending counts even if no such file exists.
 */
#include "shell/BinaryObjectFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace {

constexpr const char *kBinaryEndings[] = {".o",   ".kqo", ".zuz", ".obj", ".elf", ".kqx", ".zaz",
                                          ".exe", ".a",   ".kqa", ".viz", ".lib"};

} // namespace

bool isBinaryFileName(const QString &name)
{
    for (const char *ending : kBinaryEndings)
        if (name.endsWith(QLatin1String(ending)))
            return true;
    return false;
}

bool isBinaryObjectFile(const QString &path)
{
    if (isBinaryFileName(path))
        return true;
    // Only regular files: a pipe or a device would block the read.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(8);
    // The literal is split because E is a hex digit and would otherwise join the \x7f escape.
    return head.startsWith("\x7f" "ELF") || head == QByteArray("!<arch>\n");
}
