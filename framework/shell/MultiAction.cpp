/*
 * Presents one of several member actions as a single command. Adding a member, changing the
 * preferred one or a member's enableChanged signal leads to a new choice, whose look, keys and
 * state are copied onto this action; activating it triggers the chosen member.
 */
#include "shell/MultiAction.h"

#include "shell/GUIBuilder.h"

MultiAction::MultiAction(QObject *parent, const char *name)
    : AtriumAction(parent, name, false)
{
    // Without a name the action isn't registered with the builder.
    if (name)
        registerWithBuilder();
    connect(this, &Q3Action::activated, this, &MultiAction::activateSelected);
}

MultiAction::MultiAction(QObject *parent, const char *name, AtriumAction *firstMember)
    : AtriumAction(parent, name, false)
{
    registerWithBuilder();
    addAction(firstMember);
    selectAction(firstMember);
    connect(this, &Q3Action::activated, this, &MultiAction::activateSelected);
}

QList<AtriumAction *> MultiAction::members() const
{
    QList<AtriumAction *> alive;
    // Members are held by guarded pointers, so destroyed ones are left out here.
    for (const QPointer<AtriumAction> &member : m_members)
        if (member)
            alive.append(member.data());
    return alive;
}

void MultiAction::addAction(AtriumAction *member)
{
    if (!member)
        return;
    m_members.append(member);
    connect(member, &AtriumAction::enableChanged, this, &MultiAction::actionEnableChanged);
    actionEnableChanged();
}

void MultiAction::setPreferredAction(AtriumAction *member)
{
    m_preferred = member;
    actionEnableChanged();
}

void MultiAction::actionEnableChanged()
{
    const QList<AtriumAction *> all = members();
    for (AtriumAction *member : all) {
        if (member->isEnabled()) {
            selectAction(member);
            return;
        }
    }
    // With no member enabled, the preferred one or else the first is shown, and this action takes
    // on its disabled state.
    if (m_preferred)
        selectAction(m_preferred);
    else if (!all.isEmpty())
        selectAction(all.first());
}

void MultiAction::selectAction(AtriumAction *member)
{
    m_selected = member;
    if (!member)
        return;
    // These are copies: a later change to the member's text or keys shows only after the next
    // selection.
    setIconSet(member->icon());
    setText(member->text());
    setMenuText(member->menuText());
    setToolTip(member->toolTip());
    setStatusTip(member->statusTip());
    setWhatsThis(member->whatsThis());
    setAccel(member->accel());
    setEnabled(member->isEnabled());
}

void MultiAction::activateSelected()
{
    if (m_selected && m_selected->isEnabled())
        m_selected->trigger();
}
