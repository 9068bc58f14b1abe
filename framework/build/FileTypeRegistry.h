#pragma once

#include <QMap>
#include <QString>

class FileType;
class FileTypeHandler;

// The file types by key: lower-case extensions without the dot, and the document type names
// of XML files as the files declare them. The types belong to whoever registered them.
class FileTypeRegistry
{
public:
    explicit FileTypeRegistry(FileTypeHandler *defaultHandler = nullptr);

    // Stores the type under the extension in lower case, replacing an earlier one.
    FileType *registerFileType(const QString &extension, FileType *type);
    // Stores the type under a document type name exactly as XML files declare it.
    FileType *registerDocumentType(const QString &doctype, FileType *type);
    // An XML file's declared document type wins over the "xml" entry.
    FileType *fileTypeForFile(const QString &fileName) const;

    FileTypeHandler *defaultHandler() const { return m_defaultHandler; }

private:
    QMap<QString, FileType *> m_types;
    FileTypeHandler *m_defaultHandler = nullptr;
};
