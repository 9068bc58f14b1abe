#pragma once

#include "build/FileType.h"

// The IDE's own kinds of file, each with its name, kind, actions and flag. A kind of its own
// lets a handler tell them apart (a project file is loaded as a solution); otherwise they behave
// as the plain type.
class ProjectFileType : public FileType
{
public:
    // The name is the product's full name followed by " Project File".
    ProjectFileType(const QString &name, FileTypeHandler *handler, const QPixmap *icon = nullptr);
};

class HtmlFileType : public FileType
{
public:
    explicit HtmlFileType(FileTypeHandler *handler, const QPixmap *icon = nullptr);
};

class BinaryFileType : public FileType
{
public:
    explicit BinaryFileType(FileTypeHandler *handler);
};

class CFileType : public FileType
{
public:
    explicit CFileType(FileTypeHandler *handler, const QPixmap *icon = nullptr);
};

class CppFileType : public FileType
{
public:
    explicit CppFileType(FileTypeHandler *handler, const QPixmap *icon = nullptr);
};

class HFileType : public FileType
{
public:
    explicit HFileType(FileTypeHandler *handler, const QPixmap *icon = nullptr);
};

class AsmFileType : public FileType
{
public:
    explicit AsmFileType(FileTypeHandler *handler, const QPixmap *icon = nullptr);
};

class IncFileType : public FileType
{
public:
    explicit IncFileType(FileTypeHandler *handler, const QPixmap *icon = nullptr);
};

class PackageFileType : public FileType
{
public:
    explicit PackageFileType(FileTypeHandler *handler);
};
