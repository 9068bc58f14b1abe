/*
 * Interns both names, read as Latin-1, when a descriptor is built; help is kept as the bare
 * pointer, so its text must outlive the descriptor.
 */
#include "script/ESMethodDescriptor.h"

#include "script/ESAtom.h"

#include <QString>

ESMethodDescriptor::ESMethodDescriptor(const char *name, const char *qualifiedName, int length,
                                       int methodId, const char *help)
    : name(ESAtom::intern(QString::fromLatin1(name)))
    , qualifiedName(ESAtom::intern(QString::fromLatin1(qualifiedName)))
    , length(length)
    , methodId(methodId)
    , help(help)
{
}
