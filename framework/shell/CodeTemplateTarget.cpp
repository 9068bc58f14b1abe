/*
 * Brackets a template insertion in one command, clearing the selection before expanding.
 */
#include "shell/CodeTemplateTarget.h"

CodeTemplateTarget::~CodeTemplateTarget() = default;

void CodeTemplateTarget::insertTemplate(const QString &expansion)
{
    beginCommand();
    clearSelection();
    expandTemplate(expansion);
    endCommand();
}
