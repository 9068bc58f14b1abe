/*
 * Loads project-template files, indexes their elements by name and copies template configurations
 * into a target element. The constructor loads all the files before it indexes those that have a
 * root. The index entries point into trees held by m_files, so they are valid only as long as
 * those files live. addTemplateConfigurations starts from an indexed element, follows its
 * inherited configurations through the same index, and makes its changes through the global
 * projectSystem.
 */
#include "project/ProjectTemplates.h"

#include "base/Path.h"
#include "base/XMLElement.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstring>

ProjectTemplateFile::ProjectTemplateFile(const QString &path)
    : XMLPP2(0)
{
    // A file that breaks off may leave the part read so far; it counts as unreadable.
    if (!loadPreprocessedXml(this, Path(path).toString(), QString(), false)) {
        // The pointer must be cleared as well as deleted, because ProjectTemplates tells an
        // unreadable file by its null root.
        delete root;
        root = nullptr;
    }
}

ProjectTemplateFile::~ProjectTemplateFile() = default;

void ProjectTemplateFile::warning(const QString &)
{
}

namespace {

// insert and find must share this order, or the binary search misses entries. It compares by case,
// so "B" comes before "a".
bool keyBefore(const std::unique_ptr<ProjectTemplateNode> &node, const QString &key)
{
    return QString::compare(node->key, key, Qt::CaseSensitive) < 0;
}

} // namespace

ProjectTemplateNodeList::ProjectTemplateNodeList() = default;

ProjectTemplateNodeList::~ProjectTemplateNodeList() = default;

void ProjectTemplateNodeList::insert(const QString &key, XMLElement *element)
{
    auto at = std::lower_bound(m_nodes.begin(), m_nodes.end(), key, keyBefore);
    m_nodes.insert(at, std::make_unique<ProjectTemplateNode>(ProjectTemplateNode{key, element}));
}

XMLElement *ProjectTemplateNodeList::find(const QString &key) const
{
    auto at = std::lower_bound(m_nodes.begin(), m_nodes.end(), key, keyBefore);
    // lower_bound stops at the first key that is not smaller, which may be a different one:
    // looking for "b" among "a" and "c" lands on "c", and the result is null.
    return at != m_nodes.end() && (*at)->key == key ? (*at)->element : nullptr;
}

ProjectTemplates::ProjectTemplates(const QString &fileList)
{
    PathList paths;
    for (const QString &pattern : fileList.split(u';', Qt::SkipEmptyParts))
        Path(pattern).expandWildcards(paths);
    for (const Path &path : paths)
        m_files.push_back(std::make_unique<ProjectTemplateFile>(path.toString()));
    // Files are indexed in list order, so a name defined in two files is found in the later one.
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
        // Children of "configurations" are taken whatever their own tag is. An element can enter
        // both indexes, as the two tests are independent.
        if (element != root && parent && std::strcmp(parent->tagName(), "configurations") == 0)
            m_configurations.insert(element->attributeText("name"), element);
        std::vector<XMLElement *> children;
        for (XMLNode *child = element->firstChild; child; child = child->nextSibling) {
            if (auto *childElement = dynamic_cast<XMLElement *>(child))
                children.push_back(childElement);
        }
        // Pushed in reverse so that the first child is popped next, which keeps document order and
        // decides which of two equal names was indexed last.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// The checks come before any change, so a false result leaves target and project as they were.
// Each stack frame holds a configuration's name, its element in the target and the next setting to
// read, so a configuration can be interrupted by the ones it inherits and resumed.
bool ProjectTemplates::addTemplateConfigurations(ProjectElement *target, ProjectElement *project,
                                                 const QString &configuration)
{
    XMLElement *definition = findConfiguration(configuration);
    if (!definition || !target || !projectSystem)
        return false;

    // Depth first as the settings come, with an explicit stack: a long inheritance chain in a
    // template file cannot exhaust the call stack, and each configuration is applied once, so a
    // cycle of inheritances ends.
    struct Frame
    {
        QString name;
        ProjectElement *holder = nullptr;
        XMLNode *next = nullptr;
    };
    QSet<QString> applied;
    std::vector<Frame> pending;
    const auto enter = [&](const QString &name, XMLElement *element) {
        applied.insert(name);
        ProjectElement *holder = projectSystem->findConfiguration(target, name);
        if (!holder)
            holder = projectSystem->addConfiguration(target, name);
        pending.push_back(Frame{name, holder, element->firstChild});
    };
    enter(configuration, definition);
    while (!pending.empty()) {
        Frame &frame = pending.back();
        if (!frame.next) {
            pending.pop_back();
            continue;
        }
        auto *setting = dynamic_cast<XMLElement *>(frame.next);
        // The position moves on before the setting is handled, so a resumed frame does not read
        // the same setting again.
        frame.next = frame.next->nextSibling;
        if (!setting)
            continue;
        const QString name = setting->attributeText("name");
        const QString value = setting->attributeText("value");
        // An empty value is skipped and therefore cannot clear a setting.
        if (name.isEmpty() || value.isEmpty())
            continue;
        if (name == QLatin1String("inherited_configurations")) {
            projectSystem->setElementAttribute(frame.holder, name, value);
            // Later items are entered first so that the first one is applied first.
            const QStringList inherited = value.split(u';', Qt::SkipEmptyParts);
            std::vector<std::pair<QString, XMLElement *>> found;
            for (const QString &item : inherited) {
                if (applied.contains(item))
                    continue;
                // Marked at once, so "B;B" enters B a single time. If B itself inherits C and the
                // list is "B;C", C is already marked when B is read, and is applied after B.
                applied.insert(item);
                if (XMLElement *element = findConfiguration(item))
                    found.emplace_back(item, element);
            }
            // Each inherited configuration is finished before the next one and before the rest
            // of this one, as a nested call would.
            for (auto it = found.rbegin(); it != found.rend(); ++it)
                enter(it->first, it->second);
            // enter may have made the vector reallocate, which leaves the frame reference
            // dangling, so nothing below may use it in this round.
            continue;
        }
        // The value already in the target stays. If it holds 2 and the template says 3, the
        // project gets 3 under this configuration's name; if both say 2, nothing is written.
        if (frame.holder->hasProperty(name)) {
            if (frame.holder->property(name) != value)
                projectSystem->setPropertyByName(project, name, frame.name, value);
            continue;
        }
        frame.holder->setProperty(name, value);
    }
    return true;
}
