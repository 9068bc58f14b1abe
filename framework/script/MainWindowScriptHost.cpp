/*
 * Connects script runs to the window's commands, message box and editors. The window is held by a
 * QPointer, which becomes null when the window is destroyed.
 */
#include "script/MainWindowScriptHost.h"

#include "base/Path.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "widgets/AtriumMessageBox.h"

#include <QPixmap>

namespace {

void enable(const char *name, bool on)
{
    // A missing action table or an unknown name is passed over silently, so runs also work where
    // these commands do not exist.
    if (Actions *table = Actions::instance())
        if (AtriumAction *command = table->action(QString::fromLatin1(name)))
            command->setEnabled(on);
}

} // namespace

MainWindowScriptHost::MainWindowScriptHost(AtriumWindow *window)
    : m_window(window)
{
}

void MainWindowScriptHost::registerScriptObjects(ESContext *)
{
    // The window's script objects join the context where they are registered.
}

void MainWindowScriptHost::setScriptRunning(bool running)
{
    // The two commands are switched in opposite directions, so just one of them is enabled at a
    // time.
    enable("JavaScriptStopScript", running);
    enable("JavaScriptRunScript", !running);
}

bool MainWindowScriptHost::showScriptError(const QString &heading, const QString &body, bool)
{
    showMessageBox(3, m_window, QStringLiteral("Script System"), heading, body, 1);
    // The answer is false in every case, whatever the caller offered.
    return false;
}

void MainWindowScriptHost::locate(const QString &fileName, int, const QString &message)
{
    if (!m_window)
        return;
    // The file is opened before the message is shown, and an empty message leaves the window's
    // current one alone.
    m_window->openTextFile(Path(fileName), 0, QString(), QPixmap(), nullptr);
    if (!message.isEmpty())
        m_window->showMessage(message);
}
