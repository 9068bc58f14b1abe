#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// One member of a package archive: its name, size, mode and time, and where its bytes come
// from when the archive is written or the member is read.
class PackageArchiveFile
{
public:
    enum SourceKind {
        New = 0,
        InArchive = 1, // at an offset of the opened archive's body
        OnDisk = 2, // read from a file when needed
        InMemory = 3,
    };

    explicit PackageArchiveFile(const QString &name);
    PackageArchiveFile(const PackageArchiveFile &) = delete;
    PackageArchiveFile &operator=(const PackageArchiveFile &) = delete;
    virtual ~PackageArchiveFile();

    const QString &name() const;
    qint32 size() const;
    void setSize(qint32 size);
    // POSIX mode bits, file-type bits included.
    qint32 mode() const;
    void setMode(qint32 mode);
    // None of the write bits 0222 is set.
    bool isReadOnly() const;
    const QDateTime &modificationTime() const;
    void setModificationTime(const QDateTime &time);
    bool isSelected() const;
    void setSelected(bool selected = true);

    SourceKind sourceKind() const;
    void setSourceKind(SourceKind kind);
    qint32 offset() const;
    void setOffset(qint32 offset);
    const QString &sourcePath() const;
    void setSourcePath(const QString &path);
    const QByteArray &data() const;
    void setData(const QByteArray &data);

    bool lessThan(const QString &other) const { return name() < other; }

private:
    struct Record;
    std::unique_ptr<Record> d;
};
