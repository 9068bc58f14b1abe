#pragma once

#include <QStringList>

// The text encodings the editor offers, each "name~~group"; "Default~~Common" first when asked
// for. Without groups each entry is only the name.
QStringList textCodecList(bool withDefault, bool withGroups);
