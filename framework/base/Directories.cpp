/*
 * Answers where the program and the user's folders are and what the host looks like, from the
 * environment, /proc and a few system calls. The program and installation folders are shared
 * state: they are computed once from the program file and read back later, so the setter has to
 * run before anything that builds paths on them. The other answers are worked out afresh on each
 * call, and the desktop hooks at the end are fixed replies.
 */
#include "base/Directories.h"

#include "base/Path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QStyleHints>

#include <cstdlib>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// A static inside a function is built on first use, so a call made while other globals are still
// being initialised finds it ready.
Path &programFolder()
{
    static Path folder;
    return folder;
}

Path &installationFolder()
{
    static Path folder;
    return folder;
}

// Names from the system are decoded as the rest of the file layer encodes them.
QString homeText()
{
    const char *home = std::getenv("HOME");
    return home ? QFile::decodeName(home) : QString();
}

} // namespace

QString executablePath()
{
    char buffer[1024];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink writes no terminator, so the length is passed on. A result that fills the buffer
    // may have been cut short and is refused; the program's first argument then serves instead.
    if (length >= 0 && length < ssize_t(sizeof buffer))
        return QFile::decodeName(QByteArray(buffer, qsizetype(length)));
    if (QCoreApplication::instance()) {
        const QStringList arguments = QCoreApplication::arguments();
        if (!arguments.isEmpty())
            return arguments.first();
    }
    return QString();
}

QString executableDirectory()
{
    return QFileInfo(executablePath()).absolutePath();
}

// With "/opt/app/bin/tool" and one level, the program folder is "/opt/app/bin" and the
// installation folder "/opt/app/bin/..", resolved to "/opt/app". Resolving also follows symbolic
// links, and it gives an empty string for a path that does not exist.
void setInstallationDirectory(const QString &programFile, int levels)
{
    const QString folder = QFileInfo(programFile).absolutePath();
    programFolder().setPath(QFileInfo(folder).canonicalFilePath());
    QString up = folder;
    for (int i = 0; i < levels; ++i)
        up += QStringLiteral("/..");
    installationFolder().setPath(QFileInfo(up).canonicalFilePath());
}

QString installationDirectory()
{
    return installationFolder().toString();
}

QString binaryDirectory()
{
    return programFolder().toString();
}

// Empty when HOME is not set. The folders built on it then start at the root, as in "/Documents".
QString homeDirectory()
{
    return homeText();
}

QString documentsDirectory()
{
    return homeText() + QStringLiteral("/Documents");
}

QString desktopDirectory()
{
    return homeText() + QStringLiteral("/Desktop");
}

QString userDataDirectory()
{
    return homeText() + QStringLiteral("/.local/share");
}

QString userApplicationsDirectory()
{
    return homeText() + QStringLiteral("/.local/share");
}

QString applicationUserDirectory(const QString &name)
{
    // "My Tool" becomes ".my_tool" in the home folder.
    return homeText() + QStringLiteral("/.") + name.toLower().replace(QChar(u' '), QChar(u'_'));
}

QString rootDirectory()
{
    return QStringLiteral("/");
}

QString systemDirectory()
{
    return QStringLiteral("/");
}

QString systemDataDirectory()
{
    return QStringLiteral("/usr/share");
}

QString temporaryDirectory()
{
    // The first variable that is set and not empty wins; whether the folder exists is not checked.
    for (const char *name : {"TMP", "TEMP", "TMPDIR"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return QFile::decodeName(value);
    }
    return QStringLiteral("/tmp");
}

QString environmentVariable(const QString &name, const QString &defaultValue)
{
    const char *value = std::getenv(name.toLocal8Bit().constData());
    // The default stands in for a variable that is not set; one set to nothing gives an empty
    // string.
    return value ? QString::fromLocal8Bit(value) : defaultValue;
}

bool setEnvironmentVariable(const QString &name, const QString &value)
{
    return ::setenv(name.toLocal8Bit().constData(), value.toLocal8Bit().constData(), 1) == 0;
}

// Gives the hardware type, such as "x86_64", and not the host's network name.
QString machineName()
{
    struct utsname names;
    if (::uname(&names) != 0)
        return QString();
    return QString::fromLocal8Bit(names.machine);
}

QString operatingSystemDescription()
{
    struct utsname names;
    if (::uname(&names) != 0)
        return QStringLiteral("Unknown");
    const QString description =
        (QString::fromLocal8Bit(names.sysname) + QChar(u' ') + QString::fromLocal8Bit(names.release)).trimmed();
    return description.isEmpty() ? QStringLiteral("Unknown") : description;
}

qint32 currentMilliseconds()
{
    struct timeval now;
    ::gettimeofday(&now, nullptr);
    const quint64 milliseconds = quint64(now.tv_sec) * 1000u + quint64(now.tv_usec) / 1000u;
    // Keeps the low 32 bits, so the value wraps about every 49.7 days and is negative for half of
    // that time. Take differences in unsigned arithmetic. It follows the wall clock, which can be
    // set back.
    return qint32(quint32(milliseconds));
}

int wheelScrollSettings(bool &pageScroll)
{
    pageScroll = false;
    // The style hints need a GUI application; a command-line program gets Qt's default.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 3;
    return QGuiApplication::styleHints()->wheelScrollLines();
}

bool openUrlWithShell(const QString &url)
{
    Q_UNUSED(url);
    return false;
}

bool mailtoLink(const QString &address, const QString &subject, const QString &body)
{
    return openUrlWithShell(QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + subject +
                            QStringLiteral("&body=") + body);
}

bool systemHttpProxy(QString &host, int &port)
{
    // The caller's host and port keep their values, so the result has to be tested before they are
    // used.
    Q_UNUSED(host);
    Q_UNUSED(port);
    return false;
}

void volumeInformation(const QString &root, QString &label, int &kind)
{
    Q_UNUSED(root);
    // Both results are set, so the caller does not read leftovers from an earlier call.
    label.clear();
    kind = 0;
}

void progressHook(qint64 value, qint64 total)
{
    Q_UNUSED(value);
    Q_UNUSED(total);
}

void messageBoxHook() {}
