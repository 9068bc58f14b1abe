#pragma once

#include "widgets/AtriumComboBoxQt4.h"

class EnvironmentPropertyValue;

// An editable combo box bound to a string-list setting: new entries go to the top, duplicates
// are not kept and the box refills itself whenever the setting changes.
class PropertyHistoryComboBox : public AtriumComboBoxQt4
{
    Q_OBJECT

public:
    PropertyHistoryComboBox(EnvironmentPropertyValue *history, QWidget *parent, bool keepEmpty,
                            const char *name = nullptr);

    EnvironmentPropertyValue *historySetting() const { return m_history; }

public slots:
    void propertyChanged();

private:
    EnvironmentPropertyValue *m_history = nullptr;
    bool m_keepEmpty = false;
};
