/*
 * Turns a place kind into the folder a picker shows. The folder comes from the main window's
 * active project or solution, a system macro, a user setting or a standard user directory. A
 * missing window, project or setting leads to a fallback folder and not to an error.
 */
#include "navigation/VirtualStore.h"

#include "base/Directories.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "shell/AtriumWindow.h"
#include "shell/ProjectElementFilePath.h"

#include <QFileInfo>

namespace {

QString settingText(const char *name)
{
    // Without a settings registry, or without a setting of that name, the text is empty.
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    PropertyValue *value = settings ? settings->findSetting(QString::fromLatin1(name)) : nullptr;
    return value ? value->getValue() : QString();
}

QString installationFolder()
{
    const PropertyClassList *list = PropertyClassList::global();
    return list ? list->systemMacro(QStringLiteral("AtriumDir")) : QString();
}

QString packagesFolder()
{
    // The setting may contain macros, so they are expanded before the text serves as a path.
    return PropertyClassList::expandAllMacros(settingText("Environment/Package/Destination Directory"));
}

} // namespace

void VirtualStore::setLocation(int kind)
{
    // Set before the switch, so that a kind without a case, or kind 8 without an active project,
    // shows the current folder and not the place chosen last.
    location = QDir(QFileInfo(QString()).absolutePath());
    placeKind = kind;
    AtriumWindow *window = AtriumWindow::mainWindow();
    ProjectElement *project = window ? window->activeProjectElement() : nullptr;
    ProjectSystem *system = window ? window->projectSystem() : nullptr;
    const QString configuration = window ? window->buildConfiguration() : QString();
    switch (kind) {
    case 8:
        if (project)
            location = QDir(projectElementFilePath(system, project, configuration));
        break;
    case 9: {
        // Finding the solution takes both a project and a project system; if either is missing,
        // the installation folder is shown.
        ProjectElement *solution = project && system ? system->solutionOf(project) : nullptr;
        location = QDir(solution ? projectElementFilePath(system, solution, configuration) : installationFolder());
        break;
    }
    case 10:
        location = QDir(installationFolder());
        break;
    case 11:
        location = QDir(homeDirectory());
        break;
    case 12:
        location = QDir(desktopDirectory());
        break;
    case 13:
        location = QDir(documentsDirectory());
        break;
    case 14:
        location = QDir(packagesFolder());
        break;
    case 15:
        location = QDir(packagesFolder() + QStringLiteral("/samples"));
        break;
    case 16:
        // An unset setting gives an empty path, which QDir takes as the current folder.
        location = QDir(settingText("Environment/General/Solution Directory"));
        break;
    default:
        break;
    }
}
