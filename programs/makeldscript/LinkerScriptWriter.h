#pragma once

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

class MemoryMap;
class MemoryMapElement;
class QTextStream;
class SectionRecord;

// Writes the GNU ld script of a link: the MEMORY block, the segment and user symbols, and one
// output-section statement per placed section. Section addresses are ld expressions over the
// symbols earlier statements define; the linker resolves them. Failures throw HException.
class LinkerScriptWriter
{
public:
    struct Options
    {
        bool checkSegmentOverflow = false;
        bool checkUnplacedSections = true;
        // Off: a section whose run-in section is missing is dropped instead.
        bool missingRunInError = true;
        bool verbose = false;
        QString defaultFillPattern;
    };

    explicit LinkerScriptWriter(const Options &options);
    ~LinkerScriptWriter();
    LinkerScriptWriter(const LinkerScriptWriter &) = delete;
    LinkerScriptWriter &operator=(const LinkerScriptWriter &) = delete;

    // placement may be null. The file appears only once the whole script is written.
    void writeLinkerScript(const QString &fileName, const QMap<QString, QString> &symbols, MemoryMap &memoryMap,
                           MemoryMap *placement);

private:
    void buildRecords(MemoryMap &memoryMap, MemoryMap *placement, bool regionsFromPlacement);
    SectionRecord *addRecord(SectionRecord *previous, MemoryMapElement *section, MemoryMapElement *segment,
                             const char *origin);
    void placeFromSegmentEnd();
    void layoutSection(SectionRecord *record);
    QString startExpression(const SectionRecord *record, const SectionRecord *previous) const;
    QString runExpression(const SectionRecord *host, const SectionRecord *hostPrevious) const;
    void writeClosing(const SectionRecord *record, const SectionRecord *previous, const QString &start);
    SectionRecord *hostOf(const SectionRecord *record) const;
    void verbose(const QString &text) const;

    Options m_options;
    QMap<QString, QString> m_symbols;
    std::vector<std::unique_ptr<SectionRecord>> m_records;
    QTextStream *m_out = nullptr;
};
