#pragma once

#include "script/ESObject.h"

#include <cstdint>
#include <vector>

class ESAtom;

// A compiled program or function: instruction bytes with the source line of every byte,
// a number pool, a name pool, the variable table and two flags.
class ESCode
{
public:
    ESCode() = default;
    ESCode(const ESCode &) = delete;
    ESCode &operator=(const ESCode &) = delete;

    ESCode *clone() const;
    void release();
    void append(unsigned char byte, int line);
    int size() const { return int(bytes.size()); }

    std::vector<unsigned char> bytes;
    std::vector<int> lines;
    std::vector<double> numbers;
    // Atom operands index this pool, so a code object never depends on the size of the
    // process-wide atom table.
    std::vector<ESAtom *> atoms;
    // CLOSURE operands index this list of the context's code objects.
    std::vector<int> functions;
    int parameterCount = 0;
    int localCount = 0;
    bool usesArguments = false;
    bool hasActivation = false;
    std::vector<ESProperty> variables;
};

// Prints the listing of the instruction at offset (no line end) and answers the next offset.
int listInstruction(ESObject *globalObject, const ESCode *code, int offset);
