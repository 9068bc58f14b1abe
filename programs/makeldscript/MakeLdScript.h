#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The makeldscript run: its command line, the memory map (a file or a segment list) and the
// optional section placement, and the script written from them. Failures throw HException.
class MakeLdScript
{
public:
    void parseArguments(int argc, const char *const *argv);
    bool usageWanted() const;
    static void printUsage();
    // The script to write; known once the arguments are complete.
    QString outputFile() const { return m_words.size() == 1 ? m_words.first() : QString(); }
    void run();

    // The memory-map document for "name access start size;..." items: the last item of a name
    // wins, and the document lists the items in reverse.
    static QString segmentListDocument(const QString &segments);
    // Adds "name=value;..." items; a backslash takes the next character literally.
    void addSymbolDefinitions(const QString &definitions);

    const QString &memoryMapMacros() const { return m_memoryMapMacros; }
    const QMap<QString, QString> &symbols() const { return m_symbols; }

private:
    QString m_memoryMapFile;
    QString m_memoryMapMacros;
    QString m_segments;
    QString m_placementFile;
    QString m_placementMacros;
    QMap<QString, QString> m_symbols;
    QString m_defaultFillPattern;
    QStringList m_words;
    bool m_checkSegmentOverflow = false;
    bool m_checkUnplacedSections = true;
    bool m_missingRunInError = true;
    bool m_verbose = false;
};
