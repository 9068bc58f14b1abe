/*
 * Keeps a command and the tool buttons made for it in step. addTo and addToPanel make a button on
 * a ribbon panel and pass it to adopt, which wires its signals back to the command and remembers
 * it in m_buttons. A new icon, tooltip, on state or enabled state goes to the base class first and
 * then through updateButtons to the buttons still alive. A click on a checkable button returns
 * through toolToggled and setOn, a click on a plain one through activate. The secondary keys of
 * the commands share one Q3Accel.
 */
#include "shell/FluentAction.h"

#include "shell/LiveObjects.h"

#include "shell/AtriumAction.h"
#include "shell/FluentPanel.h"
#include "widgets/qt3/Q3Accel.h"

#include <QToolButton>

namespace {

// The ribbon commands' own accelerator for secondary keys.
QPointer<Q3Accel> &fluentAccelerator()
{
    // Guarded, since the accelerator is made on a widget; once it is gone, the next
    // setSecondaryAccel makes another.
    static QPointer<Q3Accel> accelerator;
    return accelerator;
}

} // namespace

FluentAction::FluentAction(QObject *parent, const char *name, bool toggle)
    : Q3Action(parent, name)
{
    setToggleAction(toggle);
}

FluentAction::FluentAction(const QIcon &icon, QObject *parent, const char *name, bool toggle)
    : FluentAction(parent, name, toggle)
{
    setIconSet(icon);
}

FluentAction::FluentAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &key,
                           QObject *parent, const char *name, bool toggle)
    : FluentAction(text, menuText, key, parent, name, toggle)
{
    Q3Action::setIconSet(icon);
}

FluentAction::FluentAction(const QString &text, const QString &menuText, const QKeySequence &key, QObject *parent,
                           const char *name, bool toggle)
    : FluentAction(parent, name, toggle)
{
    // adopt puts the icon text on a button, while the composed menu text becomes the action's own
    // text.
    setIconText(text);
    m_template = menuText;
    QAction::setText(composeMenuText(menuText, QString()));
    Q3Action::setAccel(key);
}

void FluentAction::setIconSet(const QIcon &icon)
{
    Q3Action::setIconSet(icon);
    updateButtons();
}

void FluentAction::setMenuText(const QString &text)
{
    m_template = text;
    QAction::setText(composeMenuText(m_template, m_argument));
}

void FluentAction::setTextArgument(const QString &argument)
{
    m_argument = argument;
    QAction::setText(composeMenuText(m_template, argument));
}

void FluentAction::setToolTip(const QString &text)
{
    Q3Action::setToolTip(text);
    updateButtons();
}

void FluentAction::setAccel(const QKeySequence &key)
{
    // The enabled state is put back after the base class has taken the key, so that a new key
    // cannot change it.
    const bool enabled = isEnabled();
    Q3Action::setAccel(key);
    Q3Action::setEnabled(enabled);
}

void FluentAction::setSecondaryAccel(const QKeySequence &key)
{
    QPointer<Q3Accel> &accelerator = fluentAccelerator();
    if (!accelerator)
        if (auto *widget = qobject_cast<QWidget *>(parent()))
            accelerator = new Q3Accel(widget);
    if (accelerator) {
        // Item 0 stands for no secondary key; the ids handed out start at 1.
        if (m_secondaryItem != 0)
            accelerator->removeItem(m_secondaryItem);
        m_secondaryItem = 0;
        if (!key.isEmpty()) {
            static int nextIdentifier = 1;
            const int id = accelerator->insertItem(key, nextIdentifier++);
            m_secondaryItem = id;
            // The signal carries the id of whichever item fired, so the handler checks for its
            // own. Handlers of earlier keys stay connected but fall silent: after a change from
            // item 3 to item 7, the one for 3 no longer matches m_secondaryItem.
            connect(accelerator.data(), &Q3Accel::activated, this, [this, id](int fired) {
                if (fired == id && m_secondaryItem == id)
                    activate();
            });
        }
    }
    m_secondaryKey = key;
}

void FluentAction::setOn(bool on)
{
    // Without this test a button's toggled signal, which arrives here through toolToggled, would
    // announce an unchanged state again.
    if (on == isOn())
        return;
    Q3Action::setOn(on);
    updateButtons();
}

void FluentAction::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    Q3Action::setEnabled(enabled);
    updateButtons();
    emit enableChanged();
}

QList<QToolButton *> FluentAction::toolButtons() const
{
    return liveObjects<QToolButton>(m_buttons);
}

void FluentAction::updateButtons()
{
    for (QToolButton *button : toolButtons()) {
        // Blocked, because setChecked would otherwise emit toggled and lead back into setOn.
        const QSignalBlocker blocker(button);
        button->setEnabled(isEnabled());
        button->setCheckable(isCheckable());
        button->setChecked(isOn());
        button->setIcon(icon());
        button->setToolTip(toolTip());
    }
}

void FluentAction::adopt(QToolButton *button, QWidget *container)
{
    button->setIcon(icon());
    button->setText(iconText());
    button->setToolTip(iconText());
    button->setCheckable(isCheckable());
    button->setAutoRaise(true);
    connect(button, &QObject::destroyed, this, &FluentAction::objectDestroyed);
    connect(button, &QToolButton::clicked, this, &FluentAction::activate);
    connect(button, &QToolButton::toggled, this, &FluentAction::toolToggled);
    if (auto *panel = qobject_cast<FluentPanel *>(container))
        panel->addButton(button);
    m_buttons.append(button);
    addedTo(button, container);
}

bool FluentAction::addTo(QWidget *container)
{
    auto *panel = qobject_cast<FluentPanel *>(container);
    if (!panel)
        return Q3Action::addTo(container);
    auto *button = new QToolButton(panel);
    button->setFixedSize(22, 22);
    button->setEnabled(isEnabled());
    button->setBackgroundRole(QPalette::Window);
    adopt(button, container);
    return true;
}

bool FluentAction::addToPanel(QWidget *container)
{
    auto *panel = qobject_cast<FluentPanel *>(container);
    if (!panel)
        return addTo(container);
    auto *button = new QToolButton(panel);
    button->setFixedHeight(24);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    adopt(button, container);
    return true;
}

// Checkable commands are left out: their buttons emit clicked as well as toggled, and toolToggled
// handles those.
void FluentAction::activate()
{
    if (isEnabled() && !isCheckable())
        emit activated();
}

void FluentAction::toolToggled(bool on)
{
    if (isCheckable())
        setOn(on);
}

void FluentAction::objectDestroyed(QObject *object)
{
    // Qt clears guarded pointers before it emits destroyed, so the dying button is normally met
    // here as a null entry.
    m_buttons.removeIf([object](const QPointer<QObject> &button) { return !button || button.data() == object; });
}
