#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ProjectElement;
class XMLElement;

// One entry of the New Project wizard's template list. Instantiating it makes the project and
// reads the template's content, recording the choices that the wizard's later pages offer:
// settings, files to add, dynamic folders to choose and configurations to create.
class NewProjectTemplate
{
public:
    // A setting the user may change: a property or a property group, in a configuration.
    struct Setting
    {
        bool isGroup = false;
        QString name;
        QString configuration;
    };

    enum FileKind { FileWithSource = 0, FileWithoutSource = 1, DynamicFolderChoice = 2 };

    // A file to add, or a dynamic folder to offer; the parent is the project or a folder of it.
    struct FileRecord
    {
        QString name;
        const XMLElement *element = nullptr;
        ProjectElement *parent = nullptr;
        QString source;
        bool open = false;
        int kind = FileWithoutSource;
        bool selected = true;
    };

    struct ConfigurationRecord
    {
        bool selected = true;
        const XMLElement *element = nullptr;
    };

    // The template element belongs to the templates' file and must outlive the entry.
    NewProjectTemplate(const QString &type, const XMLElement *templateElement);
    virtual ~NewProjectTemplate();

    // Makes the project in the solution (none without a template element) and reads the
    // template's content into it. An import that fails raises SolutionLoadError; the project
    // made stays in the solution for the caller to remove.
    ProjectElement *instantiate(ProjectElement *solution, const QString &name, const QString &location);
    // Reads the element and its following siblings into the node and into the lists.
    void readTemplateContent(ProjectElement *solution, ProjectElement *node, const XMLElement *first);

    // How the wizard's template list labels and orders the entry.
    struct Record
    {
        QString device;
        QString chipManufacturer;
        QString board;
        QString boardManufacturer;
        QString description;
        int sortRank = 0;
    };
    // The order value when it is not -1, else the rank of the project type.
    static int sortRankFor(int order, const QString &type);

    const Record &record() const { return m_record; }
    void setRecord(const Record &record) { m_record = record; }
    // The template asks for a target device ("target_select" is "yes").
    bool needsTargetSelection() const;
    // Files the wizard opens after Finish.
    QStringList &filesToOpen() { return m_filesToOpen; }

    const QString &type() const { return m_type; }
    const XMLElement *templateElement() const { return m_templateElement; }
    ProjectElement *createdProject() const { return m_createdProject; }
    QList<Setting> &settings() { return m_settings; }
    QList<FileRecord> &files() { return m_files; }
    // The plain folders made while reading, the most recent first.
    QList<ProjectElement *> &folders() { return m_folders; }
    QList<ConfigurationRecord> &configurations() { return m_configurations; }

private:
    void readProperty(ProjectElement *solution, ProjectElement *node, const XMLElement &element, bool onSolution);
    void readPropertyGroup(ProjectElement *node, const XMLElement &element);

    QString m_type;
    Record m_record;
    QStringList m_filesToOpen;
    const XMLElement *m_templateElement = nullptr;
    ProjectElement *m_createdProject = nullptr;
    QList<Setting> m_settings;
    QList<FileRecord> m_files;
    QList<ProjectElement *> m_folders;
    QList<ConfigurationRecord> m_configurations;
};
