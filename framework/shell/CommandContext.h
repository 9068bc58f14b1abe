#pragma once

class QObject;

// The object that proxy commands act on instead of the focus widget: a window group's current
// page while its context menu is open, else none.
void setCommandContext(QObject *object);
QObject *commandContext();
