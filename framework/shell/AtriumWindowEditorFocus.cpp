// The editors' reports to the main window: destruction (the editor lists and the count the next
// GUI update reads), keyboard focus (the Window menu and the project explorer's mark), and the
// Window menu's entries for the open editors.
#include "shell/AtriumWindow.h"

#include "base/Path.h"
#include "base/TextFormatting.h"
#include "editor/CodeEdit.h"
#include "editor/InvokeSlotByName.h"
#include "properties/PropertyValue.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindowParts.h"
#include "shell/ShellSettings.h"
#include "shell/WindowsWindow.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/Edit.h"

#include <QMetaObject>

namespace {

constexpr int kWindowListCommands = 20;

// The window-list commands belong to the window, not to the global table.
AtriumAction *windowCommand(const QObject *window, const QString &name)
{
    return window->findChild<AtriumAction *>(name, Qt::FindDirectChildrenOnly);
}

AtriumAction *windowListCommand(const QObject *window, int index)
{
    return windowCommand(window, QStringLiteral("(ShowWindow%1)").arg(index + 1));
}

// Only for guards of widgets: while an editor is destroyed its guard still answers, as a widget.
void removeDestroyed(QList<QPointer<QWidget>> &list, QObject *object)
{
    list.removeIf([object](const QPointer<QWidget> &entry) {
        return entry.isNull() || static_cast<QObject *>(entry.data()) == object;
    });
}

} // namespace

void AtriumWindow::noteEditorDestroyed()
{
    ++m_destroyedEditors;
}

void AtriumWindow::watchEditor(QWidget *editor)
{
    connect(editor, &QObject::destroyed, this, &AtriumWindow::editorDestroyed);
    if (auto *code = qobject_cast<CodeEdit *>(editor))
        connect(code, &CodeEdit::editorFocused, this, qOverload<>(&AtriumWindow::editorFocused));
}

void AtriumWindow::editorDestroyed(QObject *object)
{
    if (m_destroying)
        return;
    if (object && object->isWidgetType()) {
        if (m_currentCodeEdit && static_cast<QObject *>(m_currentCodeEdit.data()) == object) {
            m_currentCodeEdit = nullptr;
            emit currentCodeEditChanged(nullptr);
        }
        removeDestroyed(m_recentWindows, object);
    }
    // The editor list guards each editor as a code editor, which it is no longer while it is
    // destroyed: the list lets it go, and the Windows window lists again, once it is gone.
    QMetaObject::invokeMethod(this, &AtriumWindow::editorsGone, Qt::QueuedConnection);
}

void AtriumWindow::editorsGone()
{
    if (m_parts)
        m_parts->editors.removeIf([](const QPointer<CodeEdit> &editor) { return editor.isNull(); });
    if (auto *windows = findChild<WindowsWindow *>())
        windows->refresh();
}

void AtriumWindow::editorFocused()
{
    if (auto *widget = qobject_cast<QWidget *>(sender()))
        editorFocused(dynamic_cast<Edit *>(widget));
}

void AtriumWindow::editorFocused(Edit *editor)
{
    if (!m_displayEnabled || m_destroying)
        return;
    refreshWindowActions(editor);
    QWidget *explorer = projectExplorer();
    if (editor && declaresMethod(explorer, "editorFocused(Path)"))
        QMetaObject::invokeMethod(explorer, "editorFocused", Qt::DirectConnection, Q_ARG(Path, editor->fileName()));
}

void AtriumWindow::refreshWindowActions(Edit *current)
{
    int limit = 9;
    if (const PropertyValue *setting = environmentSetting("Environment/Max Window Menu Items"))
        limit = qBound(1, int(setting->intValue()), 9);
    // Entries run while the counter is at most the limit, so the menu lists limit + 1 editors.
    int used = 0;
    for (QWidget *widget : editors()) {
        if (used > limit || used >= kWindowListCommands)
            break;
        auto *editor = dynamic_cast<Edit *>(widget);
        AtriumAction *entry = windowListCommand(this, used);
        if (!editor || !entry)
            continue;
        const QString path = editor->fileName().toString();
        entry->setMenuText(numberedMenuText(used, abbreviatePath(path, 1, 40)));
        entry->setToolTip(QStringLiteral("Activates the window containing ") + abbreviatePath(path, 0, 40)
                          + QLatin1Char('.'));
        entry->setVisible(true);
        entry->setChecked(editor == current);
        ++used;
    }
    if (AtriumAction *none = windowCommand(this, QStringLiteral("WindowNoOpenEditors")))
        none->setVisible(used == 0);
    for (int index = used; index < kWindowListCommands; ++index)
        if (AtriumAction *entry = windowListCommand(this, index))
            entry->setVisible(false);
    if (auto *windows = findChild<WindowsWindow *>())
        windows->refresh();
}
