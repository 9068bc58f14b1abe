/*
 * Passes parent and name on to AtriumAction, with false as third argument.
 */
#include "shell/AtriumWindowToggleAction.h"

AtriumWindowToggleAction::AtriumWindowToggleAction(QObject *parent, const char *name)
    : AtriumAction(parent, name, false)
{
}
