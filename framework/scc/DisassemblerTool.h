#pragma once

#include "scc/InternalTool.h"

class FileTypeRegistry;

// Shows the disassembly of a node's output file, or of the file an editor position names.
class DisassemblerTool : public InternalTool
{
    Q_OBJECT

public:
    // The registry is not owned.
    DisassemblerTool(ProjectSystem *system, const FileTypeRegistry *fileTypes, QObject *parent, const char *name);

    bool isApplicable() override;
    bool acceptsProjects() const override { return false; }
    void performOnNode(ProjectElement *node) override;
    // The file an editor position names.
    void performOnFile() override;

private:
    void show(const QString &path, ProjectElement *node);

    const FileTypeRegistry *m_fileTypes = nullptr;
};
