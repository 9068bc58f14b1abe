// The main window's own editors for particular property classes, asked before the editor of a
// class's type. Classes are told apart as objects, so two classes of one name ("filter" of a
// folder and of a dynamic folder) get their own editors.
#include "shell/AtriumWindow.h"

#include "project/ProjectSystem.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "widgets/PropertyEditor.h"

#include <QWindow>

namespace {

using G = ProjectSystem::GeneralProperty;

// Ties a general project property to the name of its editor class.
struct ProjectEditorRow {
    G property;
    const char *editorClass;
};

// The four dynamic folder properties share one editor name, so a single maker serves them all and
// is told by its argument which class it is for.
constexpr ProjectEditorRow projectEditorRows[] = {
    {G::ProjectDependencies, "ProjectDependencyEditor"},
    {G::BatchBuildConfigurations, "BatchBuildConfigurationsEditor"},
    {G::InheritedConfigurations, "InheritedConfigurationEditor"},
    {G::FolderFilter, "FilterEditor"},
    {G::DynamicFolderPath, "DynamicFolderEditor"},
    {G::DynamicFolderFilter, "DynamicFolderEditor"},
    {G::DynamicFolderRecurse, "DynamicFolderEditor"},
    {G::DynamicFolderExclude, "DynamicFolderEditor"},
};

const char *const floatingPointFormatSetting = "Environment/Debugger/Floating Point Format Display";

// Null when there are no settings or the setting is not defined; callers must not take that for a
// match.
const PropertyClass *settingClass(const char *name)
{
    const EnvironmentSettings *settings = EnvironmentSettings::instance();
    const EnvironmentPropertyValue *value = settings ? settings->definedSetting(QString::fromLatin1(name)) : nullptr;
    return value ? value->propertyClass() : nullptr;
}

// The editors of the widget library; null for a name it has none of.
PropertyEditor *newLibraryEditor(const QString &editorClass)
{
    if (editorClass == QLatin1String("FloatingPointFormatEditor"))
        return new FloatingPointFormatEditor(nullptr, nullptr);
    if (editorClass == QLatin1String("ProjectDependencyEditor"))
        return new ProjectDependencyEditor(nullptr, nullptr);
    if (editorClass == QLatin1String("BatchBuildConfigurationsEditor"))
        return new BatchBuildConfigurationsEditor(nullptr, nullptr);
    if (editorClass == QLatin1String("InheritedConfigurationEditor"))
        return new InheritedConfigurationEditor(nullptr, nullptr);
    if (editorClass == QLatin1String("FilterEditor"))
        return new FilterEditor(nullptr, nullptr);
    return nullptr;
}

// A name added to the table must be known to newLibraryEditor or be excluded here. Otherwise
// hasPropertyEditor says yes and createPropertyEditor still returns null.
bool isLibraryEditor(const QString &editorClass)
{
    return editorClass != QLatin1String("DynamicFolderEditor");
}

} // namespace

void AtriumWindow::setPropertyEditorMaker(const QString &editorClass, const PropertyEditorMaker &maker)
{
    // An empty maker removes the entry, so contains() in hasPropertyEditor implies a maker that
    // can be called.
    if (maker)
        m_propertyEditorMakers.insert(editorClass, maker);
    else
        m_propertyEditorMakers.remove(editorClass);
}

QString AtriumWindow::propertyEditorClass(const PropertyClass *propertyClass) const
{
    // Without this check a null class would equal the null that settingClass returns for an
    // undefined setting, and would get the floating point editor.
    if (!propertyClass)
        return QString();
    if (propertyClass == settingClass(floatingPointFormatSetting))
        return QStringLiteral("FloatingPointFormatEditor");
    // The window's own project system comes first, the global one stands in. The setting above
    // needs neither, so its editor is found without a project system.
    ProjectSystem *system = projectSystem() ? projectSystem() : ::projectSystem;
    if (!system)
        return QString();
    for (const ProjectEditorRow &row : projectEditorRows)
        if (propertyClass == system->generalProperty(row.property))
            return QString::fromLatin1(row.editorClass);
    return QString();
}

bool AtriumWindow::hasPropertyEditor(const PropertyClass *propertyClass) const
{
    const QString editorClass = propertyEditorClass(propertyClass);
    if (editorClass.isEmpty())
        return false;
    // For DynamicFolderPath the name is DynamicFolderEditor, so the answer is yes only while a
    // maker is registered under that name.
    return isLibraryEditor(editorClass) || m_propertyEditorMakers.contains(editorClass);
}

PropertyEditor *AtriumWindow::createPropertyEditor(const PropertyClass *propertyClass)
{
    if (!hasPropertyEditor(propertyClass))
        return nullptr;
    const QString editorClass = propertyEditorClass(propertyClass);
    // hasPropertyEditor above guarantees the maker exists; for a missing name value() would give
    // an empty one, which must not be called. A maker may still return null.
    PropertyEditor *editor = isLibraryEditor(editorClass) ? newLibraryEditor(editorClass)
                                                          : m_propertyEditorMakers.value(editorClass)(propertyClass);
    if (!editor)
        return nullptr;
    // No parent, so the caller owns it; the window is the owner the dialog stays in front of.
    editor->winId();
    if (QWindow *handle = editor->windowHandle()) {
        // windowHandle() is null until a native window exists, and winId() creates it. The editor
        // needed the same call above, or this block would be skipped.
        winId();
        handle->setTransientParent(windowHandle());
    }
    return editor;
}
