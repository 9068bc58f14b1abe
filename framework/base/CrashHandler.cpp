/*
 * Prepares everything a crash will need in advance, then lets the minidump writer call back once
 * the dump has been attempted. The call-back runs in a damaged process, so it relies on byte
 * strings made at construction and on system calls, starts the reporter if there is one and ends
 * the process at once. Old dumps are pruned separately, by total size and by age.
 */
#include "base/CrashHandler.h"

#include "base/Directories.h"
#include "base/FileSystem.h"
#include "base/MinidumpWriter.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Never deleted: it lives until the process ends, so that no crash goes unrecorded during
// shut-down.
CrashHandler *installedHandler = nullptr;

} // namespace

// Its address is the context given to the writer, so it must stay where it is; CrashHandler keeps
// it on the heap.
class CrashHandlerData
{
public:
    CrashHandlerData(const QString &dumpsFolder, const QString &reporterPath);

    QString dumpsFolder;
    QByteArray dumpsFolderUtf8;
    QByteArray reporterPathUtf8;
    // Declared last and therefore destroyed first, while the strings that the call-back reads
    // still exist.
    std::unique_ptr<MinidumpWriter> writer;

private:
    static bool dumpWritten(const char *folder, const char *dumpPath, void *context,
                            bool succeeded);
};

CrashHandlerData::CrashHandlerData(const QString &folder, const QString &reporterPath)
    : dumpsFolder(folder)
{
    // Made now: the call-back runs inside the crash and may only read them.
    if (!folder.isEmpty())
        dumpsFolderUtf8 = QFileInfo(folder).absoluteFilePath().toUtf8();
    if (!reporterPath.isEmpty())
        reporterPathUtf8 = reporterPath.toUtf8();
    writer = std::make_unique<MinidumpWriter>(
        dumpsFolderUtf8.isEmpty() ? nullptr : dumpsFolderUtf8.constData(), &dumpWritten, this);
}

bool CrashHandlerData::dumpWritten(const char *, const char *dumpPath, void *context,
                                   bool succeeded)
{
    // Without a dump there is nothing to report, and the process is not ended here.
    if (!succeeded)
        return false;
    const auto *data = static_cast<const CrashHandlerData *>(context);
    if (!data->reporterPathUtf8.isEmpty()) {
        // The raw system call: the library's fork runs at-fork handlers, which may wait for
        // locks that the crashed thread holds.
        const long pid = ::syscall(SYS_fork);
        // A failed fork gives -1 and takes the same way out as the parent: no reporter, but still
        // exit status 1.
        if (pid == 0) {
            // The reporter must not inherit the crash handler's blocked signals.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            char *const arguments[] = {const_cast<char *>(data->reporterPathUtf8.constData()),
                                       const_cast<char *>(dumpPath), nullptr};
            ::execv(arguments[0], arguments);
            ::_exit(255);
        }
    }
    ::_exit(1);
}

CrashHandler::CrashHandler(const QString &dumpsFolder, const QString &reporterPath)
    : m_data(std::make_unique<CrashHandlerData>(dumpsFolder, reporterPath))
{
}

CrashHandler::~CrashHandler() = default;

void installCrashHandler(const QString &dumpsFolder, bool startReporter)
{
    const QString folder = dumpsFolder;
    // Comes before the handler is made, so that the folder is there when a dump has to be written.
    makeDirectoryPath(folder);
    // Built from the installation directory, which therefore has to be set before this call.
    const QString reporter = startReporter
        ? installationDirectory() + QStringLiteral("/bin/faultreport")
        : QString();
    installedHandler = new CrashHandler(folder, reporter);
}

void pruneCrashDumps(const QString &dumpsFolder)
{
    constexpr qint64 sizeLimit = 16 * 1024 * 1024;
    constexpr qint64 dayLimit = 14;
    const QDir folder(dumpsFolder);
    // Sorting by time puts the newest first; reversed, the oldest come first and are the first to
    // go.
    const QFileInfoList dumps = folder.entryInfoList(
        {QStringLiteral("*.dmp")}, QDir::Files | QDir::NoSymLinks | QDir::CaseSensitive,
        QDir::Time | QDir::Reversed);
    qint64 total = 0;
    for (const QFileInfo &dump : dumps)
        total += dump.size();
    const QDate today = QDate::currentDate();
    for (const QFileInfo &dump : dumps) {
        const qint64 age = dump.lastModified().date().daysTo(today);
        // The total shrinks with each deletion. Dumps of 10, 5 and 4 MiB, oldest first, make 19:
        // the first goes, 9 remain and the others stay if their age allows. Exactly 16 MiB or 14
        // days is still kept.
        if (total > sizeLimit || age > dayLimit || age < 0) {
            total -= dump.size();
            removeFile(dump.absoluteFilePath());
        }
    }
}
