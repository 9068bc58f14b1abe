#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

// One member of a package archive. A member added from disk keeps the file it is read from
// when the archive is written.
struct PackageArchiveMember
{
    QString name;
    QString sourcePath;
    qint64 size = 0;
    quint32 mode = 0;
    QDateTime modified;
};

// The member list of a package or project archive.
class PackageArchive
{
public:
    PackageArchive();
    ~PackageArchive();
    PackageArchive(const PackageArchive &) = delete;
    PackageArchive &operator=(const PackageArchive &) = delete;

    // The member whose name equals the text exactly, or null.
    PackageArchiveMember *findFile(const QString &name) const;
    // Adds the file as a member of that name (the path when the name is empty), or updates the
    // member of that name; throws HException "cannot read " + path when it cannot be opened.
    PackageArchiveMember *addFile(const QString &filePath, const QString &memberName = QString());

    int memberCount() const { return int(m_members.size()); }
    const PackageArchiveMember &member(int index) const { return *m_members.at(size_t(index)); }

private:
    std::vector<std::unique_ptr<PackageArchiveMember>> m_members;
};
