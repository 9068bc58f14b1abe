/*
 * Finds the type of a file by its extension or, for XML, by its declared document type. Both kinds
 * of key share one map, so a document type equal to an extension would replace that entry.
 */
#include "build/FileTypeRegistry.h"

#include "base/XMLDocument.h"

FileTypeRegistry::FileTypeRegistry(FileTypeHandler *defaultHandler)
    : m_defaultHandler(defaultHandler)
{
}

FileType *FileTypeRegistry::registerFileType(const QString &extension, FileType *type)
{
    m_types.insert(extension.toLower(), type);
    return type;
}

FileType *FileTypeRegistry::registerDocumentType(const QString &doctype, FileType *type)
{
    m_types.insert(doctype, type);
    return type;
}

FileType *FileTypeRegistry::fileTypeForFile(const QString &fileName) const
{
    // Cutting off the directories first keeps a dot in a directory name from being taken for an
    // extension.
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString key = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (key == QLatin1String("xml")) {
        if (const char *doctype = readXmlDoctype(fileName)) {
            if (FileType *type = m_types.value(QString::fromLatin1(doctype), nullptr))
                return type;
        }
    }
    return m_types.value(key, nullptr);
}
