#pragma once

class ESAtom;

// The description of one built-in or host method, handed to ESContext::defineMethod.
struct ESMethodDescriptor
{
    ESMethodDescriptor(const char *name, const char *qualifiedName, int length, int methodId,
                       const char *help = nullptr);

    ESAtom *name = nullptr;
    ESAtom *qualifiedName = nullptr;
    int length = 0;
    int methodId = 0;
    const char *help = nullptr;
};
