/*
 * Reads, edits, writes and unpacks a container whose body is a member directory followed by the
 * members' bytes. Opening goes through openStream, which recognises the format and leaves the
 * stream positioned for readDirectory. Members then only record where their bytes live: in the
 * opened archive, on disk or in memory. fileContents resolves that on demand for both writing and
 * extraction, so the input stream has to stay open while members still refer to it. write and
 * extractFileTo both build a temporary file beside the target and rename it into place.
 */
#include "packages/PackageArchive.h"

#include "base/FileSystem.h"
#include "base/HException.h"
#include "base/SystemServices.h"
#include "base/Wildcard.h"
#include "packages/PackageArchiveCompressedBzInputFile.h"
#include "packages/PackageArchiveCompressedBzOutputFile.h"
#include "packages/PackageArchiveCompressedGzInputFile.h"
#include "packages/PackageArchiveCompressedGzOutputFile.h"
#include "packages/PackageArchiveFile.h"
#include "packages/PackageArchiveIOFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// These three values are compared with get32 results, so on disk their lowest byte comes first:
// version1Magic is stored as 7A F4 31 B2.
constexpr quint32 version1Magic = 0xB231F47A;
constexpr quint32 version2Magic = 0x71F5C6B1;
constexpr quint32 bodyMagic = 0x4152C3C8;
// A version-1 entry is a fixed 1024-byte name field, then offset at 1024, size at 1028, a
// read-only byte at 1032 and time at 1036. A version-2 record is 18 bytes (name length, offset,
// size, mode, time) with the name following it. readDirectory and writeBody must agree on these
// positions.
constexpr int version1EntrySize = 1040;
constexpr int version1NameSize = 1024;
constexpr int version2HeaderSize = 20;
constexpr int version2RecordSize = 18;
// Keeps file type bits and the nine permission bits, and drops set-user-id, set-group-id and
// sticky: 0104755 is stored as 0100755.
constexpr qint32 storedModeMask = 0160777;
// Member bytes are fetched in pieces, so a damaged size fails at the end of the data instead
// of allocating the size first.
constexpr qint64 readPiece = 1 << 20;

// Assembles the value byte by byte, so the result depends neither on the host's byte order nor on
// alignment: 10 04 00 00 gives 0x410, which is 1040. Each byte is widened to unsigned before the
// shift, because shifting a byte of 0x80 or more by 24 would overflow a signed int.
quint32 get32(const unsigned char *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 get16(const unsigned char *p)
{
    return quint16(p[0] | p[1] << 8);
}

void put32(unsigned char *p, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

void put16(unsigned char *p, quint16 value)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

// An absent time is stored as 0 and therefore reads back as the start of 1970, not as an invalid
// time.
quint32 timeSeconds(const QDateTime &time)
{
    return time.isValid() ? quint32(time.toSecsSinceEpoch()) : 0;
}

// Passes text through Latin-1, the encoding of names in the directory, so messages show a name as
// the archive can hold it. Characters outside Latin-1 do not survive.
QString latin1(const QString &text)
{
    return QString::fromLatin1(text.toLatin1());
}

// A short write counts as a failure, since a directory or member with bytes missing would shift
// everything after it.
void writeOrThrow(PackageArchiveIOFileInterface &stream, const void *bytes, qint64 length, const char *message)
{
    if (stream.write(bytes, length) != length)
        throw HException(message);
}

// A new file beside the target, so the target appears only complete.
struct TemporaryFile
{
    // On failure fd stays -1 and path stays empty, which is what callers test and what makes the
    // destructor do nothing. mkstemp replaces the X characters inside the pattern buffer, so the
    // real name is known only after the call.
    explicit TemporaryFile(const QString &target)
    {
        QByteArray pattern = QFile::encodeName(target) + ".XXXXXX";
        fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            path = QFile::decodeName(pattern);
    }
    // The descriptor and the name are given up separately: release stops the close here, keep
    // stops the unlink. An exception between the two thus still removes the unfinished file.
    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!path.isEmpty())
            ::unlink(QFile::encodeName(path).constData());
    }
    // The file now belongs to the caller (a stream or a rename).
    int release()
    {
        const int result = fd;
        fd = -1;
        return result;
    }
    // Call this only after the rename has succeeded; the temporary name no longer exists then.
    void keep() { path.clear(); }

    int fd = -1;
    QString path;
};

} // namespace

struct PackageArchive::PackageArchiveData
{
    // Null for an archive that was not opened from a file. Its read position is shared by all
    // members, so each fetch seeks first.
    std::unique_ptr<PackageArchiveIOFileInterface> input;
    // Sole owner of the members. The raw pointers in members and index, and those handed to
    // callers, are valid only as long as the entry here exists.
    std::vector<std::unique_ptr<PackageArchiveFile>> owned;
    // Order of addition, which is also the order of directory entries and of member bytes when
    // writing.
    QList<PackageArchiveFile *> members;
    // The same members sorted by name, or empty when no index is kept. Being non-empty is the only
    // sign that an index is in use, so it must then hold every member.
    std::vector<PackageArchiveFile *> index;
    // Zero after openStream means the format was not recognised; write accepts only 1 and 2.
    int version = 1;
    int compression = 0;
};

PackageArchive::PackageArchive(const QString &path, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PackageArchiveData>())
{
    // Virtual calls made during construction reach this class's own readUserHeader and
    // createInputStream. A subclass that overrides them has to construct with an empty path and
    // call open afterwards.
    if (!path.isEmpty())
        open(path, 0, 0);
}

PackageArchive::~PackageArchive()
{
    clear();
}

const QList<PackageArchiveFile *> &PackageArchive::files() const
{
    return d->members;
}

void PackageArchive::setVersion(int version) { d->version = version; }
int PackageArchive::version() const { return d->version; }
void PackageArchive::setCompression(int algorithm) { d->compression = algorithm; }
int PackageArchive::compression() const { return d->compression; }

void PackageArchive::clear()
{
    // The borrowed pointers go before the objects they point to. Member pointers that callers
    // obtained earlier are dangling after this.
    d->index.clear();
    d->members.clear();
    d->owned.clear();
    d->input.reset();
}

std::unique_ptr<PackageArchiveIOFileInterface> PackageArchive::createInputStream(int algorithm, FILE *file)
{
    switch (algorithm) {
    case Zlib:
        return std::make_unique<PackageArchiveCompressedGzInputFile>(file);
    case Bzip2:
        return std::make_unique<PackageArchiveCompressedBzInputFile>(file);
    default:
        // The file is closed on this path too, so a caller has given it up whether or not the call
        // succeeds and must not close it again.
        std::fclose(file);
        throw HException("unsupported compression algorithm");
    }
}

std::unique_ptr<PackageArchiveIOFileInterface> PackageArchive::createOutputStream(int algorithm, FILE *file, int level)
{
    switch (algorithm) {
    case Zlib:
        return std::make_unique<PackageArchiveCompressedGzOutputFile>(file, level);
    case Bzip2:
        return std::make_unique<PackageArchiveCompressedBzOutputFile>(file, level);
    default:
        std::fclose(file);
        throw HException("unsupported compression algorithm");
    }
}

// Writes nothing by default. An override runs before the magic is written, and its readUserHeader
// must consume exactly the same number of bytes, because openStream expects the magic right after
// it.
void PackageArchive::writeUserHeader(FILE *)
{
}

void PackageArchive::readUserHeader(FILE *)
{
}

// The format test. The stream factories take the file and close it when they throw.
std::unique_ptr<PackageArchiveIOFileInterface> PackageArchive::openStream(const QString &path, qint64 offset, quint32 *count)
{
    // Cleared first so that a failed attempt does not leave the version of a previous archive
    // behind. A null result means the format was not accepted; stream errors can still come out as
    // exceptions.
    d->version = 0;
    FILE *file = openStdioFile(path, "rb");
    if (!file)
        return nullptr;
    try {
        if (offset != 0 && std::fseek(file, long(offset), SEEK_SET) != 0) {
            std::fclose(file);
            return nullptr;
        }
        readUserHeader(file);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    // Eight bytes are enough to tell the three layouts apart: a version-2 header, a version-1
    // header before a compressed body, or an uncompressed version-1 body that starts with
    // bodyMagic itself.
    unsigned char header[8];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) {
        std::fclose(file);
        return nullptr;
    }
    const quint32 magic = get32(header);
    if (magic == version2Magic) {
        // The upper four bits hold the compression and the lower twelve the version: 0x1002 gives
        // compression 1 (bzip2) and version 2.
        const quint16 word = get16(header + 4);
        d->compression = word >> 12;
        std::unique_ptr<PackageArchiveIOFileInterface> stream = createInputStream(d->compression, file);
        d->version = word & 0xfff;
        if (d->version == 2)
            return stream;
        // A version-2 header carries no member count for a version-1 body.
        if (d->version == 1)
            d->version = 0;
        return nullptr;
    }
    std::unique_ptr<PackageArchiveIOFileInterface> stream;
    unsigned char body[8];
    if (magic == version1Magic) {
        // These four bytes are read only to step over them; the compressed body begins right
        // after.
        unsigned char sizeHint[4];
        if (std::fread(sizeHint, 1, sizeof sizeHint, file) != sizeof sizeHint) {
            std::fclose(file);
            return nullptr;
        }
        stream = createInputStream(Zlib, file);
        try {
            // The first eight body bytes are consumed here, so readDirectory starts a version-1
            // directory at byte 8 of the body.
            if (stream->read(body, sizeof body) != sizeof body)
                return nullptr;
        } catch (const HException &) {
            return nullptr;
        }
    } else {
        // With no archive header, the eight bytes already read are the start of the body. The
        // stream gets the position where they began, not the current one, because member offsets
        // count from the start of the body, which may lie after a prefix.
        stream = std::make_unique<PackageArchiveIOFile>(file, std::ftell(file) - long(sizeof header));
        std::memcpy(body, header, sizeof body);
    }
    if (get32(body) != bodyMagic)
        return nullptr;
    d->version = 1;
    *count = get32(body + 4);
    return stream;
}

bool PackageArchive::isPackageArchive(const QString &path)
{
    // Probes with a throwaway object, so no existing archive changes. It is a plain
    // PackageArchive, so a subclass's prefix is not skipped here.
    PackageArchive archive;
    quint32 count = 0;
    const std::unique_ptr<PackageArchiveIOFileInterface> stream = archive.openStream(path, 0, &count);
    return stream && (archive.version() == 1 || archive.version() == 2);
}

void PackageArchive::open(const QString &path, qint64 offset, int options)
{
    // The old content goes before the path is even checked, so a failed open does not restore it.
    clear();
    if (!QFileInfo::exists(path))
        throw HException(latin1(path) + QStringLiteral(" does not exist"));
    quint32 count = 0;
    std::unique_ptr<PackageArchiveIOFileInterface> stream = openStream(path, offset, &count);
    if (!stream)
        throw HException("unsupported package file format");
    // The stream is stored before the directory is read because readDirectory works on d->input;
    // the catch below drops it again if the directory is bad.
    d->input = std::move(stream);
    try {
        readDirectory(count, options);
    } catch (...) {
        clear();
        throw;
    }
}

void PackageArchive::readDirectory(quint32 count, int options)
{
    const bool indexed = options & NameIndex;
    // Members are collected here and moved into the archive only after the whole directory has
    // been read and checked.
    std::vector<std::unique_ptr<PackageArchiveFile>> read;
    qint64 directoryEnd = 0;
    if (d->version == 1) {
        // First body position that can hold member bytes: two version-1 members give 8 + 2 * 1040
        // = 2088.
        directoryEnd = 8 + qint64(version1EntrySize) * count;
        unsigned char entry[version1EntrySize];
        for (quint32 i = 0; i < count; ++i) {
            if (d->input->read(entry, sizeof entry) != qint64(sizeof entry))
                throw HException("bad table of contents");
            // A name that fills all 1024 bytes has no terminating zero, so the search is bounded
            // and the full field is then taken.
            const auto *end = static_cast<const unsigned char *>(std::memchr(entry, 0, version1NameSize));
            const int nameLength = end ? int(end - entry) : version1NameSize;
            auto member = std::make_unique<PackageArchiveFile>(QString::fromLatin1(reinterpret_cast<const char *>(entry), nameLength));
            member->setOffset(qint32(get32(entry + 1024)));
            member->setSize(qint32(get32(entry + 1028)));
            // Version 1 stores just a read-only flag, so the mode is made up from it and carries
            // no file type bits.
            member->setMode(entry[1032] ? 0444 : 0666);
            member->setModificationTime(QDateTime::fromSecsSinceEpoch(get32(entry + 1036)));
            read.push_back(std::move(member));
        }
    } else if (d->version == 2) {
        unsigned char header[version2HeaderSize];
        if (d->input->read(header, sizeof header) != qint64(sizeof header))
            throw HException("bad header");
        // Version 2 keeps the count inside the compressed body, so the count passed in is
        // replaced.
        count = get32(header);
        directoryEnd = version2HeaderSize + qint64(version2RecordSize) * count;
        unsigned char record[version2RecordSize];
        QByteArray name;
        for (quint32 i = 0; i < count; ++i) {
            if (d->input->read(record, sizeof record) != qint64(sizeof record))
                throw HException("bad table of contents");
            const quint16 nameLength = get16(record);
            name.resize(nameLength);
            if (d->input->read(name.data(), nameLength) != nameLength)
                throw HException("bad table of contents");
            // Names vary in length, so the end of the directory is known only after the last one:
            // a single member "a.c" gives 20 + 18 + 3 = 41.
            directoryEnd += nameLength;
            auto member = std::make_unique<PackageArchiveFile>(QString::fromLatin1(name));
            member->setOffset(qint32(get32(record + 2)));
            member->setSize(qint32(get32(record + 6)));
            member->setMode(qint32(get32(record + 10)));
            member->setModificationTime(QDateTime::fromSecsSinceEpoch(get32(record + 14)));
            read.push_back(std::move(member));
        }
    } else {
        throw HException("unsupported package file version");
    }
    // Member bytes lie after the directory; anything else is damage.
    for (const auto &member : read) {
        // Stored values of 0x80000000 and above turn negative in the qint32 conversion and are
        // caught here. A size that runs past the end of the data is not noticed until fileContents
        // reads short.
        if (member->size() < 0 || member->offset() < directoryEnd)
            throw HException("bad table of contents");
    }
    for (auto &member : read) {
        member->setSourceKind(PackageArchiveFile::InArchive);
        appendMember(std::move(member), indexed);
    }
}

PackageArchiveFile *PackageArchive::appendMember(std::unique_ptr<PackageArchiveFile> member, bool indexed)
{
    PackageArchiveFile *added = member.get();
    d->owned.push_back(std::move(member));
    d->members.append(added);
    if (indexed) {
        // Inserting at the lower bound keeps the index sorted by the same lessThan that findFile
        // searches with; a different ordering in either place would make lookups miss.
        const auto at = std::lower_bound(d->index.begin(), d->index.end(), added->name(),
                                         [](const PackageArchiveFile *file, const QString &name) { return file->lessThan(name); });
        d->index.insert(at, added);
    }
    return added;
}

PackageArchiveFile *PackageArchive::findFile(const QString &name) const
{
    if (!d->index.empty()) {
        const auto at = std::lower_bound(d->index.begin(), d->index.end(), name,
                                         [](const PackageArchiveFile *file, const QString &wanted) { return file->lessThan(wanted); });
        // The lower bound is merely the first name not less than the wanted one, so equality still
        // has to be checked.
        return at != d->index.end() && (*at)->name() == name ? *at : nullptr;
    }
    for (PackageArchiveFile *member : d->members) {
        if (member->name() == name)
            return member;
    }
    return nullptr;
}

PackageArchiveFile *PackageArchive::findFirstMatching(const QString &pattern) const
{
    for (PackageArchiveFile *member : d->members) {
        if (wildcardMatch(pattern, member->name(), Qt::CaseSensitive))
            return member;
    }
    return nullptr;
}

QList<PackageArchiveFile *> PackageArchive::findAllMatching(const QString &pattern) const
{
    QList<PackageArchiveFile *> found;
    for (PackageArchiveFile *member : d->members) {
        if (wildcardMatch(pattern, member->name(), Qt::CaseSensitive))
            found.append(member);
    }
    return found;
}

PackageArchiveFile *PackageArchive::packageDescriptionFile() const
{
    return findFirstMatching(QStringLiteral("*_package.xml"));
}

QByteArray PackageArchive::fileContents(const QString &name)
{
    // An unknown name yields a null member and so an empty array, the same result as for an empty
    // member.
    return fileContents(findFile(name));
}

QByteArray PackageArchive::fileContents(const PackageArchiveFile *member)
{
    if (!member)
        return QByteArray();
    switch (member->sourceKind()) {
    case PackageArchiveFile::OnDisk: {
        QFile file(member->sourcePath());
        if (!file.open(QIODevice::ReadOnly))
            throw HException(QStringLiteral("cannot read file ") + latin1(member->name()));
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw HException(QStringLiteral("cannot read file ") + latin1(member->name()));
        return bytes;
    }
    case PackageArchiveFile::InMemory:
        return member->data();
    case PackageArchiveFile::InArchive: {
        const QString failure = QStringLiteral("cannot read file ") + latin1(member->name()) + QStringLiteral(" from archive");
        if (!d->input)
            throw HException(failure);
        // Earlier fetches may have left the stream anywhere, so each one positions it anew.
        d->input->seek(member->offset());
        QByteArray bytes;
        qint64 remaining = member->size();
        while (remaining > 0) {
            // A member of 2.5 MiB is read as 1 MiB, 1 MiB and 0.5 MiB, and the buffer grows only
            // after the previous piece has arrived. A size of 0 skips the loop.
            const qint64 piece = std::min(remaining, readPiece);
            const qsizetype at = bytes.size();
            bytes.resize(at + qsizetype(piece));
            if (d->input->read(bytes.data() + at, piece) != piece)
                throw HException(failure);
            remaining -= piece;
        }
        return bytes;
    }
    // A new member has no source yet and yields no bytes.
    case PackageArchiveFile::New:
        break;
    }
    return QByteArray();
}

PackageArchiveFile *PackageArchive::addFile(const QString &diskPath, const QString &name)
{
    // Opening the file proves it is readable now, and taking the status from the same descriptor
    // describes that very file. The bytes are not read until fileContents needs them, so the disk
    // file must stay in place until then.
    const int fd = openFileDescriptor(diskPath, O_RDONLY, 0);
    if (fd < 0)
        throw HException(QStringLiteral("cannot read ") + diskPath);
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    ::close(fd);
    // Sizes are stored as signed 32-bit values, so a file above 2147483647 bytes is refused here.
    if (!known || status.st_size > std::numeric_limits<qint32>::max())
        throw HException(QStringLiteral("cannot read ") + diskPath);
    const QString memberName = name.isEmpty() ? diskPath : name;
    // An existing member is updated in place, which keeps its position in the archive and any
    // pointers to it.
    PackageArchiveFile *member = findFile(memberName);
    if (!member)
        member = appendMember(std::make_unique<PackageArchiveFile>(memberName), !d->index.empty());
    member->setSize(qint32(status.st_size));
    member->setMode(qint32(status.st_mode) & storedModeMask);
    member->setModificationTime(QDateTime::fromSecsSinceEpoch(status.st_mtime));
    member->setSourceKind(PackageArchiveFile::OnDisk);
    member->setSourcePath(diskPath);
    return member;
}

PackageArchiveFile *PackageArchive::addData(const QByteArray &data, const QDateTime &time, qint32 mode, const QString &name)
{
    // As in addFile, a known name is refreshed instead of added twice. The data is held in memory,
    // so nothing outside the archive has to persist until writing.
    PackageArchiveFile *member = findFile(name);
    if (!member)
        member = appendMember(std::make_unique<PackageArchiveFile>(name), !d->index.empty());
    member->setSize(qint32(data.size()));
    member->setMode(mode);
    member->setModificationTime(time);
    member->setSourceKind(PackageArchiveFile::InMemory);
    member->setData(data);
    return member;
}

bool PackageArchive::removeFile(const QString &name)
{
    for (qsizetype i = 0; i < d->members.size(); ++i) {
        PackageArchiveFile *member = d->members[i];
        if (member->name() != name)
            continue;
        // Both borrowed lists let go of the member before the owner deletes it. Only the first
        // member of that name is removed, and returning at once avoids continuing over a list that
        // has just changed.
        d->members.removeAt(i);
        d->index.erase(std::remove(d->index.begin(), d->index.end(), member), d->index.end());
        d->owned.erase(std::find_if(d->owned.begin(), d->owned.end(), [member](const auto &owned) { return owned.get() == member; }));
        return true;
    }
    return false;
}

void PackageArchive::write(const QString &path, int level)
{
    if (d->version != 1 && d->version != 2)
        throw HException("unsupported package file version");
    if (level < 0)
        level = 7;
    else if (level > 9)
        level = 9;
    // From here on, an exception removes the temporary file, and whatever was at the path stays
    // untouched until the rename.
    TemporaryFile temporary(path);
    if (temporary.fd < 0)
        throw HException("cannot open output file");
    ::fchmod(temporary.fd, 0666 & ~fileCreationMask());
    // fdopen takes over the descriptor only when it succeeds. That is why release comes after the
    // check: earlier it would leak the descriptor on failure, and without it both the FILE and the
    // destructor would close it.
    FILE *file = ::fdopen(temporary.fd, "wb");
    if (!file)
        throw HException("cannot open output file");
    temporary.release();
    try {
        writeUserHeader(file);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    unsigned char header[12] = {};
    size_t headerSize = 8;
    // A version-1 header has no field for the algorithm and openStream assumes zlib, so the
    // compression setting counts only for version 2.
    const int algorithm = d->version == 1 ? Zlib : d->compression;
    if (d->version == 1) {
        quint32 c = quint32(version1EntrySize) * quint32(d->members.size());
        for (const PackageArchiveFile *member : d->members)
            c += quint32(member->size()) + version1EntrySize;
        const quint32 hint = c + c / 100 + 13;
        put32(header, version1Magic);
        put32(header + 4, 1);
        // This field is written highest byte first, unlike those written by put32: 0x00000812
        // becomes 00 00 08 12.
        for (int i = 0; i < 4; ++i)
            header[8 + i] = static_cast<unsigned char>(hint >> (24 - 8 * i));
        headerSize = 12;
    } else {
        put32(header, version2Magic);
        // The inverse of the split in openStream: zlib gives 0x0002, bzip2 gives 0x1002.
        put16(header + 4, quint16(0x1000 * algorithm + 2));
    }
    if (std::fwrite(header, 1, headerSize, file) != headerSize) {
        std::fclose(file);
        throw HException("cannot write header");
    }
    std::unique_ptr<PackageArchiveIOFileInterface> stream = createOutputStream(algorithm, file, level);
    writeBody(*stream);
    // The stream is finished and released before the rename, so the name never points to a file
    // that still has data pending.
    stream->close();
    stream.reset();
    // Both names are in the same directory, so the rename replaces the target in one step. An
    // archive can be written over the file it was opened from, because its open input still refers
    // to the old file.
    if (::rename(QFile::encodeName(temporary.path).constData(), QFile::encodeName(path).constData()) != 0)
        throw HException(QStringLiteral("cannot replace ") + latin1(path));
    temporary.keep();
}

void PackageArchive::writeBody(PackageArchiveIOFileInterface &stream)
{
    // Directory and bytes are produced in two passes over the same member order; the offsets hold
    // only if both passes see the same members and sizes.
    const auto count = quint32(d->members.size());
    // Offsets are computed from the recorded sizes before any bytes are fetched.
    qint64 offset = 0;
    unsigned char header[version2HeaderSize] = {};
    if (d->version == 1) {
        put32(header, bodyMagic);
        put32(header + 4, count);
        writeOrThrow(stream, header, 8, "cannot write header2");
        offset = 8 + qint64(version1EntrySize) * count;
        for (const PackageArchiveFile *member : d->members) {
            const QByteArray name = member->name().toLatin1();
            // One byte of the name field is kept for the terminating zero, so 1023 characters is
            // the longest name written.
            if (name.size() > version1NameSize - 1)
                throw HException("filename too long");
            unsigned char entry[version1EntrySize] = {};
            std::memcpy(entry, name.constData(), size_t(name.size()));
            put32(entry + 1024, quint32(offset));
            put32(entry + 1028, quint32(member->size()));
            entry[1032] = member->isReadOnly() ? 1 : 0;
            put32(entry + 1036, timeSeconds(member->modificationTime()));
            writeOrThrow(stream, entry, sizeof entry, "cannot write table of contents");
            offset += member->size();
        }
    } else {
        put32(header, count);
        writeOrThrow(stream, header, sizeof header, "cannot write header2");
        offset = version2HeaderSize + qint64(version2RecordSize) * count;
        // All names lie before the first member byte, so their total is needed before the first
        // record. For "a.c" and "b.h" of 10 bytes each, the first offset is 20 + 36 + 6 = 62 and
        // the second 72.
        for (const PackageArchiveFile *member : d->members)
            offset += member->name().toLatin1().size();
        for (const PackageArchiveFile *member : d->members) {
            const QByteArray name = member->name().toLatin1();
            // The name length field has 16 bits.
            if (name.size() > 0xffff)
                throw HException("filename too long");
            unsigned char record[version2RecordSize] = {};
            put16(record, quint16(name.size()));
            put32(record + 2, quint32(offset));
            put32(record + 6, quint32(member->size()));
            put32(record + 10, quint32(member->mode()));
            put32(record + 14, timeSeconds(member->modificationTime()));
            writeOrThrow(stream, record, sizeof record, "cannot write table of contents");
            writeOrThrow(stream, name.constData(), name.size(), "cannot write table of contents filename");
            offset += member->size();
        }
    }
    // The final offset is the end of the body, so this one test covers every offset written above.
    // Records with truncated values may already be in the stream by then, but the exception keeps
    // the file from replacing the target.
    if (offset > std::numeric_limits<qint32>::max())
        throw HException("archive too large");
    for (const PackageArchiveFile *member : d->members) {
        const QByteArray bytes = fileContents(member);
        // The directory already holds the recorded size; other bytes would break the archive.
        if (bytes.size() != member->size())
            throw HException(QStringLiteral("file ") + latin1(member->name()) + QStringLiteral(" changed size"));
        writeOrThrow(stream, bytes.constData(), bytes.size(), "cannot write file");
    }
}

QString PackageArchive::memberNameProblem(const QString &name)
{
    const QString problem = QStringLiteral("unsafe member name ") + latin1(name);
    // A zero character would end the path early in the system calls, so the file created would
    // differ from the name checked.
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QChar(u'\0')))
        return problem;
    const QStringList parts = name.split(u'/');
    for (const QString &part : parts) {
        // An empty part comes from a doubled or trailing slash, as in "a//b" or "a/". Only a whole
        // ".." component is refused; "a..b" is an ordinary name.
        if (part.isEmpty() || part == QLatin1String(".."))
            return problem;
    }
    // "." components are harmless ("./a.c"), but the name must end in a file.
    if (parts.last() == QLatin1String("."))
        return problem;
    return QString();
}

void PackageArchive::extractFile(const PackageArchiveFile *member, const QString &directory, bool overwrite)
{
    if (!member)
        return;
    const QString problem = memberNameProblem(member->name());
    if (!problem.isEmpty())
        throw HException(problem);
    // Compares the type bits alone, so 0120777 is recognised as a symbolic link whatever its
    // permissions. Version-1 members have no type bits and do not match.
    if ((member->mode() & 0170000) == 0120000)
        throw HException(QStringLiteral("cannot extract link member ") + latin1(member->name()));
    // A folder on the way that is a link could lead anywhere.
    const QStringList parts = member->name().split(u'/');
    QString at = directory;
    // Stops before the last component: for "a/b/c.txt" it looks at a and a/b below the directory.
    // A folder that does not exist yet passes and is made later. The directory itself is the
    // caller's choice and is not examined.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        at += u'/' + parts[i];
        struct stat status {};
        if (::lstat(QFile::encodeName(at).constData(), &status) == 0 && S_ISLNK(status.st_mode))
            throw HException(QStringLiteral("cannot extract ") + latin1(member->name()) + QStringLiteral(" through a link"));
    }
    extractFileTo(member, directory + u'/' + member->name(), overwrite);
}

void PackageArchive::extractFileTo(const PackageArchiveFile *member, const QString &path, bool overwrite)
{
    if (!member)
        return;
    // Fetched before anything on disk is touched, so a damaged member leaves an existing target in
    // place.
    const QByteArray bytes = fileContents(member);
    const QString target = latin1(path);
    const QByteArray systemPath = QFile::encodeName(path);
    struct stat status {};
    // lstat looks at a link itself and not at what it points to, so with overwrite a link at the
    // target is removed instead of being written through.
    if (::lstat(systemPath.constData(), &status) == 0) {
        if (!overwrite || ::unlink(systemPath.constData()) != 0)
            throw HException(QStringLiteral("cannot overwrite file ") + target);
    } else {
        makeParentDirectories(path);
    }
    TemporaryFile temporary(path);
    if (temporary.fd < 0)
        throw HException(QStringLiteral("cannot create output file ") + target);
    // If writing fails, the descriptor is not released and the destructor closes it. Otherwise
    // release hands it over for the close here, whose result is checked because some write errors
    // surface only then.
    if (!writeToDescriptor(temporary.fd, bytes.constData(), size_t(bytes.size())) || ::close(temporary.release()) != 0)
        throw HException(QStringLiteral("cannot write to output file ") + target);
    const QByteArray temporaryPath = QFile::encodeName(temporary.path);
    const struct timespec times[2] = {{time_t(timeSeconds(member->modificationTime())), 0},
                                      {time_t(timeSeconds(member->modificationTime())), 0}};
    ::utimensat(AT_FDCWD, temporaryPath.constData(), times, 0);
    // The member's permissions, less what the user's umask withholds.
    const mode_t mode = mode_t(member->mode() & 0777) & ~mode_t(fileCreationMask());
    if (::stat(temporaryPath.constData(), &status) != 0 || ::chmod(temporaryPath.constData(), mode | (status.st_mode & 07000)) != 0)
        throw HException(QStringLiteral("cannot set mode of output file ") + target);
    if (::rename(temporaryPath.constData(), systemPath.constData()) != 0)
        throw HException(QStringLiteral("cannot create output file ") + target);
    temporary.keep();
}

void PackageArchive::extractAll(const QString &directory, bool overwrite)
{
    // An exception ends the loop: members extracted before it remain on disk, later ones are not
    // attempted.
    for (const PackageArchiveFile *member : d->members)
        extractFile(member, directory, overwrite);
}

void PackageArchive::extractSelected(const QString &directory, bool overwrite)
{
    for (const PackageArchiveFile *member : d->members) {
        if (member->isSelected())
            extractFile(member, directory, overwrite);
    }
}
