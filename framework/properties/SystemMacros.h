#pragma once

#include <QString>

// Reads the installation's configuration file (the first time only) into the program-wide list,
// then defines the installation and user folder macros.
void defineSystemMacros(const QString &installationDirectory);
