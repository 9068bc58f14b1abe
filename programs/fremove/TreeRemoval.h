#pragma once

class QString;

// Removes the folder with everything below it, hidden entries included; links are removed as
// links, never followed. True when the folder itself is gone.
bool removeWholeTree(const QString &folder);
