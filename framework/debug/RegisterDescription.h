#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// A named value of a register field.
struct RegisterFieldValue
{
    QString name;
    std::uint32_t value = 0;
};

// A field of a register: its bits, and a second part for fields split in two.
struct RegisterField
{
    QString name;
    QString description;
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    int start2 = 0;
    int size2 = 0;
    std::vector<RegisterFieldValue> values;
};

// One register the registers window shows: a register number when isRegister is set, else a
// memory address read or written with the register's size.
struct RegisterDescription
{
    enum Access { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2, NoAccess = 3 };

    QString name;
    std::uint32_t location = 0;
    std::uint32_t size = 0;
    int access = ReadWrite;
    QString description;
    bool isRegister = false;
    bool floatingPoint = false;
    std::vector<RegisterField> fields;
};

using RegisterList = std::vector<RegisterDescription>;
