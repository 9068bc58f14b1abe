#include "widgets/ConfigurationComboBox.h"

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

QString configurationComboText(const ConfigurationComboBox *box)
{
    if (box->currentIndex() != 0)
        return box->currentText();
    IAtriumWindow *window = atriumWindow();
    return window ? window->buildConfiguration() : box->currentText();
}
