#include "shell/AtriumWindow.h"

#include "base/SystemServices.h"
#include "build/AtriumBuilderPool.h"
#include "build/BuildLog.h"
#include "navigation/Bookmark.h"
#include "project/ProjectSystem.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "shell/Actions.h"
#include "shell/OutputWindow.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/AtriumStatusBar.h"
#include "widgets/qt3/Q3Action.h"

#include <QToolTip>

namespace {

const QString transcriptPane = QStringLiteral("&Transcript");
const QString targetPane = QStringLiteral("&Target");
constexpr int okButton = 1;

QList<Q3Action *> commands(std::initializer_list<const char *> names)
{
    QList<Q3Action *> found;
    for (const char *name : names)
        if (Q3Action *action = Actions::findAction(QString::fromLatin1(name)))
            found << action;
    return found;
}

// The toggles the main build log's context menu offers.
QList<Q3Action *> transcriptToggles()
{
    return commands({"BuildShowCommandLinesOn", "BuildShowBuildInformation", "BuildShowRawErrorOutput"});
}

// The code editor's tips are the toolkit's one tool-tip window.
void hideEditorTip()
{
    QToolTip::hideText();
}

} // namespace

void AtriumWindow::registerBuildLogHooks()
{
    BuildLog::setTranscriptActionsProvider(&transcriptToggles);
    BuildLog::setEditorTipHider(&hideEditorTip);
}

void AtriumWindow::releaseOutputPages()
{
    // A later window has taken the hooks over; they are its own.
    if (mainWindow() == this) {
        BuildLog::setTranscriptActionsProvider(nullptr);
        BuildLog::setEditorTipHider(nullptr);
    }
    // Their owners delete them; the output window must not delete them first.
    for (const QPointer<QWidget> &page : std::as_const(m_borrowedPages))
        if (page)
            page->setParent(nullptr);
    m_borrowedPages.clear();
}

void AtriumWindow::adoptOutputLogs(std::unique_ptr<BuildLog> buildLog, std::unique_ptr<BuildLog> targetLog)
{
    // Children of the window until the output window takes them as panes; hidden, or they
    // would show over the window's top left corner.
    for (BuildLog *log : {buildLog.get(), targetLog.get()})
        if (log) {
            log->setParent(this);
            log->hide();
        }
    if (buildLog) {
        buildLog->setMainBuildLog(true);
        m_buildLog = buildLog.release();
    }
    if (targetLog)
        m_targetLog = targetLog.release();
}

BuildLog *AtriumWindow::buildLog() const
{
    return m_buildLog;
}

BuildLog *AtriumWindow::targetLog() const
{
    return m_targetLog;
}

OutputWindow *AtriumWindow::outputWindow() const
{
    // The layout moves dock windows into window groups, so it is looked for at any depth.
    return findChild<OutputWindow *>();
}

void AtriumWindow::addOutputPane(QWidget *pane, const QString &name, const QList<QAction *> &options)
{
    OutputWindow *output = outputWindow();
    if (!pane || !output)
        return;
    // A pane without commands hides the "Options" drop-down.
    if (options.isEmpty())
        output->addPane(name, pane);
    else
        output->addPane(name, pane, options);
    // Task logs report to the window; other pages only show.
    auto *log = qobject_cast<BuildLog *>(pane);
    if (!log)
        return;
    connect(log, &BuildLog::locateBookmark, this, &AtriumWindow::locateBookmark, Qt::UniqueConnection);
    connect(log, &BuildLog::message, this, &AtriumWindow::showMessage, Qt::UniqueConnection);
    if (m_statusBar) {
        connect(log, &BuildLog::error, m_statusBar, &AtriumStatusBar::error, Qt::UniqueConnection);
        connect(log, &BuildLog::warning, m_statusBar, &AtriumStatusBar::warning, Qt::UniqueConnection);
        connect(log, &BuildLog::note, m_statusBar, &AtriumStatusBar::note, Qt::UniqueConnection);
    }
    connect(this, &AtriumWindow::fileLinesChanged, log, &BuildLog::fileLinesChanged, Qt::UniqueConnection);
}

void AtriumWindow::addOutputPanes()
{
    // A list fetched before the command table existed would stay empty.
    registerBuildLogHooks();
    if (m_buildLog) {
        m_buildLog->setBusy(true);
        QList<QAction *> options;
        for (Q3Action *action : commands({"BuildShowCommandLinesOn", "BuildShowRawErrorOutput", "BuildShowBuildInformation"}))
            options << action;
        addOutputPane(m_buildLog, transcriptPane, options);
        if (OutputWindow *output = outputWindow())
            output->raiseLog(transcriptPane);
    }
    if (m_targetLog)
        addOutputPane(m_targetLog, targetPane, {});
    connectOutputCommands();
}

void AtriumWindow::connectOutputCommands()
{
    if (Q3Action *show = Actions::findAction(QStringLiteral("BuildShowLog")))
        connect(show, &Q3Action::activated, this, &AtriumWindow::showTranscript, Qt::UniqueConnection);
    if (Q3Action *cancel = Actions::findAction(QStringLiteral("BuildCancelBuild")))
        connect(cancel, &Q3Action::activated, this, &AtriumWindow::cancelBuild, Qt::UniqueConnection);
}

void AtriumWindow::showTranscript()
{
    OutputWindow *output = outputWindow();
    if (!output)
        return;
    output->raiseLog(transcriptPane);
    showWindow(output);
}

void AtriumWindow::cancelBuild()
{
    if (m_builderPool)
        m_builderPool->cancel();
    if (ProjectSystem *system = projectSystem())
        system->setBuildCancelled(true);
}

bool AtriumWindow::startExternalEditor(const QString &path)
{
    QString command;
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *value = settings->findSetting(QStringLiteral("Environment/Project Explorer/External Editor")))
            command = value->getValue();
    if (command.simplified().isEmpty())
        return false;
    // The setting names the program as written: no splitting, no macros.
    if (runProgram({command, path}, false, QString()) >= 0)
        return true;
    showMessageBox(AtriumMessageBox::Warning, this, QString(), QStringLiteral("Cannot start external editor"),
                   QStringLiteral("The external editor '") + command + QStringLiteral("' could not be started."),
                   okButton);
    return false;
}

QWidget *AtriumWindow::activeCodeEditor() const
{
    return const_cast<AtriumWindow *>(this)->activeCodeEdit(true);
}

QWidget *AtriumWindow::mainBuildLog() const
{
    return m_buildLog;
}

void AtriumWindow::showOutputPage(const QString &name, QWidget *page)
{
    OutputWindow *output = outputWindow();
    if (!page || !output)
        return;
    // A page already there (under any name) is not added twice.
    if (!output->isAncestorOf(page)) {
        const bool ours = page == m_buildLog || page == m_targetLog;
        addOutputPane(page, name, {});
        if (!ours && !m_borrowedPages.contains(page))
            m_borrowedPages << page;
    }
    output->raiseLog(name);
    showWindow(output);
}
