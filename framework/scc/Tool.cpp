#include "scc/Tool.h"

Tool::Tool(QObject *parent, const char *name)
    : AtriumAction(parent, name)
{
}

void Tool::setContext(const Bookmark &bookmark)
{
    m_context = bookmark;
    m_projectElement = nullptr;
    m_configuration.clear();
    setEnabled(appliesToContext());
}

void Tool::setContext(ProjectElement *element, const QString &configuration)
{
    m_context = Bookmark();
    m_projectElement = element;
    m_configuration = configuration;
    setEnabled(appliesToContext());
}

void Tool::execute()
{
}
