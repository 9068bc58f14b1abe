/*
 * Mirrors a string-list setting in an editable combo box by rebuilding all items on each change
 * signal, starting with a first fill in the constructor; without a setting the list stays empty.
 */
#include "widgets/PropertyHistoryComboBox.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"

PropertyHistoryComboBox::PropertyHistoryComboBox(EnvironmentPropertyValue *history, QWidget *parent, bool keepEmpty,
                                                 const char *name)
    : AtriumComboBoxQt4(true, parent, name)
    , m_history(history)
    , m_keepEmpty(keepEmpty)
{
    setInsertPolicy(QComboBox::InsertAtTop);
    setDuplicatesEnabled(false);
    if (history)
        connect(history, &EnvironmentPropertyValue::changed, this, &PropertyHistoryComboBox::propertyChanged);
    propertyChanged();
}

void PropertyHistoryComboBox::propertyChanged()
{
    // clear() also empties the edit field, so the typed text is saved first and restored last.
    const QString typed = currentText();
    clear();
    if (m_history)
        for (const QString &entry : m_history->stringListValue(m_keepEmpty))
            addItem(entry);
    setEditText(typed);
}
