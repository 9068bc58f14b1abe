/*
 * Provides the base layer of the main window: it registers itself as the current window while it
 * lives, passes show, hide and toggle requests to the window groups, and reads source lines for
 * debug information through a one-file cache. Several virtual methods here do nothing or return
 * null, so the window works without a product layer and subclasses override what they support.
 */
#include "shell/AtriumWindow.h"

#include "editor/CodeEdit.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "properties/SimplePropertyValue.h"
#include "shell/SessionOpenFile.h"
#include "shell/WindowGroup.h"
#include "widgets/TextIconLabel.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTextStream>

namespace {
// Turns null by itself when the window is destroyed. If several windows are made, the last one
// constructed is the one returned.
QPointer<AtriumWindow> g_mainWindow;
}

AtriumWindow::AtriumWindow(QWidget *parent)
    : QMainWindow(parent)
{
    g_mainWindow = this;
    setAtriumWindow(this);
    registerBuildLogHooks();
    createSourceSearchOption();
}

AtriumWindow::~AtriumWindow()
{
    m_destroying = true;
    // The editors go with the window's children, after this part of it is gone.
    for (CodeEdit *editor : codeEditors())
        disconnect(editor, nullptr, this, nullptr);
    releaseOutputPages();
    // Another window may have registered itself since, and its registration must survive this
    // destructor.
    if (atriumWindow() == this)
        setAtriumWindow(nullptr);
}

AtriumWindow *AtriumWindow::mainWindow()
{
    return g_mainWindow;
}

WindowGroup *AtriumWindow::focusedWindowGroup()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? windowGroupOf(focus) : nullptr;
}

void AtriumWindow::cycleFocusedWindowGroup(int step)
{
    WindowGroup *group = focusedWindowGroup();
    if (!group)
        return;
    // The step gives only a direction: 3 still moves one tab forward, and 0 or -2 moves one back.
    if (step >= 1)
        group->windowForward();
    else
        group->windowBack();
}

QStringList AtriumWindow::builtInPerspectives()
{
    return {QStringLiteral("Welcome"), QStringLiteral("Standard"), QStringLiteral("Debug")};
}

QStringList AtriumWindow::perspectiveNames() const
{
    QStringList names = builtInPerspectives();
    // The user's perspectives are an internal setting, on no page.
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *value = settings->definedSetting(QStringLiteral("Environment/Perspectives")))
            names += value->stringListValue(false);
    // Built-in names come first, and the user's follow in their stored order with duplicates kept.
    return names;
}

QString AtriumWindow::findSourceFile(const Path &file)
{
    const QString path = file.toString();
    return QFileInfo(path).isFile() ? path : QString();
}

QString AtriumWindow::sourceLineText(const Path &file, int line)
{
    if (line < 1)
        return QString();
    // A hit does not look at the disk again. A line past the cached end, such as 120 when 100 are
    // held, reads the file anew.
    if (file == m_cachedFile && line <= m_cachedLines.size())
        return m_cachedLines.at(line - 1);
    const QString local = findSourceFile(file);
    if (local.isEmpty())
        return QString();
    QFile source(local);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    // The old lines are dropped only once the new file is open, so a failed lookup leaves the
    // previous cache usable.
    m_cachedLines.clear();
    QTextStream stream(&source);
    while (!stream.atEnd())
        m_cachedLines.append(stream.readLine());
    m_cachedFile = file;
    return line <= m_cachedLines.size() ? m_cachedLines.at(line - 1) : QString();
}

void AtriumWindow::externalBrowserShowURL(const QString &)
{
}

void AtriumWindow::closeActiveMenu()
{
    // Closes just the active popup; with none open, nothing happens.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

void AtriumWindow::setFileSourceControlMenu(QMenu *menu)
{
    m_fileVcsMenu = menu;
}

QMenu *AtriumWindow::fileSourceControlMenu() const
{
    // The guarded pointer makes this null once the menu has been destroyed.
    return qobject_cast<QMenu *>(m_fileVcsMenu.data());
}

void AtriumWindow::showStatusMessage(const QString &text)
{
    // A timeout of 0 keeps the message until another replaces it or it is cleared.
    statusBar()->showMessage(text, 0);
}

QList<QWidget *> AtriumWindow::editors() const
{
    QList<QWidget *> open;
    for (CodeEdit *editor : codeEditors())
        open.append(editor);
    return open;
}

CodeTemplateTarget *AtriumWindow::activeTemplateTarget()
{
    return nullptr;
}

void AtriumWindow::describeEditor(QWidget *, SessionOpenFile &) const
{
}

QWidget *AtriumWindow::openSessionFile(const SessionOpenFile &, const QString &, WindowGroup *)
{
    return nullptr;
}

void AtriumWindow::applySessionProperties()
{
}

void AtriumWindow::showWindow(QWidget *window)
{
    // Goes through the virtual two-argument form, so a subclass that overrides that one also
    // handles this call.
    showWindow(window, false);
}

void AtriumWindow::showWindow(QWidget *window, bool focus)
{
    showWindowInItsGroup(window, focus);
}

void AtriumWindow::hideWindow(QWidget *window)
{
    hideWindowInItsGroup(window);
}

void AtriumWindow::toggleWindow(QWidget *window)
{
    toggleWindowInItsGroup(window);
}

void AtriumWindow::focusWindow(QWidget *window)
{
    if (!window)
        return;
    // Shown first, because a hidden widget cannot take the keyboard focus right away.
    window->show();
    window->setFocus(Qt::OtherFocusReason);
}

void AtriumWindow::focusEdit(QWidget *editor)
{
    if (editor)
        editor->setFocus(Qt::OtherFocusReason);
}
