/*
 * Links the main window with the project dialogs and the explorer: it supplies starter templates
 * for new files, puts existing files below a row and runs the New Project wizard. The functions
 * keep no state between calls and fetch the explorer and project system from the window they are
 * given. Chosen files pass through the explorer, while the wizard reports its result by a signal
 * that is handled while the dialog still exists.
 */
#include "projectui/ProjectCommands.h"

#include "base/ProductIdentity.h"
#include "project/ProjectSystem.h"
#include "project/ProjectTemplates.h"
#include "projectui/NewFileDialog.h"
#include "projectui/NewFileTemplate.h"
#include "projectui/NewProjectDialog.h"
#include "projectui/ProjectItem.h"
#include "projectui/ProjectWindow.h"
#include "shell/AtriumWindow.h"
#include "widgets/EmbeddedImages.h"

#include <QFileInfo>

#include <memory>

namespace {

// The texts are plain C strings so that the table can be constant data; they are converted with
// fromLatin1(), so they must stay within Latin-1.
struct FileTemplateRow {
    const char *category;
    const char *name;
    const char *description;
    const char *extension;
    enum { Always, WithCpp, WithoutCpp } condition;
};

// The two Header File rows have opposite conditions, so one "h" template is offered either way.
// With C++ support the list has nine entries, without it eight.
const FileTemplateRow fileTemplateRows[] = {
    {"C", "C++ File", "Creates a C++ source file.", "cpp", FileTemplateRow::WithCpp},
    {"C", "C File", "Creates a C source file.", "c", FileTemplateRow::Always},
    {"C", "Header File", "Creates a C/C++ header file.", "h", FileTemplateRow::WithCpp},
    {"C", "Header File", "Creates a C header file.", "h", FileTemplateRow::WithoutCpp},
    {"Assembly", "Assembly File", "Creates an assembly language source file.", "asm", FileTemplateRow::Always},
    {"Assembly", "Assembly File", "Creates an assembly language source file.", "s", FileTemplateRow::Always},
    {"Assembly", "Include File", "Creates an assembly language include file.", "inc", FileTemplateRow::Always},
    {"Miscellaneous", "JavaScript File", "Creates a JavaScript file.", "js", FileTemplateRow::Always},
    {"Miscellaneous", "XML File", "Creates an XML file.", "xml", FileTemplateRow::Always},
    {"Miscellaneous", "Text File", "Creates a text file.", "txt", FileTemplateRow::Always},
};

} // namespace

// Each call allocates a new set. With a long-lived owner these add up unless the caller deletes
// them, as addNewFileTo does.
QList<NewFileTemplate *> ProjectCommands::standardFileTemplates(QObject *owner)
{
    const bool cpp = cppSupported();
    const QPixmap icon = embeddedPixmap(EmbeddedImage::PageSheet);
    QList<NewFileTemplate *> templates;
    for (const FileTemplateRow &row : fileTemplateRows) {
        if ((row.condition == FileTemplateRow::WithCpp && !cpp) || (row.condition == FileTemplateRow::WithoutCpp && cpp))
            continue;
        templates.append(new NewFileTemplate(owner, QString::fromLatin1(row.category), QString::fromLatin1(row.name),
                                             QString::fromLatin1(row.description), QString::fromLatin1(row.extension),
                                             icon));
    }
    return templates;
}

ProjectWindow *ProjectCommands::explorerOf(const AtriumWindow &window)
{
    // Also null when the window has an explorer of another class, so callers have to test the
    // result.
    return qobject_cast<ProjectWindow *>(window.projectExplorer());
}

void ProjectCommands::addNewFileTo(AtriumWindow &window, ProjectItem *item)
{
    NewFileDialog dialog(&window, item);
    window.prepareNewFileDialog(&dialog);
    // The templates live while the dialog runs; the window only lends itself as their owner.
    const QList<NewFileTemplate *> templates = standardFileTemplates(&window);
    for (NewFileTemplate *entry : templates)
        dialog.addTemplate(entry);
    dialog.fillTemplateList();
    qDeleteAll(templates);
}

void ProjectCommands::addExistingFilesTo(AtriumWindow &window, ProjectItem *item)
{
    ProjectWindow *explorer = explorerOf(window);
    ProjectSystem *system = explorer ? explorer->projectSystem() : nullptr;
    // Leaves before any chooser opens when the row has no node, as with headings. A null explorer
    // gives a null system, so this test also covers the uses of explorer below.
    if (!item || !item->element() || !system)
        return;
    ProjectElement *element = item->element();
    QString folder;
    // A node within a project starts in that project's directory. A solution starts beside its own
    // file: /work/demo/demo.xml gives /work/demo. For anything else folder stays empty.
    if (ProjectElement *project = system->projectOf(element))
        folder = system->projectDirectory(project);
    else if (element == system->solution() || system->solutionOf(element) == element)
        folder = QFileInfo(element->path().toString()).absolutePath();
    const QStringList files =
        window.chooseFiles(folder, QString(), QStringLiteral("Add Existing Items"), QStringLiteral("Add"));
    for (const QString &file : files)
        explorer->addFile(item, file, false);
    // One refresh after the loop instead of one for each file, and only when source control is
    // connected.
    if (!files.isEmpty() && explorer->isSourceControlConnected())
        explorer->refresh();
}

void ProjectCommands::newProjectInto(AtriumWindow &window, ProjectElement *element, bool into)
{
    ProjectSystem *system = window.projectSystem();
    // The into flag counts only with an element: without one the mode is NewSolution, whatever
    // into says.
    const int mode = !element ? NewProjectDialog::NewSolution : into ? NewProjectDialog::Ask : NewProjectDialog::AddToSolution;
    // Declared outside the inner block so that it outlives the dialog, which holds only the plain
    // pointer. It stays null without a project system.
    std::unique_ptr<ProjectTemplates> templates;
    if (system)
        templates = std::make_unique<ProjectTemplates>(system->projectTemplatesFiles());
    {
        // The block ends the dialog's life before the window's state is refreshed below.
        NewProjectDialog dialog(&window, templates.get(), element, mode);
        window.prepareNewProjectDialog(&dialog);
        dialog.refresh();
        // Connected before the dialog runs, since the signal comes during runModal(). Capturing
        // the dialog by reference works because it is itself the sender and the slot runs directly
        // within the emit.
        QObject::connect(&dialog, &NewProjectDialog::projectCreated, &window,
                         [&window, &dialog](ProjectElement *, ProjectElement *, const QStringList &filesToOpen) {
                             // The wizard has saved the solution; a new one is shown as loaded from
                             // its file, a project added to the open one joins the tree.
                             if (dialog.isNewSolution())
                                 window.openSolution(dialog.savedSolutionFile());
                             else if (ProjectWindow *explorer = explorerOf(window))
                                 explorer->refresh();
                             // Comes last, so the files open after the solution has been loaded or
                             // the tree refreshed.
                             for (const QString &file : filesToOpen)
                                 window.openFile(Path(file), 0);
                         });
        window.runModal(&dialog);
    }
    window.refreshState();
    // Fetched anew instead of reusing system, because the wizard's handler may have opened another
    // solution in between.
    ProjectSystem *after = window.projectSystem();
    // Depends on a solution being open now, not on how the wizard ended.
    if (after && after->hasSolution())
        window.setPerspective(QStringLiteral("Standard"));
}
