/*
 * Loads a package description into a QDomDocument, from an archive member or from disk, and
 * answers the getters from attributes of its first package element. Both loaders go through parse,
 * which decodes the bytes, sets the document's content and clears the looked flag so that the next
 * access searches again. The setters edit the document in place, and save writes it out as
 * Latin-1.
 */
#include "packages/PackageDescriptionFile.h"

#include "base/FileSystem.h"
#include "base/HException.h"
#include "packages/PackageArchive.h"
#include "packages/PackageArchiveFile.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Characters outside Latin-1 are lost in the round trip, usually becoming question marks.
QString latin1(const QString &text)
{
    return QString::fromLatin1(text.toLatin1());
}

// The local 8-bit encoding, unless a byte-order mark names a Unicode one.
QString decode(const QByteArray &bytes)
{
    // The bytes EF BB BF, for instance, select UTF-8, and the decoder leaves the mark out of the
    // text. An encoding named in the XML declaration has no effect, as the parser receives text
    // that is already decoded.
    if (const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        return decoder(bytes);
    }
    return QString::fromLocal8Bit(bytes);
}

} // namespace

struct PackageDescriptionFile::Data
{
    QDomDocument document;
    // Cached result of packageElement, mutable so that the const getters can fill it; it counts
    // only while looked is true.
    mutable QDomElement package;
    // Also true after a search that found nothing, so the document is not searched again on each
    // call.
    mutable bool looked = false;
};

PackageDescriptionFile::PackageDescriptionFile()
    : d(std::make_unique<Data>())
{
}

PackageDescriptionFile::~PackageDescriptionFile() = default;

QDomElement PackageDescriptionFile::packageElement() const
{
    if (!d->looked) {
        // Matches at any depth in document order, so the element need not be the root.
        const QDomNodeList packages = d->document.elementsByTagName(QStringLiteral("package"));
        d->package = packages.isEmpty() ? QDomElement() : packages.at(0).toElement();
        d->looked = true;
    }
    return d->package;
}

QString PackageDescriptionFile::attribute(const char *name) const
{
    // A null element yields an empty string, so the getters also work before anything is loaded.
    return packageElement().attribute(QLatin1String(name));
}

void PackageDescriptionFile::setAttribute(const char *name, const QString &value)
{
    // This copy refers to the same node as the document, so setting the attribute changes the
    // document itself. With no package element the value is dropped without an error.
    QDomElement package = packageElement();
    if (!package.isNull())
        package.setAttribute(QLatin1String(name), value);
}

QString PackageDescriptionFile::name() const { return attribute("name"); }
QString PackageDescriptionFile::author() const { return attribute("author"); }
QString PackageDescriptionFile::type() const { return attribute("type"); }
QString PackageDescriptionFile::title() const { return attribute("title"); }
QString PackageDescriptionFile::description() const { return attribute("description"); }
QString PackageDescriptionFile::version() const { return attribute("version"); }
QString PackageDescriptionFile::productVersions() const { return attribute("amb_versions"); }
QString PackageDescriptionFile::fileType() const { return attribute("filetype"); }
QString PackageDescriptionFile::installationDirectory() const { return attribute("installation_directory"); }
QString PackageDescriptionFile::installationDirectoryPrompt() const { return attribute("installation_directory_prompt"); }
QString PackageDescriptionFile::installationDirectoryGlobalMacroName() const
{
    return attribute("installation_directory_global_macro_name");
}
QString PackageDescriptionFile::buildVersion() const { return attribute("build_version"); }

QStringList PackageDescriptionFile::dependencies() const
{
    // The value "a;;b;" gives a and b; a missing attribute gives an empty list.
    return attribute("dependencies").split(u';', Qt::SkipEmptyParts);
}

void PackageDescriptionFile::setName(const QString &name) { setAttribute("name", name); }
void PackageDescriptionFile::setFileType(const QString &fileType) { setAttribute("filetype", fileType); }

// Edits through this reference do not reset the cached package element; only a load does.
QDomDocument &PackageDescriptionFile::document()
{
    return d->document;
}

void PackageDescriptionFile::parse(const QByteArray &bytes, const QString &source)
{
    QString message;
    int line = 0;
    int column = 0;
    const bool parsed = d->document.setContent(decode(bytes), &message, &line, &column);
    // Reset before the throw, so that a failed parse does not leave an element of the previous
    // content in the cache.
    d->looked = false;
    if (!parsed)
        throw HException(QStringLiteral("cannot load package description file: %1 - %2 %3:%4")
                             .arg(latin1(source), message).arg(column).arg(line));
}

void PackageDescriptionFile::load(PackageArchive &archive, const PackageArchiveFile *member)
{
    if (!member)
        member = archive.packageDescriptionFile();
    // A missing description is not an error here; only the cached element is forgotten.
    if (!member) {
        d->looked = false;
        return;
    }
    parse(archive.fileContents(member), member->name());
}

void PackageDescriptionFile::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HException(QStringLiteral("cannot open package description file: ") + latin1(path));
    parse(file.readAll(), path);
}

void PackageDescriptionFile::save(const QString &path, bool overwrite)
{
    // Tested before anything is created, so a refused save leaves the disk untouched, parent
    // directories included.
    if (QFileInfo::exists(path) && !overwrite)
        throw HException(QStringLiteral("cannot overwrite package description file ") + latin1(path));
    makeParentDirectories(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw HException(QStringLiteral("cannot write package description file ") + latin1(path));
    const QByteArray text = d->document.toString(2).toLatin1();
    // The text goes to a temporary file that commit renames over the target. On a short write
    // commit is not called, and QSaveFile discards the temporary file.
    if (file.write(text) != text.size() || !file.commit())
        throw HException(QStringLiteral("cannot write package description file ") + latin1(path));
}
