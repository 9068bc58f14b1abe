/*
 * Turns a command line into options and a list of paths, then writes a CRC-32 line or manifest
 * element for each file it reaches and does not ignore. parseArguments() has to finish before
 * run(), which hands the paths to checksumPath() in the order given. That method prints a file
 * through fileCrc(), or calls itself for the entries of a folder when recursion is on.
 * m_walkedFolders is shared by all paths of a run and is not cleared afterwards. An HException
 * stops the run where it is, and output already written stays.
 */
#include "CrcSum.h"

#include "base/Encoding.h"
#include "base/HException.h"
#include "base/Wildcard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <sys/stat.h>

namespace {

const char *const usageText =
    "usage:\n"
    "  crcsum files1 [file2...]\n"
    "\n"
    "options:\n"
    "  -help                      Display help page\n"
    "  -ignore file               Don't generate CRC-32 checksum for file\n"
    "  -invert                    Invert CRC-32 checksum\n"
    "  -manifest                  Generate output in manifest XML format\n"
    "  -manifest-name name        Specify manifest name attribute\n"
    "  -manifest-version version  Specify manifest version attribute\n"
    "  -recursive                 Iterate directories recursively\n";

} // namespace

CrcSum::CrcSum(FILE *output)
    : m_output(output)
{
}

// Reads the whole line before anything is acted on, so a bad option after -help still throws.
// Options and paths may be mixed in any order.
void CrcSum::parseArguments(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (argument[0] != '-') {
            m_files.append(QFile::decodeName(argument));
            continue;
        }
        // Captures i by reference, so taking a value also moves the loop past it. The value may
        // start with a dash: in "-ignore -recursive f" the pattern is -recursive and recursion
        // stays off.
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                throw HException("parameter expected");
            return argv[++i];
        };
        if (std::strcmp(argument, "-help") == 0) {
            m_help = true;
        } else if (std::strcmp(argument, "-ignore") == 0) {
            m_ignore.append(QFile::decodeName(value()));
        } else if (std::strcmp(argument, "-invert") == 0) {
            m_invert = true;
        } else if (std::strcmp(argument, "-manifest") == 0) {
            m_manifest = true;
        } else if (std::strcmp(argument, "-manifest-name") == 0) {
            m_name = value();
            m_hasName = true;
        } else if (std::strcmp(argument, "-manifest-version") == 0) {
            m_version = value();
            m_hasVersion = true;
        } else if (std::strcmp(argument, "-recursive") == 0) {
            m_recursive = true;
        } else {
            throw HException("unknown option");
        }
    }
}

void CrcSum::printUsage(FILE *stream)
{
    std::fputs(usageText, stream);
    std::fflush(stream);
}

void CrcSum::run()
{
    if (m_manifest) {
        std::fputs("<!DOCTYPE Tessaly_Manifest>\n<manifest", m_output);
        if (m_hasName)
            std::fprintf(m_output, " name=\"%s\"", escapeXml(m_name).constData());
        if (m_hasVersion)
            std::fprintf(m_output, " version=\"%s\"", escapeXml(m_version).constData());
        std::fputs(">\n", m_output);
    }
    for (const QString &path : std::as_const(m_files))
        checksumPath(path);
    if (m_manifest)
        std::fputs("</manifest>\n", m_output);
    // Writes are not checked one by one; the final flush and ferror() together catch one that
    // failed earlier.
    if (std::fflush(m_output) != 0 || std::ferror(m_output))
        throw HException("cannot write output");
}

// Works in a single pass over the input, so the ampersand of an entity just added is not escaped
// again.
QByteArray CrcSum::escapeXml(const QByteArray &text)
{
    QByteArray escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

bool CrcSum::ignored(const QString &path) const
{
    for (const QString &pattern : m_ignore) {
        if (wildcardMatch(pattern, path, Qt::CaseSensitive))
            return true;
    }
    return false;
}

quint32 CrcSum::fileCrc(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HException(QFile::encodeName(path) + ": cannot open file");
    // Fed in blocks: the same CRC as the whole file at once, without holding it in memory.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    quint32 crc = crcInitial();
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0)
            throw HException(QFile::encodeName(path) + ": cannot read file");
        if (got == 0)
            break;
        crc = crcUpdate(buffer.constData(), size_t(got), crc);
    }
    return crcFinal(crc);
}

void CrcSum::checksumPath(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(path);
    // Existence is tested before the ignore patterns, so a missing path is an error even when a
    // pattern matches it.
    if (!info.exists())
        throw HException(name + ": No such file or directory");
    // An ignored folder is left before it is recorded as walked, so a link with another name can
    // still lead into it.
    if (ignored(path))
        return;
    if (!info.isDir()) {
        quint32 crc = fileCrc(path);
        if (m_invert)
            crc = ~crc;
        if (m_manifest)
            std::fprintf(m_output, "  <file file_name=\"%s\" crc32=\"0x%08x\" />\n",
                         escapeXml(name).constData(), unsigned(crc));
        else
            std::fprintf(m_output, "%08x *%s\n", unsigned(crc), name.constData());
        return;
    }
    if (!m_recursive)
        return;
    // stat() follows links, so a link and its target give the same device and inode pair.
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        throw HException(name + ": No such file or directory");
    if (!m_walkedFolders.insert({quint64(status.st_dev), quint64(status.st_ino)}).second)
        return;
    // Drops a leading "./" so that entries are printed and matched without it: "." and "./" give
    // "a.c", while "./src" and "src" both give "src/a.c".
    QString prefix;
    if (path == u".")
        prefix = QString();
    else if (path.startsWith(u"./"))
        prefix = path.size() == 2 ? QString() : path.mid(2) + u'/';
    else
        prefix = path + u'/';
    // Hidden is not among the filters, so dot entries are left out. Unsorted leaves the order of
    // the lines to the file system.
    const QStringList entries = QDir(path).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                                                     QDir::Unsorted);
    for (const QString &entry : entries)
        checksumPath(prefix + entry);
}
