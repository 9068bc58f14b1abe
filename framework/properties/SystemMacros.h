#pragma once

#include <QString>

// Reads the installation's configuration file (the first time only) into the program-wide list,
// defines the built-in system macros over it, then loads the user's global macros when the
// environment settings exist.
void defineSystemMacros(const QString &installationDirectory);

// The release number of a version: the major digit, then the two minor digits and either "00"
// or the revision letter's place in the alphabet as two digits.
QString releaseNumberText(int majorVersion, const QString &minorVersionText);

// Replaces the program-wide global macro table with the "name=value" items of the setting
// "Environment/Macros/Global Macros"; nothing without environment settings.
void loadGlobalMacrosFromSettings();
