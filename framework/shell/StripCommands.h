#pragma once

class Q3Action;
class QToolButton;
class WidgetStrip;

// Puts a command into a dock window's toolbar strip as a flat tool button.
QToolButton *addCommandToStrip(Q3Action *command, WidgetStrip *strip);
