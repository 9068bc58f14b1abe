/*
 * Edits the four settings of a dynamic project folder: its directory, its filter and exclude
 * patterns, and whether subdirectories are included. setValue loads them from the folder's
 * properties into the widgets, and accept hands them to the project window, which applies them to
 * the folder's item. Both find that window through projectWindow. Writing happens inside accept
 * itself, so the dialog then closes through reject.
 */
#include "projectui/DynamicFolderEditor.h"

#include "project/DynamicFolderPropertyValue.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "projectui/ProjectWindow.h"
#include "properties/PropertyClass.h"
#include "shell/AtriumWindow.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/FileSelectorComboBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using G = ProjectSystem::GeneralProperty;

// The buddy gives the label's "&" letter its effect: Alt+S on "&Source folder:" moves the focus to
// the directory field.
QLabel *addLabel(QVBoxLayout *layout, const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    layout->addWidget(label);
    return label;
}

// The folder's own text of a dynamic-folder property; empty when absent.
QString folderSetting(ProjectSystem *system, const ProjectElement *folder, G which)
{
    // Without a project system or a known property class the setting reads as empty. The folder
    // itself is not checked, so callers must pass a non-null one.
    const PropertyClass *propertyClass = system ? system->generalProperty(which) : nullptr;
    return propertyClass ? folder->property(propertyClass->name()) : QString();
}

} // namespace

DynamicFolderEditor::DynamicFolderEditor(PropertyValue *value, QWidget *parent, Qt::WindowFlags flags)
    : PropertyEditor(value, parent)
{
    // Extra flags are added to those the base already set; zero leaves the window as it is.
    if (flags)
        setWindowFlags(windowFlags() | flags);
    setCaption(QStringLiteral("Dynamic Folder"));
    setTitle(QStringLiteral("Set Dynamic Folder Properties"));

    AtriumFrame *frame = mainFrame();
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    m_directory = new FileSelectorComboBox(FileSelectorComboBox::Directory, frame, "DynamicFolderEditorDir:flat");
    m_directory->lineEdit()->setDescription(QStringLiteral("Where to find the files"));
    m_filter = new AtriumLineEdit(frame, "DynamicFolderEditorFilter:flat");
    m_filter->setDescription(QStringLiteral("Example: *.c;*.cpp"));
    m_exclude = new AtriumLineEdit(frame, "DynamicFolderEditorFilter:flat");
    m_exclude->setDescription(QStringLiteral("Example: subdirectory;*.o"));
    m_recurse = new QCheckBox(QStringLiteral("&Recurse into subdirectories"), frame);

    addLabel(layout, QStringLiteral("&Source folder:"), m_directory, frame);
    layout->addWidget(m_directory);
    layout->addSpacing(6);
    addLabel(layout, QStringLiteral("&Filter patterns:"), m_filter, frame);
    layout->addWidget(m_filter);
    layout->addSpacing(6);
    addLabel(layout, QStringLiteral("&Exclude patterns:"), m_exclude, frame);
    layout->addWidget(m_exclude);
    layout->addSpacing(7);
    layout->addWidget(m_recurse);
    layout->addStretch(1);
    setEditor(m_directory);

    addStandardButtons(0x2101, 0x4202);
    // The width is 90 average characters of the current font. The height comes from the size hint,
    // so this must follow the adding of the widgets.
    resize(fontMetrics().averageCharWidth() * 90, sizeHint().height());
    // Loading comes last because setValue writes to all four input widgets without checking that
    // they exist.
    setValue(value);
}

ProjectWindow *DynamicFolderEditor::projectWindow() const
{
    // The nearest enclosing project window wins, so an editor opened inside one works on that
    // window. Only without such an ancestor is the main window's explorer used, and the result may
    // still be null.
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto *explorer = qobject_cast<ProjectWindow *>(widget))
            return explorer;
    AtriumWindow *window = AtriumWindow::mainWindow();
    return window ? qobject_cast<ProjectWindow *>(window->projectExplorer()) : nullptr;
}

void DynamicFolderEditor::setValue(PropertyValue *value)
{
    // The base is given the value first; accept later works from propertyValue(), not from a copy
    // kept in this class.
    PropertyEditor::setValue(value);
    auto *folderValue = dynamic_cast<DynamicFolderPropertyValue *>(value);
    ProjectElement *folder = folderValue ? folderValue->folder() : nullptr;
    // A value of another kind, a null value or one without a folder clears the fields, so no
    // settings of an earlier folder stay visible.
    if (!folder) {
        m_directory->setText(QString());
        m_filter->clear();
        m_recurse->setChecked(false);
        m_exclude->clear();
        return;
    }
    ProjectWindow *explorer = projectWindow();
    // Reading falls back to the global project system when no explorer is found or it has none.
    // accept has no such fallback, because it needs the explorer to find the item and apply the
    // change.
    ProjectSystem *system = explorer && explorer->projectSystem() ? explorer->projectSystem() : ::projectSystem;
    m_directory->setText(folderSetting(system, folder, G::DynamicFolderPath));
    m_filter->setText(folderSetting(system, folder, G::DynamicFolderFilter));
    // Only the exact text "Yes" ticks the box; an absent setting or any other spelling leaves it
    // clear.
    m_recurse->setChecked(folderSetting(system, folder, G::DynamicFolderRecurse) == QLatin1String("Yes"));
    m_exclude->setText(folderSetting(system, folder, G::DynamicFolderExclude));
}

// Writes the fields only when the explorer, its project system and the folder's item are all found
// and the folder is still dynamic. In every case the dialog ends as rejected, so that result does
// not mean that nothing was changed.
void DynamicFolderEditor::accept()
{
    if (auto *folderValue = dynamic_cast<DynamicFolderPropertyValue *>(propertyValue())) {
        const QString exclude = m_exclude->text();
        const bool recurse = m_recurse->isChecked();
        const QString filter = m_filter->text();
        const QString directory = m_directory->text();
        ProjectWindow *explorer = projectWindow();
        ProjectSystem *system = explorer ? explorer->projectSystem() : nullptr;
        // Nothing to write once the folder stopped being dynamic (or is not shown any more).
        if (ProjectItem *item = explorer ? explorer->itemForElement(folderValue->folder()) : nullptr;
            item && system && system->isDynamicFolder(folderValue->folder()))
            explorer->setDynamicFolder(item, directory, filter, recurse, exclude);
    }
    // The settings are written already; the caller reads nothing back.
    reject();
}
