/*
 * Supplies the default answers of the handler interface. Each action ignores its arguments and
 * returns false, which a file type passes on to its caller as an action not carried out. A handler
 * therefore overrides just the actions it can perform.
 */
#include "build/FileTypeHandler.h"

bool FileTypeHandler::onFileView(FileType &, const Path &, ProjectElement *)
{
    return false;
}

bool FileTypeHandler::onFileDisassemble(FileType &, const Path &, ProjectElement *)
{
    return false;
}

bool FileTypeHandler::onFileOther(FileType &, const Path &, ProjectElement *)
{
    return false;
}

bool FileTypeHandler::onFileEdit(FileType &, const Path &, ProjectElement *)
{
    return false;
}

bool FileTypeHandler::onFileLoad(FileType &, const Path &, ProjectElement *)
{
    return false;
}

bool FileTypeHandler::onFileRun(FileType &, const Path &, ProjectElement *)
{
    return false;
}

bool FileTypeHandler::onFileCompile(FileType &, const Path &, ProjectElement *)
{
    return false;
}

bool FileTypeHandler::onFileBuild(FileType &, const Path &, ProjectElement *)
{
    return false;
}

FileTypeHandler::~FileTypeHandler() = default;
