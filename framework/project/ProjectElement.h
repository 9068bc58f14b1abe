#pragma once

#include "base/Path.h"
#include "base/XMLElement.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class AtriumListViewItem;
class ProjectElement;

// One value found on the way through a property search, in search order. The default entry
// has an empty source and no element.
struct PropertyValueSource
{
    QString value;
    QString source;
    const ProjectElement *element = nullptr;
};

using PropertyValueSourceList = QList<PropertyValueSource>;
using ProjectElementMap = QMap<QString, ProjectElement *>;

// A node of an open solution: solution, configuration, project, folder or file. The node keeps
// its own property values by name; configuration children hold the values per configuration.
class ProjectElement : public XMLElement
{
public:
    enum Kind : qint32 {
        NoKind = -1,
        SolutionKind = 0,
        ConfigurationKind = 1,
        ProjectKind = 2,
        FolderKind = 3,
        FileKind = 4,
    };

    // Takes ownership of the tag text, as the XML reader hands it over.
    explicit ProjectElement(char *tagName);
    explicit ProjectElement(const QString &tag);
    // The kind's own tag, the kind and the properties; every other field as when constructed.
    ProjectElement(const ProjectElement &other);
    ProjectElement &operator=(const ProjectElement &) = delete;
    ~ProjectElement() override;

    // The kind a tag gives, and the title of a kind (null for NoKind).
    static Kind kindOfTag(const QString &tag);
    static QString kindTitle(int kind);
    static QString kindTag(int kind);

    Kind kind() const { return m_kind; }
    bool isSolution() const { return m_kind == SolutionKind; }
    bool isConfiguration() const { return m_kind == ConfigurationKind; }
    bool isProject() const { return m_kind == ProjectKind; }
    bool isFolder() const { return m_kind == FolderKind; }
    bool isFile() const { return m_kind == FileKind; }

    // Neighbours that are project elements; null when missing or of another node type.
    ProjectElement *parentElement() const;
    ProjectElement *firstChildElement() const;
    ProjectElement *nextSiblingElement() const;

    // Own properties; an absent name and an empty value differ.
    bool hasProperty(const QString &name) const;
    QString property(const QString &name) const;
    void setProperty(const QString &name, const QString &value);
    int removeProperty(const QString &name);
    const QMap<QString, QString> &properties() const { return m_properties; }
    // The names of the own properties, in name order.
    QStringList attributeNames() const { return m_properties.keys(); }
    // Copies the element's attributes (names as Latin-1, values as UTF-8) into the properties.
    void readAttributes(const XMLElement &element);

    // The Name property when set, else the file name of file_name, else "<NULL>".
    QString name() const;
    void setName(const QString &name);

    // Child edits that keep the configuration map; both mark this node modified.
    void addChild(ProjectElement *child);
    void removeChild(XMLNode *child) override;
    void deleteChildren();

    // Configurations.
    const ProjectElementMap &configurations() const { return m_configurations; }
    int configurationCount() const { return m_configurations.size(); }
    ProjectElement *findConfiguration(const QString &configuration) const;
    // Enters a configuration child that is already in the tree under its name; a later one of
    // the same name replaces the earlier in the map.
    void enterConfiguration(ProjectElement *configuration);
    bool renameConfiguration(const QString &oldName, const QString &newName);
    void updateInheritedConfigurations();
    QStringList inheritedConfigurations(const QString &configuration) const;
    const QMap<QString, QStringList> &inheritedConfigurationTable() const { return m_inheritedConfigurations; }

    // Looks for the property in this node's configuration element for the configuration; a
    // find goes in front of the accumulator (joined with ";") and onto the trace.
    bool lookupConfigurationValue(const QString &configuration, const QString &propertyName,
                                  QString &accumulator, PropertyValueSourceList *trace) const;

    // Path data. Resolving is cached unless the file name holds a macro reference.
    void resolvePath(const QString &configuration);
    QString projectDirectory();
    QString fileName() const;
    void setFileName(const QString &name);
    bool refersTo(const Path &path, const QString &configuration);
    void setFilePath(const Path &path);

    const Path &path() const { return m_path; }
    void setPath(const Path &path) { m_path = path; }
    const QString &projectDirectoryField() const { return m_projectDirectory; }
    void setProjectDirectoryField(const QString &directory) { m_projectDirectory = directory; }
    const QString &expandedFileName() const { return m_expandedFileName; }
    void setExpandedFileName(const QString &name) { m_expandedFileName = name; }
    bool isInsideProjectDirectory() const { return m_insideProjectDirectory; }
    void setInsideProjectDirectory(bool inside) { m_insideProjectDirectory = inside; }
    bool hasMacros() const { return m_hasMacros; }
    void setHasMacros(bool macros) { m_hasMacros = macros; }
    bool isResolved() const { return m_resolved; }
    void setResolved(bool resolved) { m_resolved = resolved; }

    // Bookkeeping.
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    bool isModifiable() const { return m_modifiable; }
    void setModifiable(bool modifiable) { m_modifiable = modifiable; }
    bool isImported() const { return m_imported; }
    void setImported(bool imported) { m_imported = imported; }
    const QString &cachedFileType() const { return m_fileType; }
    void setCachedFileType(const QString &fileType) { m_fileType = fileType; }
    const QDateTime &fileTime() const { return m_fileTime; }
    void setFileTime(const QDateTime &time) { m_fileTime = time; }
    AtriumListViewItem *listItem() const { return m_listItem; }
    void setListItem(AtriumListViewItem *item) { m_listItem = item; }

    // Attribute texts as the file wrote them, for attributes whose macros the reader expanded.
    // Saving writes the written text back while the property still holds the value it gave.
    void setWrittenText(const QString &name, const QString &written);
    // Keeps only the texts that expansion changed, each with the value it gave.
    void settleWrittenTexts();
    QString textToSave(const QString &name) const;
    // The text the file wrote for an attribute that was expanded, else the fallback.
    QString writtenText(const QString &name, const QString &fallback) const;
    // Root of a separately stored project: the attributes of the import element that pulled it
    // in, other than file_name and can_modify_solution, as written.
    const QMap<QString, QString> &importAttributes() const { return m_importAttributes; }
    void setImportAttributes(const QMap<QString, QString> &attributes) { m_importAttributes = attributes; }

    // Solution nodes: the projects of the solution and of the solutions nested in it.
    ProjectElementMap &projects() { return m_projects; }
    const ProjectElementMap &projects() const { return m_projects; }

private:
    ProjectElementMap m_configurations;
    Kind m_kind = NoKind;
    QMap<QString, QString> m_properties;
    bool m_modified = false;
    bool m_resolved = false;
    Path m_path;
    QString m_projectDirectory;
    QString m_expandedFileName;
    bool m_insideProjectDirectory = false;
    bool m_hasMacros = false;
    QString m_fileType;
    bool m_imported = false;
    ProjectElementMap m_projects;
    QMap<QString, QStringList> m_inheritedConfigurations;
    QDateTime m_fileTime;
    AtriumListViewItem *m_listItem = nullptr;
    bool m_modifiable = true;
    struct WrittenText
    {
        QString written;
        QString expanded;
    };
    QMap<QString, WrittenText> m_writtenTexts;
    QMap<QString, QString> m_importAttributes;
};
