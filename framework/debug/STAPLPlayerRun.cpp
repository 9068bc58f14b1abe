#include "debug/STAPLPlayer.h"

#include "base/HException.h"
#include "base/Path.h"
#include "debug/STAPLException.h"
#include "debug/STAPLLog.h"
#include "debug/STAPLScope.h"
#include "debug/STAPLTree.h"
#include "editor/PunctuationProvider.h"

// The run driver: parse, check and execute in turn, each phase a group of the log.

namespace {

constexpr int groupFlags = 0x4100;
constexpr int emphasis = 0x100;

} // namespace

void STAPLPlayer::runScript(const QString &fileName, const QString &text)
{
    // The tree and the scopes go at the end of the run, however it ends.
    struct Cleanup
    {
        STAPLPlayer &player;
        ~Cleanup()
        {
            player.m_root = nullptr;
            player.m_programScope.reset();
            player.m_executedDataBlocks.clear();
            player.m_pool.clear();
        }
    } cleanup{*this};

    STAPLLog *log = m_log;
    const auto group = [log](const QString &title) {
        if (log)
            log->beginGroup(title, groupFlags, -1);
    };
    const auto endGroup = [log] {
        if (log)
            log->endGroup();
    };
    const auto message = [log](const QString &line) {
        if (log)
            log->addMessage(line, emphasis);
    };

    if (log)
        log->clear();
    m_pool.clear();
    m_depthReported = false;
    group(QStringLiteral("Parsing STAPL Script ") + PunctuationProvider::instance().quoted(Path(fileName).fileName()));
    begin(fileName, text);
    parseProgram();
    endGroup();
    if (m_errorCount != 0) {
        message(QStringLiteral("Compilation failed"));
        return;
    }
    message(QStringLiteral("Parsing successful"));
    if (!m_root)
        return;

    group(QStringLiteral("Semantic checking"));
    check();
    endGroup();
    if (m_errorCount != 0)
        return;

    group(QStringLiteral("Executing script"));
    try {
        execute();
    } catch (const STAPLException &e) {
        // A run-time error names the line of the statement or expression at fault.
        if (log && e.node && e.node->line > 0)
            log->processOutput(QStringLiteral("%1(%2): error: %3").arg(Path(fileName).toString()).arg(e.node->line).arg(e.message),
                               true);
        else if (log)
            log->addError(e.message);
    } catch (const HException &e) {
        if (log)
            log->addError(e.text());
    }
    endGroup();
}
