#pragma once

#include <QString>

// Names that several of the project files read and write: the configuration every other one
// inherits from, and the keys of node properties.
namespace ProjectKeys {

inline const QString commonConfiguration = QStringLiteral("Common");
inline const QString nameKey = QStringLiteral("Name");
inline const QString fileNameKey = QStringLiteral("file_name");
inline const QString pathKey = QStringLiteral("path");
inline const QString filterKey = QStringLiteral("filter");
inline const QString hiddenKey = QStringLiteral("hidden");
inline const QString inheritedKey = QStringLiteral("inherited_configurations");
inline const QString versionKey = QStringLiteral("version");
inline const QString canModifyKey = QStringLiteral("can_modify_solution");

} // namespace ProjectKeys
