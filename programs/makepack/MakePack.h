#pragma once

#include <QString>
#include <QStringList>

class PackageArchive;

// The makepack run: one operation on a package archive (create, replace, remove, list, print,
// extract). Failures throw HException; a package changes only through a temporary file that
// replaces it at the end.
class MakePack
{
public:
    enum Mode { None, Create, Remove, Print, Replace, List, Extract, ProjectArchive };

    void parseArguments(int argc, const char *const *argv);
    bool usageWanted() const { return m_mode == None || m_words.isEmpty(); }
    bool showVersion() const { return m_showVersion; }
    static void printUsage();
    void run();

private:
    QStringList gatherFiles(const QStringList &words) const;
    void addFiles(PackageArchive &archive, const QStringList &words) const;
    void removeFiles(PackageArchive &archive, const QStringList &words) const;
    void save(PackageArchive &archive, const QString &package) const;
    void list(PackageArchive &archive, const QStringList &words) const;
    void print(PackageArchive &archive, const QStringList &words) const;
    void extract(PackageArchive &archive, const QStringList &words) const;
    void verbose(const QString &text) const;

    Mode m_mode = None;
    QStringList m_words;
    QStringList m_excludes;
    bool m_verbose = false;
    bool m_showVersion = false;
    bool m_overwrite = false;
    bool m_readOnly = false;
    bool m_bzip2 = false;
    int m_level = -1;
    int m_format = -1;
};
