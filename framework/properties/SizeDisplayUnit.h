#pragma once

// The unit system sizes are shown in, from the setting "Environment/Size Display Unit"
// (0 decimal, 1 powers of two, 2 IEC); decimal without settings.
int sizeDisplayUnit();
