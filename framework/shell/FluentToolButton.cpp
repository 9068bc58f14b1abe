/*
 * Passes parent and name on to the base button.
 */
#include "shell/FluentToolButton.h"

FluentToolButton::FluentToolButton(QWidget *parent, const char *name)
    : AtriumToolButton(parent, name)
{
}
