#pragma once

#include "scc/InternalTool.h"

// Preprocesses a compilable file and shows the result in a text editor.
class PreprocessorTool : public InternalTool
{
    Q_OBJECT

public:
    PreprocessorTool(ProjectSystem *system, QObject *parent, const char *name);

    bool isApplicable() override;
    void performOnNode(ProjectElement *node) override;
    // The preprocessed file of the last run; empty when nothing was made.
    const QString &lastOutput() const { return m_lastOutput; }

private:
    QString m_lastOutput;
};
