#include "projectui/PropertyListDialogPropertyListView.h"

#include "projectui/PropertyListDialog.h"

#include <QTimer>

PropertyListDialogPropertyListView::PropertyListDialogPropertyListView(PropertyListDialog *dialog, QWidget *parent,
                                                                       const char *name)
    : PropertyListView(parent, name, {}, 1)
    , m_dialog(dialog)
{
}

void PropertyListDialogPropertyListView::propertyChanged(PropertyValue *value)
{
    if (!m_dialog || !m_dialog->propertyChangesPropertySet(value))
        return;
    // The rebuild deletes the row that is still finishing this edit, so it waits for the
    // event loop; the dialog as context drops the call if the dialog goes first.
    QTimer::singleShot(0, m_dialog.data(), &PropertyListDialog::configurationChanged);
}
