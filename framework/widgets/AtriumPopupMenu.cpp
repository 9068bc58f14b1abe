/*
 * Extends the popup menu's key handling, tool tips and shortcuts, and adds helpers that build,
 * label and run menus. Key presses still go to the base menu, with extra steps before and after.
 * Shortcuts are dealt with on aboutToShow, so entries added after construction are covered too.
 * The Control key mode is one flag shared by all menus, and only a change of it reaches
 * showActionBadges().
 */
#include "widgets/AtriumPopupMenu.h"

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "shell/AtriumAction.h"
#include "widgets/UserInterfaceText.h"
#include "widgets/MenuTitle.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QWidgetAction>

namespace {
bool g_suffixesShown = false;
} // namespace

AtriumPopupMenu::AtriumPopupMenu(QWidget *parent, const char *name)
    : QTx::PopupMenu(parent, name)
{
    setBackgroundRole(QPalette::Base);
    // Under QMacStyle no tip helper is made, so itemTip() returns null there.
    if (!QApplication::style()->inherits("QMacStyle")) {
        setContentsMargins(0, 0, 0, 0);
        m_itemTip = new MenuItemTip(this);
    }
    if (name && *name) {
        const QString caption = userInterfaceText(objectTextKey(objectName(), QStringLiteral(".caption")));
        if (!caption.isEmpty())
            setWindowTitle(caption);
    }
    connect(this, &QMenu::aboutToShow, this, &AtriumPopupMenu::conditionallyRemoveAccels);
}

AtriumPopupMenu::~AtriumPopupMenu() = default;

void AtriumPopupMenu::conditionallyRemoveAccels()
{
    // Shortcuts go only after setKeepShortcuts(false), and nothing here puts them back.
    if (!m_keepShortcuts)
        removeMenuAccelerators(this);
}

void AtriumPopupMenu::setItemToolTip(int id, const QString &text)
{
    QAction *action = findActionForId(id);
    // An id whose action is not listed directly in this menu is ignored.
    if (action && actions().contains(action))
        action->setToolTip(text);
}

void AtriumPopupMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier)
        controlKeyMode(true);
    QTx::PopupMenu::keyPressEvent(event);
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // The base class has already moved the selection. If it landed on a title row, the same
        // key is sent once more, so Down from the entry above a title ends on the entry below it.
        auto *widgetAction = qobject_cast<QWidgetAction *>(activeAction());
        if (widgetAction && qobject_cast<MenuTitle *>(widgetAction->defaultWidget())) {
            QKeyEvent again(event->type(), key, event->modifiers(), event->text(), event->isAutoRepeat(), event->count());
            QTx::PopupMenu::keyPressEvent(&again);
        }
    }
}

void AtriumPopupMenu::keyReleaseEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier)
        controlKeyMode(false);
}

MenuItemTip::MenuItemTip(QMenu *menu)
    : QTx::ToolTip(menu)
{
}

void MenuItemTip::maybeTip(const QPoint &position)
{
    auto *menu = qobject_cast<AtriumPopupMenu *>(parentWidget());
    if (!menu)
        return;
    QAction *action = menu->actionAt(position);
    if (!action || action->toolTip().isEmpty())
        return;
    // QAction falls back to its own text when no tool tip was set; comparing with the cleaned
    // label filters that out.
    if (cleanedMenuText(action->text()) != action->toolTip())
        tip(QRect(0, 0, menu->width(), menu->height()), action->toolTip());
}

QString cleanedMenuText(const QString &text)
{
    QString cleaned = text;
    cleaned.remove(QStringLiteral("..."));
    QString result;
    result.reserve(cleaned.size());
    // "Save && &Close..." has lost its dots by now; "&&" becomes "&" and the "&" before C
    // disappears, giving "Save & Close".
    for (qsizetype i = 0; i < cleaned.size(); ++i) {
        if (cleaned.at(i) != u'&') {
            result += cleaned.at(i);
        } else if (i + 1 < cleaned.size() && cleaned.at(i + 1) == u'&') {
            result += u'&';
            ++i;
        }
    }
    return result.trimmed();
}

void removeMenuAccelerators(Q3PopupMenu *menu)
{
    for (QAction *action : menu->actions()) {
        // The shortcut is cleared on the action itself, so the same action shown elsewhere loses
        // it too.
        if (QAction *found = menu->findActionForId(menu->findIdForAction(action)))
            found->setShortcut(QKeySequence());
    }
}

int execPopupMenu(Q3PopupMenu *menu, const QPoint &globalPos)
{
    return menu->exec(globalPos, 0);
}

QString numberedMenuText(int index, const QString &text)
{
    bool numbered = false;
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *value = settings->findSetting(QStringLiteral("Environment/Number Menus")))
            numbered = value->boolValue();
    // Index 0 gives "&1 ...", index 8 gives "&9 ...", and 9 leaves the text unchanged. The text is
    // inserted last so that a "%1" inside it is not taken as a placeholder.
    if (index <= 8 && index >= 0 && numbered)
        return QStringLiteral("&%1 %2").arg(index + 1).arg(text);
    return text;
}

AtriumPopupMenu *attachMenuToToolButton(QObject *receiver, QToolButton *button)
{
    auto *menu = new AtriumPopupMenu(button);
    menu->setWindowTitle(button->text());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::DelayedPopup);
    // The slot is looked up at run time, and a receiver without it is not connected. Passing the
    // receiver as context ends the connection when it is destroyed.
    if (receiver && receiver->metaObject()->indexOfSlot("registerPopupMenuAboutToShow()") >= 0) {
        QObject::connect(menu, &QMenu::aboutToShow, receiver, [receiver] {
            QMetaObject::invokeMethod(receiver, "registerPopupMenuAboutToShow");
        });
    }
    return menu;
}

void controlKeyMode(bool on)
{
    // Key auto-repeat can call this many times while Control is held; repeats of the same state
    // stop here.
    if (on == g_suffixesShown)
        return;
    g_suffixesShown = on;
    showActionBadges(on);
}

bool controlKeyModeActive()
{
    return g_suffixesShown;
}
