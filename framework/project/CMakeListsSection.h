#pragma once

#include <QString>
#include <QStringList>

// The part of a CMake project's CMakeLists.txt between two marker texts that the IDE keeps:
// the app target's sources, compile definitions, include directories and compile options,
// one entry per line, and the other lines of the section. The text around it stays as it is.
class CMakeListsSection
{
public:
    CMakeListsSection();

    // Reads the file's section into the lists; false, with every list empty, when the file
    // cannot be read.
    bool read(const QString &path, const QString &startMarker, const QString &endMarker);
    // The whole file as a rewrite makes it.
    QByteArray text() const;
    // Writes the file through a new file renamed over the old one; false when that fails.
    bool write(const QString &path) const;

    // A source named relative to the CMakeLists file's directory where one can be formed.
    void addSource(const QString &cmakeListsPath, const QString &file);
    // Removes the first source that names the file; false when none does.
    bool removeSource(const QString &cmakeListsPath, const QString &file);

    const QString &startMarker() const { return m_startMarker; }
    const QString &endMarker() const { return m_endMarker; }
    const QString &textBefore() const { return m_textBefore; }
    const QString &textAfter() const { return m_textAfter; }
    QStringList &sources() { return m_sources; }
    QStringList &defines() { return m_defines; }
    QStringList &includeDirectories() { return m_includeDirectories; }
    QStringList &options() { return m_options; }
    QStringList &otherLines() { return m_otherLines; }

private:
    QString m_startMarker;
    QString m_endMarker;
    QString m_textBefore;
    QString m_textAfter;
    QStringList m_sources;
    QStringList m_defines;
    QStringList m_includeDirectories;
    QStringList m_options;
    QStringList m_otherLines;
};
