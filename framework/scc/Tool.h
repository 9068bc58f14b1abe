#pragma once

#include "navigation/Bookmark.h"
#include "shell/AtriumAction.h"

class ProjectElement;

// A command that works on what it is given: a file position or a project element with a
// configuration. It is enabled while its kind applies to that.
class Tool : public AtriumAction
{
    Q_OBJECT

public:
    explicit Tool(QObject *parent = nullptr, const char *name = nullptr);

    void setContext(const Bookmark &bookmark);
    void setContext(ProjectElement *element, const QString &configuration);

    const Bookmark &context() const { return m_context; }
    ProjectElement *projectElement() const { return m_projectElement; }
    const QString &configurationName() const { return m_configuration; }

    // Whether the tool applies to what it holds.
    virtual bool appliesToContext() const = 0;

public slots:
    virtual void execute();

private:
    Bookmark m_context;
    ProjectElement *m_projectElement = nullptr;
    QString m_configuration;
};
