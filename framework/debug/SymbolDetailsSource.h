#pragma once

#include <QString>

#include <cstdint>

// Where a program's symbols were declared, and how much stack its functions use: what the
// debug information knows. Each answer is false (or -1) when it knows nothing.
class SymbolDetailsSource
{
public:
    virtual ~SymbolDetailsSource();

    virtual bool variableDetails(const QString &name, std::uint32_t address, QString &typeText, QString &fileName,
                                 int &line) = 0;
    virtual bool functionDetails(std::uint32_t address, QString &fileName, int &line) = 0;
    virtual int stackUsage(std::uint32_t functionAddress) = 0;
};
