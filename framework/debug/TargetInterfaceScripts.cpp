// Target scripts, the extras menu and uploads of target memory.

#include "debug/TargetInterface.h"

#include "base/HException.h"
#include "base/Path.h"
#include "debug/LoadFileInterface.h"
#include "debug/LoadFileSectionInterface.h"
#include "debug/LoadFileSections.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "debug/TargetMemoryInterface.h"
#include "debug/UploadLoadFileSection.h"

// --- Target scripts ---

QString TargetInterface::loadTargetScriptFile(QString &path, bool quiet)
{
    // The project's script file takes precedence over the ScriptFile property. The choice is
    // handed back through path, which the callers pass on to the script engine along with the
    // text.
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    path = helpers.targetScriptFile();
    if (path.isEmpty())
        path = propertyText(m_properties[ScriptFile].get(), true);
    // Having no script file is allowed: text and path are both empty, and the callers then run
    // their script on its own.
    if (path.isEmpty())
        return QString();
    const Path file(path);
    if (!quiet)
        helpers.output(QStringLiteral("Loading target script file ") + file.fileName(), 0);
    return m_scriptFileCache.readText(file, QString());
}

QString TargetInterface::targetScriptText(QString &fileName, bool quiet)
{
    return loadTargetScriptFile(fileName, quiet);
}

// Runs the target script file and the given script as one text, so the script can use what the
// file defines. The line break between them keeps a last line without an ending from running into
// the script. An exception passes through after the log group is closed.
bool TargetInterface::executeTargetScript(const QString &groupText, const QString &script, bool quiet,
                                          const QString &kind)
{
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    // Read before the group opens, so a missing file leaves no group open.
    QString path;
    const QString fileText = loadTargetScriptFile(path, quiet);
    bool result = false;
    inScriptGroup(groupText, quiet, QStringLiteral("Executing ") + kind + QStringLiteral(" script ") + script,
                  [&] { result = helpers.executeScript(fileText + QLatin1Char('\n') + script, path, kind); });
    return result;
}

// The context takes the place of the script kind, so it also appears in the log announcement.
bool TargetInterface::runScript(const QString &title, const QString &script, bool quiet, const QString &context)
{
    return executeTargetScript(title, script, quiet, context);
}

// Differs from executeTargetScript in that the script is evaluated for a list of strings. An empty
// title suppresses the announcement, though a group is still opened unless quiet is set.
QStringList TargetInterface::runScriptForList(const QString &title, const QString &script, bool quiet,
                                              const QString &context)
{
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    QString path;
    const QString fileText = targetScriptText(path, quiet);
    QStringList result;
    inScriptGroup(title, quiet, title.isEmpty() ? QString() : QStringLiteral("Executing script ") + script,
                  [&] { result = helpers.evaluateScript(fileText + QLatin1Char('\n') + script, path, context); });
    return result;
}

// Wraps body in a log group and closes it on both ways out, so an exception from a script cannot
// leave the log nested. With quiet set there is no group and no announcement, but body still runs.
void TargetInterface::inScriptGroup(const QString &title, bool quiet, const QString &announcement,
                                    const std::function<void()> &body)
{
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    if (!quiet) {
        helpers.beginLogGroup(title, false, false, false);
        if (!announcement.isEmpty())
            helpers.output(announcement, 0);
    }
    try {
        body();
    } catch (...) {
        if (!quiet)
            helpers.endLogGroup(QString());
        throw;
    }
    if (!quiet)
        helpers.endLogGroup(QString());
}

// An empty property counts as success, so a true answer does not tell whether a script ran.
bool TargetInterface::runPropertyScript(TargetProperty which, const QString &groupText, const QString &kind)
{
    const QString script = propertyText(m_properties[which].get(), false);
    if (script.isEmpty())
        return true;
    return executeTargetScript(groupText, script, false, kind);
}

// The same script runs in both situations; forDownload only selects the title of the log group.
bool TargetInterface::runResetScript(bool forDownload)
{
    return runPropertyScript(ResetScript,
                             forDownload ? QStringLiteral("Preparing target for download")
                                         : QStringLiteral("Preparing target for user application"),
                             QStringLiteral("Reset"));
}

// Lets a caller tell a missing script from a successful one, which the true answer of
// runDebugInterfaceResetScript cannot do.
bool TargetInterface::hasDebugInterfaceResetScript()
{
    return !propertyText(m_properties[DebugInterfaceResetScript].get(), false).isEmpty();
}

bool TargetInterface::runDebugInterfaceResetScript()
{
    return runPropertyScript(DebugInterfaceResetScript, QStringLiteral("Executing debug interface reset script"),
                             QStringLiteral("Debug Interface Reset"));
}

bool TargetInterface::runAttachScript()
{
    return runPropertyScript(AttachScript, QStringLiteral("Executing attach script"), QStringLiteral("Attach"));
}

bool TargetInterface::runRunScript()
{
    return runPropertyScript(GoScript, QStringLiteral("Executing run script"), QStringLiteral("Run"));
}

bool TargetInterface::runStopScript()
{
    return runPropertyScript(StopScript, QStringLiteral("Executing stop script"), QStringLiteral("Stop"));
}

bool TargetInterface::runDebugBeginScript()
{
    return runPropertyScript(DebugBeginScript, QStringLiteral("Executing debug begin script"),
                             QStringLiteral("Debug Begin"));
}

bool TargetInterface::runDebugEndScript()
{
    return runPropertyScript(DebugEndScript, QStringLiteral("Executing debug end script"),
                             QStringLiteral("Debug End"));
}

// The last text is the script kind. A property holding init() is announced as "Executing Connect
// script init()".
bool TargetInterface::runConnectScript()
{
    return runPropertyScript(ConnectScript, QStringLiteral("Executing connect script"), QStringLiteral("Connect"));
}

bool TargetInterface::runDisconnectScript()
{
    return runPropertyScript(DisconnectScript, QStringLiteral("Executing disconnect script"),
                             QStringLiteral("Disconnect"));
}

// --- The extras menu ---

QStringList TargetInterface::runExtrasScript()
{
    if (!isConnected())
        return QStringList();
    const QString script = propertyText(m_properties[ExtrasScript].get(), false);
    if (script.isEmpty())
        return QStringList();
    // The script answers a flat list that alternates names and scripts: Erase, erase(), Dump,
    // dump() offers Erase and Dump. The list is kept in m_extras because runExtraScript looks up
    // the script there, so this has to run first.
    m_extras = runScriptForList(QStringLiteral("Executing target extras script"), script, false,
                                QStringLiteral("Extras"));
    QStringList names;
    for (int i = 0; i < m_extras.size(); i += 2)
        names.append(m_extras.at(i));
    return names;
}

void TargetInterface::runExtraScript(const QString &name)
{
    // Stepping by two compares names only, never script texts. When a name occurs twice, the first
    // entry is the one that runs.
    for (int i = 0; i < m_extras.size(); i += 2) {
        if (m_extras.at(i) != name)
            continue;
        // A list of odd length ends in a name without a script; choosing it does nothing.
        if (i + 1 < m_extras.size())
            runScript(QStringLiteral("Executing target extra ") + name, m_extras.at(i + 1), false,
                      QStringLiteral("Extra+(") + name + QLatin1Char(')'));
        return;
    }
}

// --- Upload ---

void TargetInterface::upload(LoadFileInterface *file, const QString &fileName, LoadFileSections &result)
{
    // Without a file marked for download, no access is opened and result stays as it was.
    if (!file || !file->isMarkedForDownload())
        return;
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    // Comes before the try block, so a failure here does not lead to endAccess.
    beginAccess();
    bool accessOpen = true;
    try {
        helpers.beginLogGroup(QStringLiteral("Uploading ") + Path(fileName).fileName() + QStringLiteral(" from ")
                                  + m_name,
                              true, true, true);
        LoadFileSections &sections = file->sections();
        m_progressDone = 0;
        // The flag selects the list and must agree with the memory and with the last argument of
        // uploadSections: false pairs with program memory, true with EEPROM.
        const auto first = sectionList(sections, false);
        uploadSections(programMemory(), first, sectionTotal(first), result, false);
        const auto second = sectionList(sections, true);
        uploadSections(eepromMemory(), second, sectionTotal(second), result, true);
        // Cleared before the call, so that an endAccess that throws is not called a second time by
        // the handler.
        accessOpen = false;
        endAccess();
    } catch (...) {
        if (accessOpen) {
            // An error while closing is dropped here, so the one that ended the upload is what the
            // caller sees.
            try {
                endAccess();
            } catch (...) {
            }
        }
        helpers.logMessage(QStringLiteral("Upload failed"), true, false);
        helpers.endLogGroup(QStringLiteral("Upload failed"));
        throw;
    }
    helpers.logMessage(QStringLiteral("Upload complete"), false, false);
    helpers.endLogGroup(QStringLiteral("Upload successful"));
}

void TargetInterface::uploadSections(TargetMemoryInterface *memory,
                                     const std::vector<LoadFileSectionInterface *> &sections, std::uint64_t total,
                                     LoadFileSections &result, bool secondList)
{
    // A target without this memory is not an error; the sections of this list are skipped.
    if (!memory)
        return;
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    if (total != 0)
        helpers.setProgress(0, std::int64_t(total), QStringLiteral("Uploading"), QStringLiteral("bytes"), true);
    for (const LoadFileSectionInterface *section : sections) {
        const char *name = section->name() ? section->name() : "";
        const std::uint32_t size = section->size();
        const std::uint32_t address = section->address();
        // Passing the three texts in one arg call replaces the markers in a single pass, so a
        // section name that itself contains %2 stays intact. A typical line reads "uploading
        // section .text: size 0x400, addr 0x8000".
        helpers.output(QStringLiteral("uploading section %1: size 0x%2, addr 0x%3")
                           .arg(QString::fromUtf8(name), QString::number(size, 16), QString::number(address, 16)),
                       0);
        // Owned here until all its bytes are read. If a read fails, this section is discarded,
        // while those finished earlier remain in result.
        auto copy = std::make_unique<UploadLoadFileSection>(name, address, size);
        std::uint64_t at = address;
        std::uint64_t remaining = size;
        std::uint8_t *into = copy->buffer();
        // A section of size 0 skips the loop and is still added, empty.
        while (remaining > 0) {
            const std::uint32_t n = nextBlockSize(remaining, memory->maxReadBlock());
            if (!memory->read(std::uint32_t(at), n, into))
                throw HException(QStringLiteral("Cannot read target memory at 0x%1")
                                     .arg(quint64(at), 8, 16, QLatin1Char('0')));
            at += n;
            into += n;
            remaining -= n;
            m_progressDone += n;
            helpers.setProgress(std::int64_t(m_progressDone), -1, QString(), QString(), true);
        }
        if (secondList)
            result.addOther(std::move(copy));
        else
            result.add(std::move(copy));
    }
}
