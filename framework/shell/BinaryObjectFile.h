#pragma once

class QString;

// Object files, executables and archives by their name's ending (case-sensitive).
bool isBinaryFileName(const QString &name);
// The same by name, or a file whose first bytes are those of an ELF file or an archive, so
// that an executable without an ending is never loaded as text either.
bool isBinaryObjectFile(const QString &path);
