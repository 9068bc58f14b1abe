#pragma once

#include "widgets/AtriumComboBoxQt4.h"

class ProjectElement;
class QListWidget;

// The build-configuration chooser; its item 0 stands for the active configuration.
class ConfigurationComboBox : public AtriumComboBoxQt4
{
    Q_OBJECT

public:
    explicit ConfigurationComboBox(QWidget *parent = nullptr, const char *name = nullptr);

    QListWidget *listWidget() const { return m_list; }

    // Refills the box with the public, then "Common" and the private configurations of the
    // element's solution under two title rows, and makes the named one current; an empty
    // name keeps the choice the box had.
    void setElement(ProjectElement *element, const QString &name);
    ProjectElement *element() const { return m_element; }

private:
    QListWidget *m_list = nullptr;
    ProjectElement *m_element = nullptr;
};

// The configuration the box names: the current text, or the main window's active
// configuration for item 0.
QString configurationComboText(const ConfigurationComboBox *box);
