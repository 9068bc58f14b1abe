#pragma once

#include <QString>

// The user-interface texts that widgets read: captions and descriptions keyed by object name and
// suffix. They come from the program's string provider (the user-interface builder in the IDE);
// without one every text is null.
QString userInterfaceText(const QString &key);

// The key of an object name's caption or description: the name up to its first ":" followed
// by the suffix.
QString objectTextKey(const QString &objectName, const QString &suffix);
// The description text of an object name, or a null text.
QString lookupDescription(const QString &objectName);
