#include "widgets/ConfigurationComboBox.h"

#include "project/ProjectSystem.h"
#include "widgets/AtriumListBox.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/IAtriumWindow.h"

#include <QListWidget>

ConfigurationComboBox::ConfigurationComboBox(QWidget *parent, const char *name)
    : AtriumComboBoxQt4(parent, name)
{
    setDuplicatesEnabled(false);
    setInsertPolicy(QComboBox::NoInsert);
    m_list = new QListWidget(this);
    setModel(m_list->model());
    setView(m_list);
}

void ConfigurationComboBox::setElement(ProjectElement *element, const QString &name)
{
    m_element = element;
    const int previousIndex = currentIndex();
    const QString previousText = currentText();
    clear();
    const QIcon icon = embeddedIcon(EmbeddedImage::Device);
    new ListBoxTitleQt4(QStringLiteral("Public Configurations"), m_list);
    if (projectSystem) {
        // The lookup answers "Common" for a solution without public configurations; it is
        // listed once, among the private ones.
        for (const QString &configuration : projectSystem->configurationNames(element, ProjectSystem::IncludePublic))
            if (configuration != QLatin1String("Common"))
                new QListWidgetItem(icon, configuration, m_list);
    }
    new ListBoxTitleQt4(QStringLiteral("Private Configurations"), m_list);
    if (projectSystem) {
        for (const QString &configuration : projectSystem->configurationNames(
                 element, ProjectSystem::IncludeCommon | ProjectSystem::IncludePrivate))
            new QListWidgetItem(icon, configuration, m_list);
    }
    if (name.isEmpty() && previousIndex == 0) {
        setCurrentIndex(0);
        return;
    }
    const QString wanted = name.isEmpty() ? previousText : name;
    // Title rows are never chosen, even when a configuration shares their text.
    for (int row = 0; row < m_list->count(); ++row) {
        if ((m_list->item(row)->flags() & Qt::ItemIsEnabled) && m_list->item(row)->text() == wanted) {
            setCurrentIndex(row);
            return;
        }
    }
    // A name the element does not know falls back to the active configuration.
    setCurrentIndex(0);
}

QString configurationComboText(const ConfigurationComboBox *box)
{
    if (box->currentIndex() != 0)
        return box->currentText();
    IAtriumWindow *window = atriumWindow();
    return window ? window->buildConfiguration() : box->currentText();
}
