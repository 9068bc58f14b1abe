#pragma once

#include <QDir>

// The folder store behind the quick-open and project-open pickers: the one place it shows.
class VirtualStore
{
public:
    // Place kinds: 8 active project, 9 active solution, 10 installation, 11 home, 12 desktop,
    // 13 documents, 14 packages, 15 samples, 16 solutions folder; others reset to the current
    // folder.
    void setLocation(int kind);

    QDir location;
    int placeKind = 0;
};
