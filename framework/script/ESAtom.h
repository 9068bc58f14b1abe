#pragma once

#include <QString>

// An interned name. Every distinct text has exactly one atom for the life of the process,
// so names compare as pointers. Atoms are never moved or freed while the process runs.
class ESAtom
{
public:
    static ESAtom *intern(const QString &text);
    // No range check: the index must come from an atom.
    static ESAtom *atIndex(int index);
    static ESAtom *fromInt(int value);
    static ESAtom *fromIndex(unsigned value);
    static void initialiseCache();
    static void clearAll();
    static int count();

    int index = 0;
    QString text;
    // The array index this name stands for (its canonical decimal text), or -1.
    qint64 arrayIndex = -1;
};
