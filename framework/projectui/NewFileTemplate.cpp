/*
 * Makes an empty file and opens it in an editor, in one of two ways. Without an explorer row the
 * given path is used directly; with one, the project gets its element first and the file goes
 * where the project system resolves that element.
 */
#include "projectui/NewFileTemplate.h"

#include "project/ProjectSystem.h"
#include "projectui/AtriumCheckedFile.h"
#include "projectui/ProjectItem.h"
#include "projectui/ProjectWindow.h"
#include "shell/AtriumWindow.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An existing file is replaced only when the user says so; a refusal leaves it as it is.
void createEmptyFile(const QString &path)
{
    // Opening for writing is enough to make the empty file, so nothing is written.
    AtriumCheckedFile file(path);
    if (file.openChecked(QIODevice::WriteOnly, false))
        file.close();
}

void openInEditor(const QString &path)
{
    if (AtriumWindow *window = AtriumWindow::mainWindow())
        window->openFile(Path(path), 0);
}

} // namespace

NewFileTemplate::NewFileTemplate(QObject *parent, const QString &category, const QString &name,
                                 const QString &description, const QString &extension, const QPixmap &icon)
    : QObject(parent)
    , m_category(category)
    , m_name(name)
    , m_description(description)
    , m_extension(extension)
    , m_icon(icon)
{
}

NewFileTemplate::~NewFileTemplate() = default;

ProjectElement *NewFileTemplate::create(Q3ListViewItem *target, const QString &path, const QMap<QString, QString> &)
{
    ProjectItem *item = ProjectItem::from(target);
    // Null is returned here although the file was made.
    if (!item) {
        createEmptyFile(path);
        openInEditor(path);
        return nullptr;
    }
    AtriumWindow *window = AtriumWindow::mainWindow();
    auto *explorer = window ? qobject_cast<ProjectWindow *>(window->projectExplorer()) : nullptr;
    ProjectSystem *system = explorer ? explorer->projectSystem() : nullptr;
    if (!system)
        return nullptr;
    // Added to the project before anything touches the disk, so a row that takes no file leaves no
    // stray file behind.
    ProjectItem *added = explorer->addFile(item, path, false);
    ProjectElement *element = added ? added->element() : nullptr;
    if (!element)
        return nullptr;
    const QString file = system->path(element, window->buildConfiguration()).toString();
    // Opening a file does not create missing folders, so they are made first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    createEmptyFile(file);
    openInEditor(file);
    return element;
}
