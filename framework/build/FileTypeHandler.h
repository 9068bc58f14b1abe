/*
 * Declares the callbacks through which file types hand over their actions, with the result telling
 * whether the action was carried out.
 */
#pragma once

class FileType;
class Path;
class ProjectElement;

// What carries out a file type's actions; every action is refused unless overridden.
class FileTypeHandler
{
public:
    // The type is passed along so that one handler can serve several types and tell them apart.
    virtual bool onFileView(FileType &type, const Path &path, ProjectElement *node);
    virtual bool onFileDisassemble(FileType &type, const Path &path, ProjectElement *node);
    // Reached through the type's other action, which has no bit of its own.
    virtual bool onFileOther(FileType &type, const Path &path, ProjectElement *node);
    virtual bool onFileEdit(FileType &type, const Path &path, ProjectElement *node);
    virtual bool onFileLoad(FileType &type, const Path &path, ProjectElement *node);
    virtual bool onFileRun(FileType &type, const Path &path, ProjectElement *node);
    virtual bool onFileCompile(FileType &type, const Path &path, ProjectElement *node);
    virtual bool onFileBuild(FileType &type, const Path &path, ProjectElement *node);
    virtual ~FileTypeHandler();
};
