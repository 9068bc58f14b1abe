#pragma once

#include "properties/InstallationConfiguration.h"

// The earlier name of the installation configuration.
using ConfigurationFile = InstallationConfiguration;
