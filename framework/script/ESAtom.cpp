/*
 * Interns names: a hash map finds the atom of a text, a vector owns the atoms in creation order,
 * and a small array short-cuts the integers 0 to 99. All three sit in one function-local table,
 * filled on demand by intern, fromIndex and initialiseCache, and emptied together by clearAll.
 */
#include "script/ESAtom.h"

#include <QHash>

#include <cstdlib>
#include <vector>

namespace {

struct AtomTable
{
    QHash<QString, ESAtom *> map;
    std::vector<ESAtom *> atoms;
    ESAtom *smallIntegers[100] = {};
    bool cacheReady = false;
};

AtomTable &table()
{
    static AtomTable atoms;
    return atoms;
}

// The canonical decimal text of a value 0..2^32-2 names an array element.
qint64 arrayIndexOf(const QString &text)
{
    const int n = text.size();
    // Ten digits are enough for 4294967294 and cannot overflow the 64-bit value. 4294967295 also
    // has ten but is refused by the final comparison, and "01" is refused below because only "1"
    // is canonical.
    if (n == 0 || n > 10)
        return -1;
    if (n > 1 && text.at(0) == QLatin1Char('0'))
        return -1;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 4294967294LL ? value : -1;
}

void clearAtExit()
{
    ESAtom::clearAll();
}

} // namespace

ESAtom *ESAtom::intern(const QString &text)
{
    AtomTable &t = table();
    const auto found = t.map.constFind(text);
    if (found != t.map.constEnd())
        return found.value();
    auto *atom = new ESAtom;
    atom->index = int(t.atoms.size());
    atom->text = text;
    atom->arrayIndex = arrayIndexOf(text);
    t.atoms.push_back(atom);
    t.map.insert(text, atom);
    return atom;
}

ESAtom *ESAtom::atIndex(int index)
{
    return table().atoms[size_t(index)];
}

ESAtom *ESAtom::fromInt(int value)
{
    // The cast turns -1 into 4294967295, so negative values skip the cache.
    if (unsigned(value) < 100u)
        return fromIndex(unsigned(value));
    return intern(QString::number(value));
}

ESAtom *ESAtom::fromIndex(unsigned value)
{
    if (value < 100u) {
        AtomTable &t = table();
        if (!t.cacheReady)
            initialiseCache();
        return t.smallIntegers[value];
    }
    return intern(QString::number(value));
}

void ESAtom::initialiseCache()
{
    AtomTable &t = table();
    if (t.cacheReady)
        return;
    t.cacheReady = true;
    for (int i = 0; i < 100; ++i)
        t.smallIntegers[i] = intern(QString::number(i));
    // Registered after table() has built its static, so at exit the handler runs before that
    // static is destroyed.
    std::atexit(clearAtExit);
}

void ESAtom::clearAll()
{
    AtomTable &t = table();
    for (ESAtom *&atom : t.smallIntegers)
        atom = nullptr;
    t.cacheReady = false;
    for (ESAtom *atom : t.atoms)
        delete atom;
    t.atoms.clear();
    t.map.clear();
}

int ESAtom::count()
{
    return int(table().atoms.size());
}
