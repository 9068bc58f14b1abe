#pragma once

#include "shell/AtriumWindow.h"

#include <QString>

#include <memory>

class ZEZARProjectSystem;

// The RISC-V product's main window: the full frame of the main window with the product's
// project templates. The debugger-facing operations join it as the product layer grows.
class ZEZARMeridixWindow : public AtriumWindow
{
    Q_OBJECT

public:
    explicit ZEZARMeridixWindow(const QString &templatesFile);
    ~ZEZARMeridixWindow() override;

    // The templates file as the command line or the start-up gave it, unexpanded.
    QString templatesFile() const { return m_templatesFile; }
    // The project system that loads the window's solutions.
    ProjectSystem *projectSystem() const override;
    // The frame answers come from the window's debugger.
    DebugFrameQueries *debugFrames() const override;

    // The project explorer over the window's project system, its script object "Project" and
    // the builders' built-node marker; a second call keeps the first explorer.
    void createProjectWindow() override;
    ProjectItem *selectedProjectItem() const override;
    ProjectElement *selectedProjectElement() const override;
    ProjectItem *activeProjectItem() const override;
    void addNewFileTo(ProjectItem *item) override;
    void addExistingFilesTo(ProjectItem *item) override;
    void newProjectInto(ProjectElement *element, bool into) override;

    // Programs read for the views: the active project as the project explorer holds it, and
    // readers that own the program they read.
    ProjectElement *activeProjectElement() const override;
    ObjectFileInterface *newObjectFile(const Path &file, int loadLevel) override;
    void deleteObjectFile(ObjectFileInterface *file) override;

private:
    QString m_templatesFile;
    std::unique_ptr<ZEZARProjectSystem> m_projectSystem;
};
