/*
 * Connects the provider system to the log pane and runs the providers' extra commands. The
 * constructor publishes the object as the program's service and installs the echo test, and the
 * destructor takes both back. The log is made only when something has to be written or shown;
 * asking about an open group, clearing or setting progress never creates it. runExtra goes the
 * whole way: open a group, call the provider under the mutex, report a failure, copy the queued
 * messages, close the group.
 */
#include "scc/SourceControl.h"

#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "properties/EnvironmentSettings.h"
#include "scc/SourceCodeControlSystem.h"
#include "scc/SourceCodeControlSystemProviderInterface.h"
#include "shell/AtriumWindow.h"
#include "shell/OutputWindow.h"
#include "widgets/AtriumMessageBox.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {

// The service constructed last wins; destroying an earlier one leaves this pointer alone.
SourceControl *service = nullptr;

constexpr int runningExtraFlags = 0x4000;
constexpr int okButton = 1;
constexpr int cancelDefaultEscape = 2 | 0x100 | 0x200;

QString providerText(const char *text)
{
    return QString::fromLatin1(text ? text : "");
}

} // namespace

SourceControl::SourceControl(SourceCodeControlSystem *system, QObject *parent) : QObject(parent), m_system(system)
{
    service = this;
    if (!m_system)
        return;
    m_system->setEchoTest([this] { return hasOpenGroup(); });
    // The providers hear of changes to the options they declared.
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        connect(settings, &EnvironmentSettings::settingChanged, this,
                [this](const QString &name) { m_system->settingChanged(name); });
}

SourceControl::~SourceControl()
{
    // The installed test captures this object, and the system outlives it, so the test must go
    // before the object does.
    if (m_system)
        m_system->setEchoTest({});
    if (service == this)
        service = nullptr;
}

SourceControl *SourceControl::instance()
{
    return service;
}

const QString &SourceControl::paneName()
{
    static const QString name = QStringLiteral("Version Control");
    return name;
}

BuildLog *SourceControl::log()
{
    // The guarded pointer turns null when the log is destroyed elsewhere, so the next call makes a
    // new log and pane.
    if (m_log)
        return m_log;
    auto log = std::make_unique<BuildLog>(nullptr, "#Version_Control_Log");
    m_log = log.get();
    AtriumWindow *window = AtriumWindow::mainWindow();
    if (window && window->outputWindow()) {
        // The output window holds its panes from here on.
        window->addOutputPane(log.release(), paneName(), {});
    } else {
        m_ownLog = std::move(log);
    }
    return m_log;
}

bool SourceControl::hasOpenGroup() const
{
    return m_log && m_log->groupItem();
}

BuildLogItem *SourceControl::beginGroup(const QString &text, int flags)
{
    return log()->beginGroup(text, flags, -1);
}

void SourceControl::endGroup(const QString &status)
{
    log()->endGroup(status, QString());
}

void SourceControl::clearLog()
{
    if (m_log)
        m_log->clear();
}

void SourceControl::setTaskTotal(int total)
{
    if (m_log && m_log->groupItem())
        BuildLogItem::setTaskTotal(m_log->groupItem(), total);
}

void SourceControl::setTaskDone(int done)
{
    if (!m_log || !m_log->groupItem())
        return;
    BuildLogItem::setTaskDone(m_log->groupItem(), done);
    // Zero also passes the test, so the windows repaint at 0, 200, 400 and so on. User input stays
    // queued, which keeps clicks and keys from starting other work in the middle of a task.
    if (done % 200 == 0)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SourceControl::showLog()
{
    log();
    AtriumWindow *window = AtriumWindow::mainWindow();
    OutputWindow *output = window ? window->outputWindow() : nullptr;
    if (!output)
        return;
    output->raiseLog(paneName());
    window->showWindow(output);
}

bool SourceControl::runExtra(const QString &name)
{
    showLog();
    beginGroup(QStringLiteral("Running ") + name + QStringLiteral(" command "), runningExtraFlags);
    bool done = false;
    QString command;
    QString error;
    {
        QMutexLocker locker(&m_mutex);
        done = m_system && m_system->executeExtra(name);
        if (!done)
            if (SourceCodeControlSystemProviderInterface *provider = SourceCodeControlSystem::currentProviderInterface()) {
                // The error texts belong to the provider, so they are copied to QString while the
                // lock still keeps other callers out. The message box comes after this scope has
                // released its lock.
                command = providerText(provider->getLastErrorCommand());
                error = providerText(provider->getLastError());
            }
    }
    if (!done)
        reportFailure(name + QStringLiteral(" failed"),
                      QStringLiteral("Command:\n\n") + command + QStringLiteral("\n\nReturned:\n\n") + error);
    // Messages queued during the command are added before endGroup so that they land inside this
    // command's group, after a failure as well.
    if (m_system)
        for (const QString &text : m_system->takeMessages())
            log()->addMessage(text, 0);
    endGroup(QString());
    return done;
}

void SourceControl::reportFailure(const QString &heading, const QString &text)
{
    showMessageBox(AtriumMessageBox::Critical, AtriumWindow::mainWindow(), QString(), heading, text, okButton,
                   cancelDefaultEscape);
}
