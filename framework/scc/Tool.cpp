/*
 * Runs a tool over a project node and logs the run. setContext stores the target and updates the
 * enabled state; activating the action calls execute, which asks for confirmation, prepares the
 * log, walks the subtree and adds a closing line. Both the walk and the count behind the progress
 * total and the confirmation go through includedFile, so overriding appliesToNode narrows them
 * together. The log is made on first need and reused by later runs.
 */
#include "scc/Tool.h"

#include "base/Wildcard.h"
#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "build/StandardDiagnosticParser.h"
#include "editor/PunctuationProvider.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "scc/ToolAtriumBuilder.h"
#include "widgets/AtriumListView.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/qt3/Q3ListViewItem.h"

#include <QDateTime>
#include <QMessageBox>

namespace {

// A run over this many files or more is confirmed first.
constexpr int largeRunCount = 20;
constexpr int containerGroupFlags = 0x24000;
constexpr int finishedFlags = 0x426000;

} // namespace

Tool::Tool(ProjectSystem *system, QObject *parent, const char *name)
    : AtriumAction(parent, name), m_system(system)
{
    connect(this, &Q3Action::activated, this, &Tool::execute);
}

Tool::~Tool() = default;

// Node and bookmark contexts exclude each other: setting one resets the other. The fields are
// assigned before isApplicable is asked, so an override can judge the new context.
void Tool::setContext(ProjectElement *node, const QString &configuration)
{
    m_contextBookmark = Bookmark();
    m_contextNode = node;
    m_configuration = configuration;
    setEnabled(isApplicable());
}

void Tool::setContext(const Bookmark &bookmark)
{
    m_contextBookmark = bookmark;
    m_contextNode = nullptr;
    m_configuration.clear();
    setEnabled(isApplicable());
}

void Tool::prepareRun()
{
    makeLog(false);
}

void Tool::makeLog(bool withBuilder)
{
    if (!m_log) {
        m_log = std::make_unique<BuildLog>();
        m_log->setDiagnosticParser(new StandardDiagnosticParser);
    }
    // The builder is given a raw pointer to the log, so the log has to exist first. Later runs
    // clear that log instead of replacing it, which keeps the pointer good.
    if (withBuilder && !m_builder)
        m_builder = std::make_unique<ToolAtriumBuilder>(this, m_log.get());
    m_log->clear();
    // Build tools show their log under their title, external tools under their command text.
    if (IAtriumWindow *window = atriumWindow())
        window->showOutputPage(withBuilder && !m_title.isEmpty() ? m_title : text(), m_log.get());
}

bool Tool::confirmExecution()
{
    // Without a node of its own the tool has nothing to run on.
    if (!m_contextNode)
        return false;
    if (!acceptsProjects())
        return true;
    const int count = countApplicableFiles(m_contextNode);
    // With the limit at 20, a run over 19 files starts at once and one over 20 asks first.
    if (count >= largeRunCount)
        return confirmLargeRun(count);
    return true;
}

bool Tool::confirmLargeRun(int count)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tool"), QStringLiteral("Confirm tool execution"),
                    QMessageBox::Ok | QMessageBox::Cancel, atriumWindow() ? atriumWindow()->widget() : nullptr);
    box.setInformativeText(QStringLiteral("This action will run on at least %1 items.  Proceed?").arg(count));
    // Cancel is both the default and the escape button, so pressing Enter or Esc does not start a
    // large run.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void Tool::execute()
{
    if (!confirmExecution())
        return;
    prepareRun();
    // Read only after prepareRun, which is what creates the log on the first run.
    BuildLog *log = m_log.get();
    ProjectElement *node = m_contextNode;
    m_taskRow = nullptr;
    m_doneCount = 0;
    const QDateTime start = QDateTime::currentDateTime();
    const QString title = m_title.isEmpty() ? text() : m_title;
    if (log && (node->isSolution() || node->isProject() || node->isFolder())) {
        const PunctuationProvider &punctuation = PunctuationProvider::instance();
        const QString name = m_system ? m_system->nodeName(node) : node->name();
        m_taskRow = log->beginGroup(title + QLatin1Char(' ') + punctuation.quoted(name)
                                        + QStringLiteral(" in configuration ") + punctuation.quoted(m_configuration),
                                    containerGroupFlags, -1);
        // The total is set before the walk starts, so that the steps reported for each file have
        // something to count against.
        BuildLogItem::setTaskTotal(m_taskRow, countApplicableFiles(node));
        performOnSubtree(node);
        log->endGroup(QString(), QString());
    } else if (log && node->isFile()) {
        m_taskRow = log->beginGroup(title, 0, -1);
        performOnSubtree(node);
        log->endGroup(QString(), QString());
    } else {
        performOnSubtree(node);
    }
    // The row belongs to the group just closed, so it is dropped before anything else can step it.
    m_taskRow = nullptr;
    if (!log)
        return;
    log->addSuccess(QStringLiteral("Finished ") + title.simplified(), finishedFlags, start, m_doneCount);
    if (Q3ListViewItem *first = log->listView()->firstChild()) {
        log->listView()->setSelected(first, true);
        log->listView()->ensureItemVisible(first);
    }
}

// After this the shown confirmExecution refuses to run until setContext supplies a node again.
void Tool::finishRun()
{
    m_contextNode = nullptr;
    m_configuration.clear();
    setEnabled(isApplicable());
}

bool Tool::isApplicable()
{
    return true;
}

bool Tool::appliesToNode(ProjectElement *)
{
    return true;
}

QString Tool::activeConfiguration() const
{
    // The window's build configuration takes precedence; the tool's own serves only when there is
    // no window.
    if (IAtriumWindow *window = atriumWindow())
        return window->buildConfiguration();
    return m_configuration;
}

bool Tool::includedFile(ProjectElement *node, const QString &configuration)
{
    // Only the exact value "No" lets a file in; an empty or any other value leaves it out. The
    // system is used unchecked here, so callers test it first, as both subtree functions do.
    const QString excluded = m_system->propertyValue(
        node, m_system->generalProperty(ProjectSystem::BuildExcludeFromBuild), configuration);
    return excluded == QLatin1String("No") && appliesToNode(node);
}

void Tool::performOnSubtree(ProjectElement *node)
{
    if (!node || !m_system)
        return;
    if (node->isFile()) {
        if (includedFile(node, activeConfiguration()))
            performOnNode(node);
        return;
    }
    if (!node->isFolder() && !node->isProject() && !node->isSolution())
        return;
    // Depth first in sibling order: for a project holding a.c, a folder with b.c, and c.c, the
    // files are handled as a.c, b.c, c.c.
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement())
        performOnSubtree(child);
}

int Tool::countApplicableFiles(ProjectElement *node)
{
    if (!node || !m_system)
        return 0;
    if (node->isFile())
        return includedFile(node, m_configuration) ? 1 : 0;
    // A project with three files, one of them excluded, and a folder with two included files gives
    // 2 + 2 = 4. Containers themselves add nothing.
    int count = 0;
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement())
        count += countApplicableFiles(child);
    return count;
}

bool Tool::nameMatchesPattern(const QString &name, const QString &pattern)
{
    if (pattern.isEmpty())
        return true;
    // An empty pattern accepts every name, but one made only of semicolons yields no parts and
    // accepts none. With ".cpp;.h", "main.hpp" matches through "*.h*", while "MAIN.CPP" fails
    // because case counts.
    const QStringList parts = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // A match anywhere in the name, not only the whole name.
        const QString anywhere = QLatin1Char('*') + part + QLatin1Char('*');
        if (wildcardMatch(anywhere, name, Qt::CaseSensitive))
            return true;
    }
    return false;
}

QString quoteArgument(const QString &text)
{
    // Only a space brings the quotes: my file.c becomes "my file.c", and main.c comes back
    // unchanged.
    if (text.contains(QLatin1Char(' ')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}
