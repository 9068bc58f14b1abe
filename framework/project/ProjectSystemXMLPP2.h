#pragma once

#include "preprocessor/XMLPP2.h"

class ProjectLoadProgressInterface;
class XMLElement;

// A solution or project file read through the preprocessor: every element it makes is a
// ProjectElement, and attribute texts are remembered as written before the walk expands them.
class ProjectSystemXMLPP2 : public XMLPP2
{
public:
    explicit ProjectSystemXMLPP2(ProjectLoadProgressInterface *progress);
    ~ProjectSystemXMLPP2() override;

    XMLElement *createElement(char *tagName) override;
    void warning(const QString &message) override;
    void attributesExpanding(XMLElement *element) override;

private:
    ProjectLoadProgressInterface *m_progress = nullptr;
};
