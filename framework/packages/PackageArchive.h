#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <cstdio>
#include <memory>

class PackageArchiveFile;
class PackageArchiveIOFileInterface;
class QByteArray;
class QDateTime;

// The system's own container file (support packages, project archives): a directory of named
// members with size, mode and time, then the members' bytes, the whole body one zlib or bzip2
// stream. An opened archive keeps its file and reads member bytes on demand.
class PackageArchive : public QObject
{
    Q_OBJECT

public:
    enum OpenOption { NameIndex = 1 };
    enum Compression { Zlib = 0, Bzip2 = 1 };

    // Empty (version 1, zlib), or the archive at the path; throws as open does.
    explicit PackageArchive(const QString &path = QString(), QObject *parent = nullptr);
    ~PackageArchive() override;

    // Replaces the content with the directory of the archive that begins at the offset of the
    // file. Throws HException (path + " does not exist", "unsupported package file format",
    // "bad header", "bad table of contents", a stream's error); the archive is then empty.
    void open(const QString &path, qint64 offset = 0, int options = 0);
    static bool isPackageArchive(const QString &path);

    const QList<PackageArchiveFile *> &files() const;
    PackageArchiveFile *findFile(const QString &name) const;
    // Whole-name wildcard match ("*", "?", "[...]"; "*" also matches "/"), case counting.
    PackageArchiveFile *findFirstMatching(const QString &pattern) const;
    QList<PackageArchiveFile *> findAllMatching(const QString &pattern) const;
    PackageArchiveFile *packageDescriptionFile() const;
    QByteArray fileContents(const PackageArchiveFile *member);
    QByteArray fileContents(const QString &name);

    // Adds or refreshes the member from a disk file (the path names it when name is empty);
    // throws "cannot read " + path when the file cannot be opened.
    PackageArchiveFile *addFile(const QString &diskPath, const QString &name = QString());
    PackageArchiveFile *addData(const QByteArray &data, const QDateTime &time, qint32 mode, const QString &name);
    bool removeFile(const QString &name);
    // Deletes every member and closes the archive file; version and compression stay.
    void clear();

    void setVersion(int version);
    int version() const;
    void setCompression(int algorithm);
    int compression() const;

    // Writes the whole archive in its version; level -1 is the default (7), others are clamped
    // to 0..9. The file is written beside the path and renamed over it only when complete.
    void write(const QString &path, int level = -1);

    // Writes the member's bytes to the path with its time and permissions; the file appears
    // under that name only once it is complete.
    void extractFileTo(const PackageArchiveFile *member, const QString &path, bool overwrite);
    // Extracts to directory + "/" + name. Names that would leave the directory (absolute,
    // "..", empty components) and link members are refused, as is a path through a link that
    // already exists below the directory.
    void extractFile(const PackageArchiveFile *member, const QString &directory, bool overwrite);
    void extractAll(const QString &directory, bool overwrite);
    void extractSelected(const QString &directory, bool overwrite);

    // The reason a member name is unsafe to extract, or empty when it is safe.
    static QString memberNameProblem(const QString &name);

protected:
    virtual std::unique_ptr<PackageArchiveIOFileInterface> createInputStream(int algorithm, FILE *file);
    virtual std::unique_ptr<PackageArchiveIOFileInterface> createOutputStream(int algorithm, FILE *file, int level);
    // A subclass's own prefix before the archive header.
    virtual void writeUserHeader(FILE *file);
    virtual void readUserHeader(FILE *file);

private:
    std::unique_ptr<PackageArchiveIOFileInterface> openStream(const QString &path, qint64 offset, quint32 *count);
    void readDirectory(quint32 count, int options);
    PackageArchiveFile *appendMember(std::unique_ptr<PackageArchiveFile> member, bool indexed);
    void writeBody(PackageArchiveIOFileInterface &stream);

    struct PackageArchiveData;
    std::unique_ptr<PackageArchiveData> d;
};
