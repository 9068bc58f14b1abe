/*
 * Reads a whole script file into memory and hands its text to the ScriptSystem. The result tells
 * only whether the file could be opened, not how the script ended.
 */
#include "script/JavaScriptFileType.h"

#include "base/Path.h"
#include "script/ScriptSystem.h"
#include "script/ScriptSystemHost.h"

#include <QFile>

JavaScriptFileType::JavaScriptFileType(ScriptSystem *system, ScriptSystemHost *host)
    : m_system(system)
    , m_host(host)
{
}

bool JavaScriptFileType::run(const Path &path)
{
    QFile file(path.toString());
    if (!file.open(QIODevice::ReadOnly)) {
        if (m_host)
            m_host->showScriptError(QStringLiteral("Cannot open file"),
                                    QStringLiteral("Can't open '%1' for reading.").arg(path.toString()), false);
        return false;
    }
    QByteArray bytes = file.readAll();
    file.close();
    // The script ends at the first zero byte: the bytes 'a', 'b', 0, 'c' run as "ab". Each byte
    // kept becomes one Latin-1 character.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    m_system->runScript(QString::fromLatin1(bytes), true, QString(), QString());
    return true;
}
