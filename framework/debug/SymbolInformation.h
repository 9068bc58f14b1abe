#pragma once

#include <QString>

#include <cstdint>

// One symbol, section or function as the symbol browser, memory-usage and call-graph views
// list it. Derived kinds may fetch the declaration details only when a view asks for them.
class SymbolInformation
{
public:
    SymbolInformation(int kind, const QString &name, std::uint32_t address, std::uint32_t size,
                      const QString &typeText, const QString &sectionName, const QString &fileName, int line,
                      bool local, int stackUsage);
    virtual ~SymbolInformation();

    virtual int line();
    virtual QString fileName();
    virtual QString typeText();
    // -1 when unknown.
    virtual int stackUsage();
    virtual QString stackUsageText();
    virtual bool isCode() const;
    virtual bool isConstData() const;
    virtual bool isData() const;

    int kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    std::uint32_t address() const { return m_address; }
    std::uint32_t size() const { return m_size; }
    std::uint32_t endAddress() const { return m_endAddress; }
    const QString &sectionName() const { return m_sectionName; }
    bool isLocal() const { return m_local; }

protected:
    int m_kind = 0;
    QString m_name;
    std::uint32_t m_address = 0;
    std::uint32_t m_size = 0;
    std::uint32_t m_endAddress = 0;
    QString m_typeText;
    QString m_sectionName;
    QString m_fileName;
    int m_line = 0;
    bool m_local = false;
    int m_stackUsage = -1;
};

// A memory segment of a program: its extent and the bytes the program uses of it.
struct SegmentInformation
{
    QString name;
    QString second;
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    std::uint32_t used = 0;
};

// A section, or a load image that start-up code copies to a section.
struct SectionInformation
{
    QString name;
    QString segment;
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    bool notExecutable = false;
};
