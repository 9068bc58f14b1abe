#pragma once

#include <QString>

// The folders that hold the user's data. The root is shared by every product of the maker;
// each product keeps its own data folder beneath it.

// The root folder, worked out on first use unless it was set before.
QString rootUserDirectory();
// Overrides the root (the -rootuserdir option), also after it was first asked for.
void setRootUserDirectory(const QString &directory);
// The root, "/", the full product name and "/v3".
QString atriumUserDirectory();
// The crash handler's dumps and the downloaded files, in the product's data folder.
QString dumpsDirectory();
QString downloadsDirectory();
