#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ProjectElement;
class PropertyValueGroupClass;
class PropertyValueGroupFile;

// The property-group files read so far. A file is reused while its time stamp holds; a newer
// version of a file replaces it, and the old one is kept alive until the registry is cleared,
// since values and lists may still point to its groups.
class PropertyValueGroupFileRegistry
{
public:
    PropertyValueGroupFileRegistry();
    PropertyValueGroupFileRegistry(const PropertyValueGroupFileRegistry &) = delete;
    PropertyValueGroupFileRegistry &operator=(const PropertyValueGroupFileRegistry &) = delete;
    ~PropertyValueGroupFileRegistry();

    // The file for the path, with the package libraries' groups after its own; an empty path
    // or "None" gives the file of the libraries' groups alone. Null when the file cannot be read.
    PropertyValueGroupFile *find(const QString &path);
    // Deletes every file; the merged library groups leave the other files' lists first so that
    // each group is deleted once, by the file that read it.
    void clearPropertyGroupFiles();

    int currentCount() const { return int(m_current.size()); }
    int retiredCount() const { return int(m_retired.size()); }
    int libraryCount() const { return int(m_libraries.size()); }

    // Forwarders to the file's lookups and readers.
    static PropertyValueGroupClass *findGroup(const PropertyValueGroupFile &file, const QString &name);
    static const QList<PropertyValueGroupClass *> &classes(const PropertyValueGroupFile &file);
    static void cdefines(const PropertyValueGroupFile &file, const ProjectElement *node,
                         const QString &configuration, QStringList &list);
    static void macros(const PropertyValueGroupFile &file, const ProjectElement *node,
                       const QString &configuration, QMap<QString, QString> &map);
    static void includeOptions(const PropertyValueGroupFile &file, const ProjectElement *node,
                               const QString &configuration, QStringList &list);
    static QStringList includeDirectories(const PropertyValueGroupFile &file, const ProjectElement *node,
                                          const QString &configuration);
    static QStringList libraries(const PropertyValueGroupFile &file, const ProjectElement *node,
                                 const QString &configuration);
    static void packages(const PropertyValueGroupFile &file, const ProjectElement *node,
                         const QString &configuration, QStringList &list);

private:
    using FileList = std::vector<std::unique_ptr<PropertyValueGroupFile>>;

    void addLibraryGroups(PropertyValueGroupFile &file);
    // Moves the current file of that path to the retired list when it is out of date.
    void retireIfStale(const QString &path);

    FileList m_current;
    FileList m_retired;
    FileList m_libraries;
    PropertyValueGroupFile *m_noGroupFile = nullptr;
};

// The project system's registry goes by this name too.
using PropertyGroupFiles = PropertyValueGroupFileRegistry;
