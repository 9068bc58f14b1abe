/*
 * Constructs the caption label; the object name is set only when one is given.
 */
#include "shell/FluentPanelLabel.h"

FluentPanelLabel::FluentPanelLabel(const QString &text, QWidget *parent, const char *name)
    : QLabel(text, parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

FluentPanelLabel::FluentPanelLabel(QWidget *parent, const char *name)
    : FluentPanelLabel(QString(), parent, name)
{
}
