#pragma once

#include "build/FileTypeHandler.h"
#include "build/FileTypeRegistry.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class AtriumWindow;
class ClangInterface;
class CodeEdit;
class FileDialog;
class FileType;
class FindFilesDialog;
class HistoryManager;
class Tool;

// Carries out the window's file-type actions: edit opens a text editor, load opens a project
// file as the solution.
class AtriumWindowFileHandler : public FileTypeHandler
{
public:
    explicit AtriumWindowFileHandler(AtriumWindow *window);

    bool onFileEdit(FileType &type, const Path &path, ProjectElement *node) override;
    bool onFileLoad(FileType &type, const Path &path, ProjectElement *node) override;

private:
    AtriumWindow *m_window = nullptr;
};

// What the main window keeps for its histories, file types, tools, file chooser, find in files,
// editors and source index; a child of the window, so it goes with it.
class AtriumWindowParts : public QObject
{
public:
    explicit AtriumWindowParts(AtriumWindow *window);
    ~AtriumWindowParts() override;

    std::array<HistoryManager *, 9> histories{};
    AtriumWindowFileHandler fileHandler;
    FileTypeRegistry fileTypes;
    std::vector<std::unique_ptr<FileType>> ownedFileTypes;
    QList<Tool *> internalTools;
    QList<Tool *> externalTools;
    QList<Tool *> extraTools;
    FileDialog *fileChooser = nullptr;
    FindFilesDialog *findFiles = nullptr;
    std::unique_ptr<ClangInterface> sourceIndex;
    QList<QPointer<CodeEdit>> editors;
};
