#include "project/ProjectTemplates.h"

#include "base/Path.h"
#include "base/XMLElement.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

ProjectTemplateFile::ProjectTemplateFile(const QString &path)
    : XMLPP2(0)
{
    // A file that breaks off may leave the part read so far; it counts as unreadable.
    if (!loadPreprocessedXml(this, Path(path).toString(), QString(), false)) {
        delete root;
        root = nullptr;
    }
}

ProjectTemplateFile::~ProjectTemplateFile() = default;

void ProjectTemplateFile::warning(const QString &)
{
}

ProjectTemplateNodeList::ProjectTemplateNodeList() = default;

ProjectTemplateNodeList::~ProjectTemplateNodeList() = default;

void ProjectTemplateNodeList::insert(const QString &key, XMLElement *element)
{
    auto at = std::lower_bound(m_nodes.begin(), m_nodes.end(), key,
                               [](const std::unique_ptr<ProjectTemplateNode> &node, const QString &text) {
                                   return QString::compare(node->key, text, Qt::CaseSensitive) < 0;
                               });
    m_nodes.insert(at, std::make_unique<ProjectTemplateNode>(ProjectTemplateNode{key, element}));
}

XMLElement *ProjectTemplateNodeList::find(const QString &key) const
{
    auto at = std::lower_bound(m_nodes.begin(), m_nodes.end(), key,
                               [](const std::unique_ptr<ProjectTemplateNode> &node, const QString &text) {
                                   return QString::compare(node->key, text, Qt::CaseSensitive) < 0;
                               });
    return at != m_nodes.end() && (*at)->key == key ? (*at)->element : nullptr;
}

ProjectTemplates::ProjectTemplates(const QString &fileList)
{
    PathList paths;
    for (const QString &pattern : fileList.split(u';', Qt::SkipEmptyParts))
        Path(pattern).expandWildcards(paths);
    for (const Path &path : paths)
        m_files.push_back(std::make_unique<ProjectTemplateFile>(path.toString()));
    for (const auto &file : m_files) {
        if (file->root)
            index(file->root);
    }
}

ProjectTemplates::~ProjectTemplates() = default;

void ProjectTemplates::index(XMLElement *root)
{
    // Document order with an explicit stack, so a deep file cannot exhaust the call stack.
    std::vector<XMLElement *> pending{root};
    while (!pending.empty()) {
        XMLElement *element = pending.back();
        pending.pop_back();
        if (std::strcmp(element->tagName(), "project") == 0)
            m_projects.insert(element->attributeText("template_name"), element);
        const auto *parent = dynamic_cast<const XMLElement *>(element->parent);
        if (element != root && parent && std::strcmp(parent->tagName(), "configurations") == 0)
            m_configurations.insert(element->attributeText("name"), element);
        std::vector<XMLElement *> children;
        for (XMLNode *child = element->firstChild; child; child = child->nextSibling) {
            if (auto *childElement = dynamic_cast<XMLElement *>(child))
                children.push_back(childElement);
        }
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}
