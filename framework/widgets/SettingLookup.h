#pragma once

class PropertyValue;
class QString;

// The program's environment setting of that name, or null when there is no registry or no
// such setting.
PropertyValue *environmentSetting(const QString &name);
