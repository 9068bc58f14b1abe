/*
 * Keeps a command's menu text, with an optional suffix after a tab-arrow character, and lists the
 * actions that were given one.
 */
#include "widgets/AtriumAction.h"

namespace {
QList<AtriumAction *> &suffixRegistry()
{
    static QList<AtriumAction *> actions;
    return actions;
}
} // namespace

AtriumAction::AtriumAction(QObject *parent, const char *name)
    : Q3Action(parent, name)
{
}

AtriumAction::~AtriumAction()
{
    // The list holds plain pointers, so a destroyed action must leave it.
    suffixRegistry().removeAll(this);
}

void AtriumAction::setAccel(const QKeySequence &key)
{
    // A new shortcut must not enable a disabled command.
    const bool enabled = isEnabled();
    Q3Action::setAccel(key);
    Q3Action::setEnabled(enabled);
}

void AtriumAction::setMenuText(const QString &text)
{
    m_menuText = text;
    setText(text);
}

void AtriumAction::setMenuSuffix(const QString &suffix)
{
    m_suffix = suffix;
    if (!suffixRegistry().contains(this))
        suffixRegistry().append(this);
    // Cutting at the first arrow replaces an old suffix instead of adding a second.
    const QString base = m_menuText.section(QChar(0x21E5), 0, 0);
    setMenuText(base + QChar(0x21E5) + suffix);
}

const QList<AtriumAction *> &AtriumAction::suffixedActions()
{
    return suffixRegistry();
}
