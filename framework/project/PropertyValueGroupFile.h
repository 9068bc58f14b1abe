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
    // when the file cannot be read or has no root element.
    bool read(bool fromLibrary);

    const QString &path() const { return m_path; }
    const QDateTime &timeStamp() const { return m_timeStamp; }
    bool isUpToDate() const;

    // Own groups in document order, then the merged ones.
    const QList<PropertyValueGroupClass *> &groups() const { return m_groups; }
    // Appends another file's groups; they stay owned by that file.
    void addGroups(const QList<PropertyValueGroupClass *> &groups);
    // Drops merged groups from the list, before their file goes away.
    void removeGroups(const QList<PropertyValueGroupClass *> &groups);
    PropertyValueGroupClass *findGroupClass(const QString &name) const;

    // The first groupEntry of the group whose name is exactly the text.
    static const XMLElement *findGroupEntry(const PropertyValueGroupClass *group, const QString &name);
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
    std::unique_ptr<XMLDocument> m_document;
    std::vector<std::unique_ptr<PropertyValueGroupClass>> m_ownGroups;
    QList<PropertyValueGroupClass *> m_groups;
};
