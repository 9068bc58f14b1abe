#pragma once

class QByteArray;
class QString;

// Writes the bytes to a new file beside the path and renames it over the path once every byte
// is on disk; missing parent folders are made. False, with the old file untouched and no new
// file left behind, when anything of that fails, a short write included.
bool writeFileSafely(const QString &path, const QByteArray &bytes);
