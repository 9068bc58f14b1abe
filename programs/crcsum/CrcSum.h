#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <set>
#include <utility>

// Prints the CRC-32 of each named file, optionally walking directories, as checksum lines
// or as an XML manifest. Every failure is thrown as an HException carrying its message.
class CrcSum
{
public:
    explicit CrcSum(FILE *output = stdout);

    void parseArguments(int argc, const char *const *argv);
    bool usageWanted() const { return m_help || m_files.isEmpty(); }
    static void printUsage(FILE *stream);
    void run();

    // Makes a text safe inside a double-quoted XML attribute.
    static QByteArray escapeXml(const QByteArray &text);

private:
    void checksumPath(const QString &path);
    bool ignored(const QString &path) const;
    quint32 fileCrc(const QString &path) const;

    FILE *m_output;
    QStringList m_files;
    QStringList m_ignore;
    bool m_help = false;
    bool m_invert = false;
    bool m_manifest = false;
    bool m_recursive = false;
    bool m_hasName = false;
    bool m_hasVersion = false;
    QByteArray m_name;
    QByteArray m_version;
    // The real folders walked so far (device and inode), so that links to a folder, to itself
    // or to a parent are followed once per folder and every file is listed once.
    std::set<std::pair<quint64, quint64>> m_walkedFolders;
};
