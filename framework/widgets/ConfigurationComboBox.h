#pragma once

#include "widgets/AtriumComboBoxQt4.h"

class QListWidget;

// The build-configuration chooser; its item 0 stands for the active configuration.
class ConfigurationComboBox : public AtriumComboBoxQt4
{
    Q_OBJECT

public:
    explicit ConfigurationComboBox(QWidget *parent = nullptr, const char *name = nullptr);

    QListWidget *listWidget() const { return m_list; }

private:
    QListWidget *m_list = nullptr;
};

// The configuration the box names: the current text, or the main window's active
// configuration for item 0.
QString configurationComboText(const ConfigurationComboBox *box);
