/*
 * Runs build commands as child processes for one build slot and prints their output and the
 * progress messages. A command goes through run, which either waits for it or leaves it pending;
 * commandFinished then polls it until it ends, and waitForBuilders sleeps over several builders'
 * children at once. Both ways report a failure through ended, which removes the output file and
 * counts the error. beginGroup stores the project and configuration that outputLine later adds to
 * the child's lines.
 */
#include "TessBuildBuilder.h"

#include "base/Directories.h"
#include "base/Encoding.h"
#include "base/FileSystem.h"
#include "build/DiagnosticParser.h"
#include "editor/PunctuationProvider.h"
#include "project/ProjectSystem.h"

#include <QFileInfo>

#include <cctype>
#include <csignal>
#include <cstring>

namespace {

// Commands may name these tools without a path; run replaces a matching word with its path in the
// installation's bin directory.
const char *const suiteTools[] = {"pcopy", "xmlcopy", "makeheader", "fmode", "fremove"};

bool overridesFilter(DiagnosticParser *parser)
{
    // The base filter hides nothing; only a parser of its own changes what is printed.
    return parser != nullptr;
}

} // namespace

// The parser is borrowed and must outlive the builder; it may be null, and lines are then printed
// unfiltered. The stream for the children's error output is fixed here for the builder's whole
// life.
TessBuildBuilder::TessBuildBuilder(int threadNumber, bool echo, bool showOnly, bool errorsToStandardOutput,
                                   DiagnosticParser *parser, bool waitForOutput, bool verbose, bool nameProjects)
    : m_threadNumber(threadNumber)
    , m_parser(parser)
    , m_echo(echo)
    , m_showOnly(showOnly)
    , m_errorStream(errorsToStandardOutput ? stdout : stderr)
    , m_waitForOutput(waitForOutput)
    , m_verbose(verbose)
    , m_nameProjects(nameProjects)
{
}

TessBuildBuilder::~TessBuildBuilder() = default;

// The error count is kept on purpose across resets: runQoBuild adds up the counts after the build.
void TessBuildBuilder::reset() {}

// A numbered builder prints "2>text" so that lines from parallel builders can be told apart.
// Builder 0 prints no number and shows the group depth by indentation instead.
void TessBuildBuilder::printLine(const QString &text)
{
    if (m_threadNumber >= 1) {
        std::printf("%d>%s\n", m_threadNumber, text.toLocal8Bit().constData());
    } else {
        QByteArray line(m_indent, ' ');
        for (const QChar c : text) {
            const char byte = c.toLatin1();
            // Characters outside Latin-1 become 0 and are dropped, as are control characters such
            // as tabs. The cast is needed because isprint is undefined for negative char values.
            if (byte != 0 && std::isprint(static_cast<unsigned char>(byte)))
                line += byte;
        }
        line += '\n';
        std::fputs(line.constData(), stdout);
    }
    std::fflush(stdout);
}

// Callers compare the result with "<NULL>" and leave the project out of their text when it
// matches. Without a project system the name is empty, which does not match.
QString TessBuildBuilder::projectName() const
{
    if (!projectSystem)
        return QString();
    return projectSystem->projectName(projectSystem->projectOf(m_currentProject));
}

void TessBuildBuilder::beginGroup(ProjectElement *node, const QString &text, const QString &configuration, int)
{
    // The project, configuration and indentation are set before the test for verbose, because
    // outputLine uses the first two in quiet runs as well and endGroup takes the indentation back
    // unconditionally.
    m_currentProject = node;
    m_configuration = configuration;
    m_indent += 2;
    if (!m_verbose)
        return;
    if (!m_nameProjects) {
        printLine(text);
        return;
    }
    const QString name = projectName();
    if (name == QLatin1String("<NULL>"))
        return;
    const PunctuationProvider &punctuation = PunctuationProvider::instance();
    printLine(text + QStringLiteral(" from project ") + punctuation.quoted(name)
              + QStringLiteral(" in configuration ") + punctuation.quoted(configuration));
}

void TessBuildBuilder::endGroup(ProjectElement *, const QString &)
{
    m_currentProject = nullptr;
    m_configuration = QString();
    m_indent -= 2;
}

void TessBuildBuilder::runCommand(const QString &workingDirectory, const QStringList &arguments,
                                  const QString &outputFile)
{
    run(workingDirectory, arguments, outputFile, true);
}

// Returns while the child may still be running; commandFinished must then be called until it
// answers true, since that is where the result is collected.
void TessBuildBuilder::startCommand(const QString &workingDirectory, const QStringList &arguments,
                                    const QString &outputFile)
{
    run(workingDirectory, arguments, outputFile, false);
}

void TessBuildBuilder::run(const QString &workingDirectory, const QStringList &arguments, const QString &outputFile,
                           bool wait)
{
    // Cleared first, so that a run that only shows its command leaves nothing pending and
    // commandFinished answers true at once.
    m_pending = false;
    m_outputFile = outputFile;
    m_command = arguments.join(QLatin1Char(' '));
    // A run that only shows its commands leaves the disk as it was.
    if (!m_outputFile.isEmpty() && !m_showOnly)
        makeParentDirectories(m_outputFile);
    if (m_echo)
        printLine(m_command);
    if (m_showOnly)
        return;
    // The parser needs the directory and tool before the child's first line reaches filterLine.
    // The tool is the bare file name, so "/usr/bin/gcc" gives "gcc"; value(0) yields an empty
    // string for an empty list instead of failing.
    if (m_parser) {
        m_parser->setWorkingDirectory(workingDirectory);
        m_parser->setToolName(QFileInfo(arguments.value(0)).fileName());
    }
    QList<QByteArray> vector;
    vector.reserve(arguments.size());
    for (const QString &argument : arguments) {
        QString mapped = argument;
        for (const char *tool : suiteTools) {
            // Every word is compared, not just the first, and only as a whole: "pcopy" becomes the
            // path ending in "/bin/pcopy", "pcopy2" stays. m_command was joined earlier, so echo
            // and error messages show the short form.
            if (argument == QLatin1String(tool)) {
                mapped = installationDirectory() + QStringLiteral("/bin/") + argument;
                break;
            }
        }
        vector << mapped.toLocal8Bit();
    }
    if (projectSystem)
        setEnvironment(projectSystem->buildEnvironment());
    std::fflush(stdout);
    const QByteArray directory = workingDirectory.toLocal8Bit();
    // An empty working directory is passed as null rather than as an empty path.
    const int result = start(vector, wait, directory.isEmpty() ? nullptr : directory.constData(), true);
    // A failure that is known already is reported here in both modes and leaves nothing pending,
    // so commandFinished does not report it a second time.
    if (result != 0 || startFailed())
        ended(result);
    else
        m_pending = !wait;
}

void TessBuildBuilder::ended(int status)
{
    if (status == 0 && !startFailed())
        return;
    // A failed command may leave a partly written file; removing it keeps a later build from
    // taking it for a finished output.
    if (!m_outputFile.isEmpty())
        removeFile(m_outputFile);
    // Failure to start is tested first, because without a process there is no signal or exit code
    // to report. The signal comes next, as a killed process has no exit status of its own.
    if (startFailed()) {
        printLine(QStringLiteral("can't execute command \"") + m_command + QLatin1Char('"'));
    } else if (terminatingSignal() != 0) {
        const char *name = strsignal(terminatingSignal());
        printLine(QStringLiteral("command \"") + m_command + QStringLiteral("\" terminated by signal ")
                  + QString::number(terminatingSignal()) + QStringLiteral(" (") + QString::fromLocal8Bit(name)
                  + QLatin1Char(')'));
    } else {
        printLine(QStringLiteral("command \"") + m_command + QStringLiteral("\" exited with status ")
                  + QString::number(exitCode()));
    }
    failed();
}

// Tells the project system as well as counting, whereas error only counts.
void TessBuildBuilder::failed()
{
    if (projectSystem)
        projectSystem->setBuildFailed(true);
    ++m_errors;
}

// True means that this builder can take its next command, whether the last one succeeded, failed
// or was never started. The parser's finished call is made only after a success.
bool TessBuildBuilder::commandFinished(ProjectElement *node, const QString &configuration)
{
    if (!m_pending)
        return true;
    int status = 0;
    // The scheduler sleeps in waitForBuilders; here we only look.
    if (pollOutput(status, 0))
        return false;
    m_pending = false;
    if (status != 0 || startFailed()) {
        ended(status);
        return true;
    }
    if (m_parser)
        m_parser->finished(node, configuration, m_outputFile);
    return true;
}

// The line arrives without its newline, so each path below adds one. Builder 3 in a verbose run
// that names projects prints "3>text from project 'app' in configuration 'Debug'". A line the
// parser claims is not printed at all.
void TessBuildBuilder::outputLine(bool isStandardOutput, const char *line)
{
    if (overridesFilter(m_parser) && m_parser->filterLine(QString::fromLocal8Bit(line)))
        return;
    std::FILE *stream = isStandardOutput ? stdout : m_errorStream;
    if (m_threadNumber > 0 && m_verbose)
        std::fprintf(stream, "%d>", m_threadNumber);
    if (*line)
        std::fputs(line, stream);
    if (m_nameProjects) {
        const QString name = projectName();
        if (name != QLatin1String("<NULL>"))
            std::fprintf(stream, " from project '%s' in configuration '%s'\n", name.toLocal8Bit().constData(),
                         m_configuration.toLocal8Bit().constData());
        else
            std::fputs("\n", stream);
    } else {
        std::fputs("\n", stream);
    }
    std::fflush(stream);
}

void TessBuildBuilder::error(const QString &text)
{
    printLine(text);
    ++m_errors;
}

void TessBuildBuilder::warning(const QString &) {}

void TessBuildBuilder::note(const QString &text)
{
    printLine(text);
}

void TessBuildBuilder::status(const QString &text)
{
    printLine(text);
}

void TessBuildBuilder::activity(const QString &text)
{
    printLine(text);
}

void TessBuildBuilder::markTerminated() {}

DiagnosticParser *TessBuildBuilder::diagnosticParser()
{
    return m_parser;
}

bool TessBuildBuilder::handleFile(const QString &)
{
    return true;
}

void TessBuildBuilder::enterTaskGroup(ProjectElement *, const QString &) {}

// The short sleep keeps a caller that loops on this from using a whole processor.
void TessBuildBuilder::idle()
{
    sleepMilliseconds(1);
}

void TessBuildBuilder::beginTask(ProjectElement *, const QString &, const QString &, int) {}

void TessBuildBuilder::endTask(ProjectElement *, const QString &) {}

void TessBuildBuilder::waitForBuilders(int count, Builder *const *builders)
{
    if (count <= 0 || !builders)
        return;
    // One sleep over every busy child's pipes and exit, so that a builder whose child ends is
    // given its next command at once.
    ProcessSet processes(count);
    int watched = 0;
    for (int index = 0; index < count; ++index) {
        // Builders of another type are passed over, since ProcessSet is given only this class.
        if (auto *builder = dynamic_cast<TessBuildBuilder *>(builders[index]))
            watched = processes.add(builder);
    }
    // With nothing to watch the wait is skipped, so the caller goes on at once. The limit lets it
    // look again even when no child has written or ended.
    if (watched > 0)
        processes.wait(m_waitForOutput ? 1000 : 100);
}
