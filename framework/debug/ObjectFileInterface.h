#pragma once

#include "base/Path.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class SymbolInformation;
struct SectionInformation;
struct SegmentInformation;

// What the symbol browser, memory-usage and call-graph views ask of a program: size totals,
// symbols, memory segments, load images and the static call graph. Every record returned is
// new and the caller's.
class ObjectFileInterface
{
public:
    using Callee = std::pair<std::uint32_t, std::unique_ptr<SymbolInformation>>;

    virtual ~ObjectFileInterface();

    virtual std::uint32_t codeSize() = 0;
    virtual std::uint32_t dataSize() = 0;
    virtual std::uint32_t constSize() = 0;
    virtual void beginSymbols() = 0;
    // Null after the last one.
    virtual std::unique_ptr<SymbolInformation> nextSymbol() = 0;
    virtual std::unique_ptr<SymbolInformation> symbolInformation(const QString &name) = 0;
    virtual bool segments(std::vector<std::unique_ptr<SegmentInformation>> &list) = 0;
    virtual bool loadImages(std::vector<std::unique_ptr<SectionInformation>> &list) = 0;
    virtual Path programPath() = 0;
    virtual void beginCallGraph() = 0;
    virtual std::unique_ptr<SymbolInformation> nextCallGraphRoot() = 0;
    // The functions called from the function at address, each once, by first call site.
    virtual bool callees(std::uint32_t address, std::vector<Callee> &list) = 0;
    virtual bool symbolKind(int elfType, int &kind) = 0;
};
