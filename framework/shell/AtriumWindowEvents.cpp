// The main window's filter of every event of the application: focus tracking, the locate
// target, modifier keys, the editor popups, the status-bar message and the keypad clipboard
// keys; and context help for the focused widget.
#include "shell/AtriumWindow.h"

#include "base/Directories.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/LocateInterface.h"
#include "widgets/AtriumStatusBar.h"
#include "widgets/Edit.h"
#include "widgets/SuggestionPopup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMetaMethod>
#include <QTimer>

namespace {

// Each focus change starts the timer anew, so a quick run of changes leads to one update, this
// long after the last of them.
constexpr int kFocusSettleMs = 200;

// Looks among the set values first and falls back to the setting's definition. If neither is
// found, the keypad keys keep their normal meaning.
bool keypadEnabled()
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (!settings)
        return false;
    const QString key = QStringLiteral("Text Editor/Numeric Keypad Enabled");
    const PropertyValue *value = settings->findSetting(key);
    if (!value)
        value = settings->definedSetting(key);
    return value && value->boolValue();
}

// Compares class names through the meta-object, so derived classes count as well.
bool isCodeEditor(const QObject *object)
{
    return object->inherits("CodeEdit");
}

bool isDisassemblyEditor(const QObject *object)
{
    return object->inherits("DisassemblyCodeEdit");
}

// Whether the key is the modifier that the next-editor shortcut holds.
bool isSwitcherModifier(int key)
{
    Actions *table = Actions::instance();
    AtriumAction *next = table ? table->action(QStringLiteral("EditorNext")) : nullptr;
    if (!next || next->shortcut().isEmpty())
        return false;
    // Looks at the first key combination of the shortcut only. If that is Ctrl+Tab, the Control
    // key matches and Alt does not.
    const Qt::KeyboardModifiers held = next->shortcut()[0].keyboardModifiers();
    return (held.testFlag(Qt::AltModifier) && key == Qt::Key_Alt)
           || (held.testFlag(Qt::ControlModifier) && key == Qt::Key_Control)
           || (held.testFlag(Qt::MetaModifier) && key == Qt::Key_Meta);
}

void trigger(const char *name)
{
    if (Actions *table = Actions::instance())
        if (AtriumAction *command = table->action(QString::fromLatin1(name)))
            command->activate();
}

} // namespace

// Lists the most recently focused window first and leaves out those destroyed since.
QList<QWidget *> AtriumWindow::recentWindows() const
{
    QList<QWidget *> windows;
    for (const QPointer<QWidget> &window : m_recentWindows)
        if (window)
            windows.append(window);
    return windows;
}

// Tells whether a popup was closed, which lets Escape be consumed only when it had an effect.
// Suggestions are closed only if no diagnostic popup was, so with both open the first Escape
// closes the diagnostic and the second the suggestions.
bool AtriumWindow::hidePopups(bool diagnostic, bool suggestion)
{
    bool hidden = false;
    if (diagnostic)
        for (QWidget *popup : findChildren<QWidget *>(QStringLiteral("DiagnosticPopup"), Qt::FindDirectChildrenOnly))
            if (popup->isVisible()) {
                popup->hide();
                // Deleted later, because the event being filtered may be on its way to this very
                // popup. Suggestion popups are merely hidden.
                popup->deleteLater();
                hidden = true;
            }
    if (suggestion && !hidden)
        for (SuggestionPopup *popup : findChildren<SuggestionPopup *>())
            if (popup->isVisible()) {
                popup->hide();
                hidden = true;
            }
    return hidden;
}

// Keypad minus cuts lines and keypad plus copies them; with Shift they append instead. Any further
// modifier, such as Control, leaves the key to the focused widget.
bool AtriumWindow::handleKeypadClipboard(QKeyEvent *key)
{
    if (!(key->modifiers() & Qt::KeypadModifier) || !keypadEnabled())
        return false;
    const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
    const bool plain = others == Qt::NoModifier;
    const bool shifted = others == Qt::ShiftModifier;
    if (!plain && !shifted)
        return false;
    if (key->key() == Qt::Key_Minus)
        trigger(plain ? "EditCutLines" : "EditCutLinesAppend");
    else if (key->key() == Qt::Key_Plus)
        trigger(plain ? "EditCopyLines" : "EditCopyLinesAppend");
    else
        return false;
    key->accept();
    return true;
}

void AtriumWindow::noteFocusIn(QWidget *widget)
{
    // The signal is sent only when another editor takes over, not when the same one gets the focus
    // back.
    if (isCodeEditor(widget) && widget != m_currentCodeEdit) {
        m_currentCodeEdit = widget;
        emit currentCodeEditChanged(widget);
    }
    if (dynamic_cast<Edit *>(widget) && !isDisassemblyEditor(widget)) {
        // Taking the window out before putting it in front keeps it in the list once. The second
        // removal drops the guards of destroyed windows, which would otherwise pile up.
        m_recentWindows.removeAll(QPointer<QWidget>(widget));
        m_recentWindows.removeAll(QPointer<QWidget>());
        m_recentWindows.prepend(widget);
    }
    if (m_updateTimer)
        m_updateTimer->start(kFocusSettleMs);
}

// Steps that only observe come together with two that consume: Escape closing a popup, and the
// keypad clipboard keys. Those return true and the event goes no further; everything else is
// passed on.
bool AtriumWindow::eventFilter(QObject *watched, QEvent *event)
{
    // While the window is being destroyed, its members must not be touched by events that still
    // arrive.
    if (m_destroying)
        return QMainWindow::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    QWidget *widget = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
    // An open menu or other popup takes the focus only briefly, so it must not change the locate
    // target or the current editor.
    const bool popupActive = QApplication::activePopupWidget() != nullptr;

    if ((type == QEvent::MouseButtonPress || type == QEvent::FocusIn) && widget && !popupActive) {
        QWidget *active = QApplication::activeWindow();
        // Brings forward the window of a widget that was clicked or focused while another window
        // was active. Top-level widgets are left alone.
        if (!widget->isWindow() && active && widget->window() != active)
            widget->window()->activateWindow();
        // The nearest widget up the parent chain that can locate becomes the target. If there is
        // none, the previous target stays, so the locate commands keep working after a click
        // elsewhere.
        for (QWidget *candidate = widget; candidate; candidate = candidate->parentWidget())
            if (dynamic_cast<LocateInterface *>(candidate)) {
                m_locateTarget = candidate;
                break;
            }
    }
    // Comes before noteFocusIn, so m_currentCodeEdit still holds the editor focused earlier.
    if (type == QEvent::FocusIn && widget && !popupActive && isCodeEditor(widget))
        noteWaypoint(widget);
    // The filter sees the moves and resizes of all widgets, hence the test for this window.
    // Suggestions stay open here.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
        || (watched == this && (type == QEvent::Move || type == QEvent::Resize)))
        hidePopups(true, false);

    if (type == QEvent::KeyPress || type == QEvent::Shortcut) {
        if (m_statusBar) {
            m_statusBar->clearMessage();
            m_statusBar->removeMessage();
        }
        if (type == QEvent::Shortcut)
            hidePopups(true, false);
        if (type == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // With no popup to close, Escape goes on to the focused widget and keeps its usual
            // meaning there.
            if (key->key() == Qt::Key_Escape && hidePopups(true, true)) {
                key->accept();
                return true;
            }
            if (key->key() == Qt::Key_Control)
                m_controlKeyDown = true;
            if (isSwitcherModifier(key->key()))
                m_switcherModifierDown = true;
            // Comes after the modifier flags are set, as a consumed key returns at once.
            if (handleKeypadClipboard(key))
                return true;
        }
    } else if (type == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Control)
            m_controlKeyDown = false;
        if (isSwitcherModifier(key))
            m_switcherModifierDown = false;
    }

    // The menu bar and dialogs are left out, so that visiting them changes neither the current
    // editor nor the recent windows.
    if (type == QEvent::FocusIn && widget && !popupActive && widget != menuBar()
        && !widget->window()->inherits("QDialog"))
        noteFocusIn(widget);
    return QMainWindow::eventFilter(watched, event);
}

void AtriumWindow::locateNext()
{
    // A target that is gone gives a null pointer, for which the cast is null too, and the command
    // does nothing.
    if (auto *target = dynamic_cast<LocateInterface *>(m_locateTarget.data()))
        target->locateNext();
}

void AtriumWindow::locatePrevious()
{
    if (auto *target = dynamic_cast<LocateInterface *>(m_locateTarget.data()))
        target->locatePrevious();
}

// Walks from the focused widget outwards. A name with # gives the anchor, the innermost one
// winning, and the first name with $ gives the page and ends the search. A widget "#size" inside
// "$editor" leads to editor.htm#size in the html folder. An anchor without a page gives an empty
// string.
QString AtriumWindow::contextHelpPage(QWidget *focus)
{
    const QString folder = QFileInfo(installationDirectory() + QStringLiteral("/html")).absoluteFilePath();
    QString anchor;
    for (QObject *object = focus; object; object = object->parent()) {
        const QString name = object->objectName();
        if (anchor.isEmpty() && name.startsWith(QLatin1Char('#')))
            anchor = name;
        else if (name.startsWith(QLatin1Char('$')))
            return folder + QLatin1Char('/') + name.mid(1) + QStringLiteral(".htm") + anchor;
    }
    return QString();
}

void AtriumWindow::helpHelpClicked()
{
    QWidget *focus = QApplication::focusWidget();
    // The nearest object with a help() method answers for itself, and no page is looked up then.
    // Without a focus widget both searches find nothing and no page opens.
    for (QObject *object = focus; object; object = object->parent())
        if (object->metaObject()->indexOfMethod("help()") >= 0) {
            QMetaObject::invokeMethod(object, "help", Qt::DirectConnection);
            return;
        }
    const QString page = contextHelpPage(focus);
    if (!page.isEmpty())
        linkClicked(page);
}
