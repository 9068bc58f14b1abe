/*
 * Fills in the constructor arguments of the built-in file types; all behaviour stays in the base
 * class. The first mask holds the supported actions and the second those used on opening, so a bit
 * in the second has an effect just when it is also in the first.
 */
#include "build/FileTypeKinds.h"

ProjectFileType::ProjectFileType(const QString &name, FileTypeHandler *handler, const QPixmap *icon)
    : FileType(name, TextFile, Load, Load, 1, handler, icon)
{
}

HtmlFileType::HtmlFileType(FileTypeHandler *handler, const QPixmap *icon)
    : FileType(QStringLiteral("HTML File"), TextFile, Edit, Edit, 1, handler, icon)
{
}

// Editing is supported but is not a default, so opening views the file. It is the one kind here
// with flag 0.
BinaryFileType::BinaryFileType(FileTypeHandler *handler)
    : FileType(QStringLiteral("Binary File"), BinaryFile, View | Edit, View, 0, handler)
{
}

CFileType::CFileType(FileTypeHandler *handler, const QPixmap *icon)
    : FileType(QStringLiteral("C source file"), TextFile, Edit, Edit, 1, handler, icon)
{
}

CppFileType::CppFileType(FileTypeHandler *handler, const QPixmap *icon)
    : FileType(QStringLiteral("C++ source file"), TextFile, Edit, Edit, 1, handler, icon)
{
}

HFileType::HFileType(FileTypeHandler *handler, const QPixmap *icon)
    : FileType(QStringLiteral("C include file"), TextFile, Edit, Edit, 1, handler, icon)
{
}

AsmFileType::AsmFileType(FileTypeHandler *handler, const QPixmap *icon)
    : FileType(QStringLiteral("Assembly source file"), TextFile, Edit, Edit, 1, handler, icon)
{
}

IncFileType::IncFileType(FileTypeHandler *handler, const QPixmap *icon)
    : FileType(QStringLiteral("Assembly include file"), TextFile, Edit, Edit, 1, handler, icon)
{
}

// Takes no icon, so its pixmap is null.
PackageFileType::PackageFileType(FileTypeHandler *handler)
    : FileType(QStringLiteral("Package file"), TextFile, View, View, 1, handler)
{
}
