#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class PackageArchive;
class PackageArchiveFile;
class QDomDocument;
class QDomElement;

// A package description: an XML document whose first "package" element names the package,
// its version and how it installs. Loaded from an archive member or a file, changed, saved.
class PackageDescriptionFile
{
public:
    PackageDescriptionFile();
    PackageDescriptionFile(const PackageDescriptionFile &) = delete;
    PackageDescriptionFile &operator=(const PackageDescriptionFile &) = delete;
    virtual ~PackageDescriptionFile();

    // The first element named "package", found on first use after a load; null when none.
    QDomElement packageElement() const;

    QString name() const;
    QString author() const;
    QString type() const;
    QString title() const;
    QString description() const;
    QString version() const;
    QString productVersions() const;
    QString fileType() const;
    QString installationDirectory() const;
    QString installationDirectoryPrompt() const;
    QString installationDirectoryGlobalMacroName() const;
    QString buildVersion() const;
    QStringList dependencies() const;

    void setName(const QString &name);
    void setFileType(const QString &fileType);

    QDomDocument &document();

    // From the member (the archive's first "*_package.xml" member when none is given; without
    // one the document stays as it was). Throws HException when the text is not well-formed.
    void load(PackageArchive &archive, const PackageArchiveFile *member = nullptr);
    void loadFile(const QString &path);
    // Replaces the file only once the new one is complete.
    void save(const QString &path, bool overwrite);

private:
    QString attribute(const char *name) const;
    void setAttribute(const char *name, const QString &value);
    void parse(const QByteArray &bytes, const QString &source);

    struct Data;
    std::unique_ptr<Data> d;
};
