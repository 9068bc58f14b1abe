#include "packages/PackageArchive.h"

#include "base/HException.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

PackageArchive::PackageArchive() = default;

PackageArchive::~PackageArchive() = default;

PackageArchiveMember *PackageArchive::findFile(const QString &name) const
{
    for (const auto &member : m_members) {
        if (member->name == name)
            return member.get();
    }
    return nullptr;
}

PackageArchiveMember *PackageArchive::addFile(const QString &filePath, const QString &memberName)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw HException(QStringLiteral("cannot read ") + filePath);
    const QFileInfo info(filePath);
    const QString name = memberName.isEmpty() ? filePath : memberName;
    PackageArchiveMember *member = findFile(name);
    if (!member) {
        m_members.push_back(std::make_unique<PackageArchiveMember>());
        member = m_members.back().get();
        member->name = name;
    }
    member->sourcePath = filePath;
    member->size = file.size();
    struct stat status {};
    member->mode = ::stat(QFile::encodeName(filePath).constData(), &status) == 0 ? quint32(status.st_mode & 07777) : 0;
    member->modified = info.lastModified();
    return member;
}
