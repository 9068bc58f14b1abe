#pragma once

#include "widgets/PropertyListView.h"

#include <QPointer>

class PropertyListDialog;

// The grid of the project properties dialog: after an edit of a value that changes which
// properties apply, it has the dialog rebuild once the edit has finished.
class PropertyListDialogPropertyListView : public PropertyListView
{
    Q_OBJECT

public:
    PropertyListDialogPropertyListView(PropertyListDialog *dialog, QWidget *parent, const char *name);

    PropertyListDialog *dialog() const { return m_dialog; }

    void propertyChanged(PropertyValue *value) override;

private:
    QPointer<PropertyListDialog> m_dialog;
};
