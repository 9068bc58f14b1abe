#pragma once

class QString;

// What the builder's template menus need of a code editor: one editing command (one undo step)
// that drops the selection and expands a template at the caret.
class CodeTemplateTarget
{
public:
    virtual ~CodeTemplateTarget();

    virtual void beginCommand() = 0;
    virtual void clearSelection() = 0;
    virtual void expandTemplate(const QString &expansion) = 0;
    virtual void endCommand() = 0;

    void insertTemplate(const QString &expansion);
};
