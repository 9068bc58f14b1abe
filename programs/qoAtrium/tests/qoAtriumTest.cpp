// The IDE program end to end: start and orderly end, the hand-over to a running IDE, and the
// failures of a start, each in its own user folder and runtime folder.
#include "testsupport/QStringPrinter.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Bounds for a process to reach a point; generous for the sanitizer build, never expected.
constexpr int kStartBoundMs = 30000;

QString stagedProgram()
{
    return QDir(QString::fromUtf8(ATRIUM_STAGE_BIN)).filePath(QStringLiteral("qoAtrium"));
}

// A file that can't be opened reads as empty, so polling a log the IDE has not created yet just
// means "not there yet".
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Tests the condition before the deadline, so it is evaluated at least once even with a bound of
// 0, and once more after the last 20 ms sleep. Returns false only when the time is up.
bool waitUntil(const std::function<bool()> &condition, int milliseconds = kStartBoundMs)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Standard error of a process until it holds the text or the process ended.
QByteArray waitForError(QProcess &process, const QByteArray &expected)
{
    // waitForReadyRead() watches the current read channel, which is standard output by default;
    // without this line, new error text would not wake it.
    process.setReadChannel(QProcess::StandardError);
    QByteArray text;
    waitUntil([&] {
        process.waitForReadyRead(50);
        // Reading consumes the data, so the pieces are collected: the expected text may arrive
        // split over two reads.
        text += process.readAllStandardError();
        return text.contains(expected) || process.state() == QProcess::NotRunning;
    });
    // Picks up what is still buffered after the loop. A timeout is not reported as such; the
    // caller gets the text so far and checks it. That text can't be read from the process a second
    // time.
    return text + process.readAllStandardError();
}

} // namespace

// Gives each test a private home, user and runtime folder and keeps the processes it starts. A
// process's position in the vector is also the number of its log, so index 0 is the first IDE
// started and its log is ide0.log. A typical test starts an IDE, waits for its window through the
// log, acts on it and then checks exit code, logs and files.
class IdeProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("runtime")));
        // Leaves the runtime folder open to its owner alone, as is required of XDG_RUNTIME_DIR.
        ASSERT_TRUE(QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("user")));
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test early with its IDEs still running. They are killed and
        // waited for here, before the QProcess objects and the temporary folder go away.
        for (auto &process : processes)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(kStartBoundMs);
            }
    }

    QString runtimeFolder() const { return folder.filePath(QStringLiteral("runtime")); }
    QString logFile(int index) const { return folder.filePath(QStringLiteral("ide%1.log").arg(index)); }

    // Starts the IDE with the test's user and runtime folders and its own trace log.
    QProcess &start(const QStringList &arguments, const QString &program = stagedProgram())
    {
        // Taken before the push, so it equals the position the new process will get.
        const int index = int(processes.size());
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The first start may write its sample project under the documents folder.
        environment.insert(QStringLiteral("HOME"), folder.path());
        // Drops a value inherited from the environment of the test run, leaving the log file to
        // the -log option.
        environment.remove(QStringLiteral("ATRIUM_LOG_FILE"));
        process->setProcessEnvironment(environment);
        process->setProgram(program);
        // The test's own arguments come last, so an option that lacks its value can stand at the
        // very end. The setting turns multiple instances off; a test that wants a second IDE has
        // to pass the permit option.
        process->setArguments(QStringList{QStringLiteral("-rootuserdir"), folder.filePath(QStringLiteral("user")),
                                          QStringLiteral("-disable-crash-handler"), QStringLiteral("-log"),
                                          logFile(index), QStringLiteral("-log-flags"), QStringLiteral("7"),
                                          QStringLiteral("-set-setting"),
                                          QStringLiteral("Environment/Permit Multiple Atrium Instances=No")}
                              + arguments);
        // Does not wait for the IDE to come up; callers use waitForWindow() or one of the
        // finishing helpers.
        process->start();
        processes.push_back(std::move(process));
        // The reference survives later starts: a growing vector moves the pointers, not the
        // QProcess objects they own.
        return *processes.back();
    }

    bool logContains(int index, const QByteArray &text) const { return readFile(logFile(index)).contains(text); }
    // Looks only at the log, not at the process, so an IDE that ends early is noticed only when
    // the full bound of 30 seconds has passed.
    bool waitForWindow(int index) const
    {
        return waitUntil([&] { return logContains(index, "main window shown"); });
    }
    // A socket file of the single-instance channel, empty when there is none.
    QString socketFile() const
    {
        // Sockets are not regular files; QDir lists them only with the System filter.
        const QStringList names = QDir(runtimeFolder()).entryList({QStringLiteral("atrium-*")}, QDir::System);
        return names.isEmpty() ? QString() : QDir(runtimeFolder()).filePath(names.first());
    }
    // Asks the IDE to end with SIGTERM and returns its exit code. -1000 stands for a timeout and
    // -2000 for a crash, both outside the 0 to 255 of a real exit code. A process that simply dies
    // of the signal counts as a crash, so a result of 0 proves that the IDE handled it and left by
    // itself.
    static int endOrderly(QProcess &process)
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(kStartBoundMs))
            return -1000;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2000;
    }
    // Same results as endOrderly(), but sends no signal: for a start that must end by itself after
    // handing over.
    static int finish(QProcess &process)
    {
        if (!process.waitForFinished(kStartBoundMs))
            return -1000;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2000;
    }

    QTemporaryDir folder;
    // Declared after the folder and so destroyed before it.
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(IdeProcessTest, StartsShowsItsWindowAndEndsInOrder)
{
    QProcess &ide = start({});
    ASSERT_TRUE(waitForWindow(0)) << readFile(logFile(0)).toStdString();
    EXPECT_FALSE(socketFile().isEmpty());
    EXPECT_EQ(endOrderly(ide), 0) << ide.readAllStandardError().toStdString();
    // The orderly end saved the first-start layout.
    const QByteArray settings =
        readFile(folder.filePath(QStringLiteral("user/Velkor Ambrel for RISC-V/v3/settings.xml")));
    EXPECT_TRUE(settings.contains("50,50,650,440")) << settings.toStdString();
}

TEST_F(IdeProcessTest, SecondStartHandsItsFileToTheRunningIde)
{
    start({});
    // The first IDE must be up before the second starts, or the two could race for the role of the
    // running one.
    ASSERT_TRUE(waitForWindow(0));
    const QString source = folder.filePath(QStringLiteral("main.c"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QProcess &second = start({source});
    EXPECT_EQ(finish(second), 0);
    EXPECT_FALSE(logContains(1, "main window shown"));
    // Polled, because the second process may have ended before the first one has logged the
    // message.
    EXPECT_TRUE(waitUntil([&] { return logContains(0, "message: " + source.toLocal8Bit()); }))
        << readFile(logFile(0)).toStdString();
}

TEST_F(IdeProcessTest, SecondStartWithoutArgumentsRaisesTheRunningIde)
{
    start({});
    ASSERT_TRUE(waitForWindow(0));
    QProcess &second = start({});
    EXPECT_EQ(finish(second), 0);
    EXPECT_FALSE(logContains(1, "main window shown"));
    // With no file to pass on, the message logged is "(raise)" instead of a path.
    EXPECT_TRUE(waitUntil([&] { return logContains(0, "message: (raise)"); }));
}

TEST_F(IdeProcessTest, PermitOptionStartsASecondIde)
{
    QProcess &first = start({});
    ASSERT_TRUE(waitForWindow(0));
    QProcess &second = start({QStringLiteral("-permit-multiple-atrium-instances")});
    ASSERT_TRUE(waitForWindow(1)) << second.readAllStandardError().toStdString();
    // Checked once the second window is up: by then a hand-over would have taken place instead.
    EXPECT_FALSE(logContains(0, "message:"));
    EXPECT_EQ(endOrderly(second), 0);
    EXPECT_EQ(endOrderly(first), 0);
}

TEST_F(IdeProcessTest, StartAfterACrashTakesOverTheStaleSocket)
{
    QProcess &first = start({});
    ASSERT_TRUE(waitForWindow(0));
    // Sends SIGKILL, which can't be handled, so the IDE gets no chance to remove its socket.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(kStartBoundMs));
    ASSERT_FALSE(socketFile().isEmpty()) << "a killed IDE leaves its socket behind";
    start({});
    ASSERT_TRUE(waitForWindow(1)) << readFile(logFile(1)).toStdString();
    // Proves that the second IDE really listens: the third start must end with 0 and its message
    // must turn up in log 1, not in the log of the killed IDE.
    QProcess &third = start({});
    EXPECT_EQ(finish(third), 0);
    EXPECT_TRUE(waitUntil([&] { return logContains(1, "message: (raise)"); }));
    // Masks out the owner's bits and expects nothing to remain. A socket with mode 0700 passes;
    // with 0660 the two group bits would be left.
    EXPECT_EQ(QFileInfo(socketFile()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup |
                                                        QFile::WriteGroup),
              QFile::Permissions());
}

TEST_F(IdeProcessTest, CommandLineErrorsEndWithStatusOne)
{
    // The error box waits for a person; the terminate signal closes it and the status stays.
    const char *cases[] = {"-no-such-option", "-packagesdir"};
    // One unknown option, and one known option that ends the command line without its value.
    for (const char *word : cases) {
        SCOPED_TRACE(word);
        // Read before start() adds the process, to name the log of this round; the earlier rounds
        // stay in the vector.
        const int index = int(processes.size());
        QProcess &ide = start({QString::fromLatin1(word)});
        const QByteArray text = waitForError(ide, "Command Line Error");
        EXPECT_TRUE(text.contains("Command Line Error")) << text.toStdString();
        EXPECT_EQ(endOrderly(ide), 1);
        EXPECT_FALSE(logContains(index, "main window shown"));
    }
}

TEST_F(IdeProcessTest, LogOptionWithoutValueIsAnError)
{
    // Bypasses start(), which would already pass a complete -log option. This error is expected to
    // end the program without a signal, in contrast to the error box above.
    QProcess process;
    process.start(stagedProgram(), {QStringLiteral("-log")});
    ASSERT_TRUE(process.waitForFinished(kStartBoundMs));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError().trimmed(), QByteArray("error: argument expected"));
}

TEST_F(IdeProcessTest, MissingOrInvalidDefinitionEndsWithAFailure)
{
    const QString bin = folder.filePath(QStringLiteral("install/bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString program = bin + QStringLiteral("/qoAtrium");
    // A copy of its own: the installation folder comes from the program's real path.
    if (::link(QFile::encodeName(stagedProgram()).constData(), QFile::encodeName(program).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(stagedProgram(), program));
    }
    const QString staged = QString::fromUtf8(ATRIUM_STAGE_BIN);
    // Present in every case, so that only the two files below decide the outcome.
    ASSERT_TRUE(QFile::copy(staged + QStringLiteral("/environment.xml"), bin + QStringLiteral("/environment.xml")));
    // A null content leaves the file out, "copy" takes the staged one, and other text is written
    // as it stands. The last member is the file the error must name. The keyboard cases need a
    // good atrium.xml to get past the first check, and a broken file is reported in the same words
    // as an absent one.
    const struct {
        const char *atrium;
        const char *keyboard;
        const char *file;
    } cases[] = {
        {nullptr, nullptr, "atrium.xml"},
        {"<atrium><definemenu", nullptr, "atrium.xml"},
        {"copy", nullptr, "keyboard.xml"},
        {"copy", "not xml <", "keyboard.xml"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.atrium ? c.atrium : "(none)");
        // Clears the files of the round before, since QFile::copy() refuses to overwrite. In the
        // first round there is nothing to remove, and the result is ignored.
        QFile::remove(bin + QStringLiteral("/atrium.xml"));
        QFile::remove(bin + QStringLiteral("/keyboard.xml"));
        auto write = [&](const char *content, const char *name) {
            const QString target = bin + QLatin1Char('/') + QLatin1String(name);
            if (!content)
                return;
            if (QByteArray(content) == "copy") {
                ASSERT_TRUE(QFile::copy(staged + QLatin1Char('/') + QLatin1String(name), target));
                return;
            }
            // Closed, and thereby flushed, when the lambda returns, which is before the IDE
            // starts.
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        write(c.atrium, "atrium.xml");
        write(c.keyboard, "keyboard.xml");
        QProcess &ide = start({}, program);
        const QByteArray expected = QByteArray("'") + c.file + "' user interface configuration file can't be found";
        const QByteArray text = waitForError(ide, expected);
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
        // The process is still waiting at its error after the text has appeared; the signal ends
        // it and the failure status 1 must survive.
        EXPECT_EQ(endOrderly(ide), 1);
    }
}

TEST_F(IdeProcessTest, StartBringsUpItsServicesAndOpensItsFiles)
{
    const QString userData = folder.filePath(QStringLiteral("user/Velkor Ambrel for RISC-V/v3"));
    const QString recovery = userData + QStringLiteral("/AutoRecovery");
    // The recovery copies must be in place before the start, because the clean-up is checked in
    // that start's log.
    ASSERT_TRUE(QDir().mkpath(recovery));
    for (const char *name : {"old.c", "fresh.c"}) {
        QFile copy(recovery + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("int x;\n");
        copy.close();
    }
    // Past the default keep time of 28 days.
    QFile old(recovery + QStringLiteral("/old.c"));
    // The time can be set only on an open file, and ReadWrite keeps the content that WriteOnly
    // would truncate.
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // 40 days is 12 past the limit, while fresh.c keeps the current time, so exactly one copy
    // should be removed.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-40), QFileDevice::FileModificationTime));
    old.close();
    const QString source = folder.filePath(QStringLiteral("main.c"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("int main(void) { return 0; }\n");
    file.close();
    // Package arguments must exist; they are installed in the order of their names.
    const QString later = folder.filePath(QStringLiteral("zeta.qoPackage"));
    const QString earlier = folder.filePath(QStringLiteral("alpha.qoPackage"));
    for (const QString &package : {later, earlier}) {
        QFile archive(package);
        // Created empty; the test checks only that the arguments are taken up and in which order.
        ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    }

    // Passed with zeta before alpha, so keeping the command line order would fail the check below.
    QProcess &ide = start({later, source, earlier});
    ASSERT_TRUE(waitForWindow(0)) << readFile(logFile(0)).toStdString();
    // Read once, after the window line has appeared, so the services below must have logged their
    // lines by then.
    const QByteArray log = readFile(logFile(0));
    for (const char *line : {"HUDs: 0", "help contents: ", "script system: ready", "source-control providers: ",
                             "expired recovery copies removed: 1", "package folder: ", "help browser: HelpBrowser",
                             "start page: file:///", "/html/vx_dashboard.htm", "browser home: ",
                             "/html/home.htm", "help contents synchronised with ", "project explorer: made"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(log.contains(line)) << log.toStdString();
    }
    EXPECT_TRUE(log.contains("opened: " + source.toLocal8Bit())) << log.toStdString();
    const qsizetype alpha = log.indexOf("package argument: " + earlier.toLocal8Bit());
    const qsizetype zeta = log.indexOf("package argument: " + later.toLocal8Bit());
    EXPECT_GE(alpha, 0);
    // indexOf() gives -1 for a missing line, so a lost zeta fails here too: -1 is not greater than
    // a found alpha.
    EXPECT_GT(zeta, alpha);
    EXPECT_FALSE(QFile::exists(recovery + QStringLiteral("/old.c")));
    EXPECT_TRUE(QFile::exists(recovery + QStringLiteral("/fresh.c")));
    EXPECT_EQ(endOrderly(ide), 0) << ide.readAllStandardError().toStdString();
    // The orderly end wrote the opened file's history into the settings.
    const QByteArray settings = readFile(userData + QStringLiteral("/settings.xml"));
    EXPECT_TRUE(settings.contains("Environment/File History")) << settings.toStdString();
}
