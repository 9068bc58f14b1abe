/*
 * Keeps the attributes of one archive member in a private record behind plain getters and setters.
 * The setters are independent: setData, for example, changes neither the size nor the source kind,
 * so the caller has to keep them in step.
 */
#include "packages/PackageArchiveFile.h"

struct PackageArchiveFile::Record
{
    // InArchive goes with offset, OnDisk with sourcePath and InMemory with data.
    SourceKind sourceKind = New;
    QString name;
    QString sourcePath;
    qint32 offset = 0;
    // Signed 32-bit like the offset, so neither can exceed 2147483647.
    qint32 size = 0;
    qint32 mode = 0;
    QDateTime modificationTime;
    bool selected = false;
    QByteArray data;
};

PackageArchiveFile::PackageArchiveFile(const QString &name)
    : d(std::make_unique<Record>())
{
    d->name = name;
}

// Defaulted here, where Record is complete, because unique_ptr needs the full type to delete it.
PackageArchiveFile::~PackageArchiveFile() = default;

const QString &PackageArchiveFile::name() const { return d->name; }
qint32 PackageArchiveFile::size() const { return d->size; }
void PackageArchiveFile::setSize(qint32 size) { d->size = size; }
qint32 PackageArchiveFile::mode() const { return d->mode; }
void PackageArchiveFile::setMode(qint32 mode) { d->mode = mode; }
// Mode 0100444 has none of the bits and is read-only; 0100644 keeps 0200 and is not. A new member
// with mode 0 also counts as read-only.
bool PackageArchiveFile::isReadOnly() const { return (d->mode & 0222) == 0; }
const QDateTime &PackageArchiveFile::modificationTime() const { return d->modificationTime; }
void PackageArchiveFile::setModificationTime(const QDateTime &time) { d->modificationTime = time; }
bool PackageArchiveFile::isSelected() const { return d->selected; }
void PackageArchiveFile::setSelected(bool selected) { d->selected = selected; }
PackageArchiveFile::SourceKind PackageArchiveFile::sourceKind() const { return d->sourceKind; }
void PackageArchiveFile::setSourceKind(SourceKind kind) { d->sourceKind = kind; }
qint32 PackageArchiveFile::offset() const { return d->offset; }
void PackageArchiveFile::setOffset(qint32 offset) { d->offset = offset; }
const QString &PackageArchiveFile::sourcePath() const { return d->sourcePath; }
void PackageArchiveFile::setSourcePath(const QString &path) { d->sourcePath = path; }
const QByteArray &PackageArchiveFile::data() const { return d->data; }
void PackageArchiveFile::setData(const QByteArray &data) { d->data = data; }
