/*
 * Defines the virtual destructors of both page interfaces out of line.
 */
#include "properties/OptionsPageInterfaces.h"

WidgetInitializer::~WidgetInitializer() = default;

EnvironmentOptionsPageFilterInterface::~EnvironmentOptionsPageFilterInterface() = default;

