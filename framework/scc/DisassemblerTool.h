#pragma once

#include "scc/Tool.h"

class FileTypeRegistry;

// Shows the disassembly of a node's output file, or of the file an editor position names.
class DisassemblerTool : public Tool
{
    Q_OBJECT

public:
    // The registry is not owned.
    DisassemblerTool(ProjectSystem *system, const FileTypeRegistry *fileTypes, QObject *parent, const char *name);

    void setMatchPattern(const QString &pattern) { m_matchPattern = pattern; }

    bool isApplicable() override;
    bool acceptsProjects() const override { return false; }
    QString matchPattern() const override { return m_matchPattern; }
    bool appliesToNode(ProjectElement *node) override;
    void performOnNode(ProjectElement *node) override;

private:
    const FileTypeRegistry *m_fileTypes = nullptr;
    QString m_matchPattern;
};
