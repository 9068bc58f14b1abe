#pragma once

#include "preprocessor/XMLPP2.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ProjectElement;
class XMLElement;

// One project-template file read through the XML preprocessor; without a root when it could
// not be read.
class ProjectTemplateFile : public XMLPP2
{
public:
    explicit ProjectTemplateFile(const QString &path);
    ~ProjectTemplateFile() override;

    // Template files are read quietly.
    void warning(const QString &message) override;
};

// One index entry: a key and the element it names, which belongs to its template file.
struct ProjectTemplateNode
{
    QString key;
    XMLElement *element = nullptr;
};

// Entries in ascending key order (UTF-16 code units); a new entry goes before those of an equal
// key, so among equal keys the one indexed last is found.
class ProjectTemplateNodeList
{
public:
    ProjectTemplateNodeList();
    virtual ~ProjectTemplateNodeList();

    void insert(const QString &key, XMLElement *element);
    // The element of the first entry with the key, or null.
    XMLElement *find(const QString &key) const;

    int count() const { return int(m_nodes.size()); }
    const ProjectTemplateNode &at(int index) const { return *m_nodes.at(size_t(index)); }

private:
    std::vector<std::unique_ptr<ProjectTemplateNode>> m_nodes;
};

// The registry of project templates: the files of a ";"-separated list of wildcard patterns,
// their "project" elements by template_name and the children of their "configurations"
// elements by name.
class ProjectTemplates
{
public:
    // The list's macros are expanded by the caller.
    explicit ProjectTemplates(const QString &fileList);
    virtual ~ProjectTemplates();

    ProjectTemplates(const ProjectTemplates &) = delete;
    ProjectTemplates &operator=(const ProjectTemplates &) = delete;

    XMLElement *findTemplate(const QString &name) const { return m_projects.find(name); }
    XMLElement *findConfiguration(const QString &name) const { return m_configurations.find(name); }
    const ProjectTemplateNodeList &nodes() const { return m_projects; }
    const ProjectTemplateNodeList &configurations() const { return m_configurations; }
    const std::vector<std::unique_ptr<ProjectTemplateFile>> &files() const { return m_files; }

    // Copies the settings of the template configuration into the target's configuration of that
    // name (made when missing), and likewise for the configurations it inherits. A setting the
    // target already holds with another value is written for the project instead. False when
    // the templates define no such configuration.
    bool addTemplateConfigurations(ProjectElement *target, ProjectElement *project, const QString &configuration);

    // The non-empty names of the project templates, in index order.
    QStringList templateNames() const;

    // Fills a templated project from the template's content; "$(Configuration)" is taken
    // through each name of the list. An import that fails raises SolutionLoadError.
    void instantiateProject(ProjectElement *solution, ProjectElement *project, const XMLElement *templateElement,
                            const QStringList &configurations);
    // Applies the element and each of its following siblings to the node.
    void applyTemplateContent(ProjectElement *node, const XMLElement *first, const QStringList &configurations);

    ProjectElement *currentSolution() const { return m_currentSolution; }
    ProjectElement *currentProject() const { return m_currentProject; }

private:
    void index(XMLElement *root);
    void applyFolder(ProjectElement *node, const XMLElement &element);
    void applyFile(ProjectElement *node, const XMLElement &element);
    void applyProperty(ProjectElement *node, const XMLElement &element, bool onSolution,
                       const QStringList &configurations);
    void applyPropertyGroup(ProjectElement *node, const XMLElement &element, const QStringList &configurations);
    void applyConfiguration(const XMLElement &element, const QStringList &configurations);

    std::vector<std::unique_ptr<ProjectTemplateFile>> m_files;
    ProjectTemplateNodeList m_projects;
    ProjectTemplateNodeList m_configurations;
    ProjectElement *m_currentSolution = nullptr;
    ProjectElement *m_currentProject = nullptr;
};
