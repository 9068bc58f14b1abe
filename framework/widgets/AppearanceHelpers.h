#pragma once

class EnvironmentSettings;
class QFont;
class QString;

// The theme the settings choose; "Operating System Default" becomes "Dark" on a desktop that
// reports a dark scheme and "Light" otherwise.
QString currentThemeName(const EnvironmentSettings *settings);
// The first installed of "Segoe UI" (at the size), "Application" 10, "Sans" 9 and
// "Sans Serif" 9 points; the default font when none is installed.
QFont defaultInterfaceFont(int pointSize);
