#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ProjectElement;
class PropertyValueGroupClass;
class XMLDocument;
class XMLElement;

// One read property-group file: its document, the groups it defines and, after them, the
// groups of the package libraries merged into it. It owns only the groups it read itself.
class PropertyValueGroupFile
{
public:
    explicit PropertyValueGroupFile(const QString &path);
    PropertyValueGroupFile(const PropertyValueGroupFile &) = delete;
    PropertyValueGroupFile &operator=(const PropertyValueGroupFile &) = delete;
    ~PropertyValueGroupFile();

    // Preprocesses the file and makes one group class per group element of its root. False
    // when the file cannot be read or has no root element. A pinned file keeps its time stamp.
    bool load(bool fromLibrary);

    const QString &path() const { return m_path; }
    const QDateTime &timeStamp() const { return m_timeStamp; }
    // A pinned file counts as up to date whatever happens to it on disk.
    bool isPinned() const { return m_pinned; }
    void setPinned(bool pinned) { m_pinned = pinned; }
    bool isUpToDate() const;

    // Own groups in document order, then the merged ones.
    const QList<PropertyValueGroupClass *> &classes() const { return m_groups; }
    // Appends another file's groups; they stay owned by that file.
    void addClasses(const QList<PropertyValueGroupClass *> &groups);
    // Drops merged groups from the list, before their file goes away.
    void removeClasses(const QList<PropertyValueGroupClass *> &groups);
    PropertyValueGroupClass *findGroup(const QString &name) const;
    // The entry the group's value chooses at the node in the configuration.
    static const XMLElement *chosenEntry(const PropertyValueGroupClass *group, const ProjectElement *node,
                                         const QString &configuration);
    // Whether an item of an entry applies at the node in the configuration.
    static bool applies(const XMLElement &item, const ProjectElement *node, const QString &configuration);

    // Readers of the chosen entries (own and merged groups).
    void cdefines(const ProjectElement *node, const QString &configuration, QStringList &list) const;
    void macros(const ProjectElement *node, const QString &configuration, QMap<QString, QString> &map) const;
    void includeOptions(const ProjectElement *node, const QString &configuration, QStringList &list) const;
    QStringList includeDirectories(const ProjectElement *node, const QString &configuration) const;
    QStringList libraries(const ProjectElement *node, const QString &configuration) const;
    void packages(const ProjectElement *node, const QString &configuration, QStringList &list) const;

    // Writes the chosen entries of the own groups into the node's ordinary properties.
    void applyChoices(ProjectElement *node, const QString &configuration) const;

private:
    template<typename Action>
    void forEachChosenItem(const ProjectElement *node, const QString &configuration, const char *tag,
                           Action action) const;

    QString m_path;
    QDateTime m_timeStamp;
    bool m_pinned = false;
    std::unique_ptr<XMLDocument> m_document;
    std::vector<std::unique_ptr<PropertyValueGroupClass>> m_ownGroups;
    QList<PropertyValueGroupClass *> m_groups;
};
