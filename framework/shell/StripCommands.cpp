/*
 * Wraps a command in an auto-raised tool button created as the strip's child; a null argument adds
 * nothing and returns null.
 */
#include "shell/StripCommands.h"

#include "widgets/AtriumToolButton.h"
#include "widgets/WidgetStrip.h"
#include "widgets/qt3/Q3Action.h"

QToolButton *addCommandToStrip(Q3Action *command, WidgetStrip *strip)
{
    if (!command || !strip)
        return nullptr;
    auto *button = new AtriumToolButton(strip);
    button->setDefaultAction(command);
    button->setAutoRaise(true);
    strip->addWidget(button);
    return button;
}
