#include "scc/Tool.h"

#include "base/Wildcard.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "widgets/IAtriumWindow.h"

Tool::Tool(ProjectSystem *system, QObject *parent, const char *name)
    : AtriumAction(parent, name), m_system(system)
{
}

Tool::~Tool() = default;

void Tool::setContext(ProjectElement *node, const QString &configuration)
{
    m_contextBookmark = Bookmark();
    m_contextNode = node;
    m_configuration = configuration;
    setEnabled(isApplicable());
}

void Tool::setContext(const Bookmark &bookmark)
{
    m_contextBookmark = bookmark;
    m_contextNode = nullptr;
    m_configuration.clear();
    setEnabled(isApplicable());
}

bool Tool::isApplicable()
{
    return true;
}

bool Tool::appliesToNode(ProjectElement *)
{
    return true;
}

QString Tool::activeConfiguration() const
{
    if (IAtriumWindow *window = atriumWindow())
        return window->buildConfiguration();
    return m_configuration;
}

bool Tool::includedFile(ProjectElement *node, const QString &configuration)
{
    const QString excluded = m_system->propertyValue(
        node, m_system->generalProperty(ProjectSystem::BuildExcludeFromBuild), configuration);
    return excluded == QLatin1String("No") && appliesToNode(node);
}

void Tool::performOnSubtree(ProjectElement *node)
{
    if (!node || !m_system)
        return;
    if (node->isFile()) {
        if (includedFile(node, activeConfiguration()))
            performOnNode(node);
        return;
    }
    if (!node->isFolder() && !node->isProject() && !node->isSolution())
        return;
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement())
        performOnSubtree(child);
}

int Tool::countApplicableFiles(ProjectElement *node)
{
    if (!node || !m_system)
        return 0;
    if (node->isFile())
        return includedFile(node, m_configuration) ? 1 : 0;
    int count = 0;
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement())
        count += countApplicableFiles(child);
    return count;
}

bool Tool::nameMatchesPattern(const QString &name, const QString &pattern)
{
    if (pattern.isEmpty())
        return true;
    const QStringList parts = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // A match anywhere in the name, not only the whole name.
        const QString anywhere = QLatin1Char('*') + part + QLatin1Char('*');
        if (wildcardMatch(anywhere, name, Qt::CaseSensitive))
            return true;
    }
    return false;
}

QString quoteArgument(const QString &text)
{
    if (text.contains(QLatin1Char(' ')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}
