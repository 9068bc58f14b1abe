#pragma once

#include "widgets/PageDialog.h"

class PropertyValueList;

// The properties of a breakpoint, register, symbol or target: a page "All" with every value
// and, when the values fall on more than one page, one page per property page.
class SimplePropertiesDialog : public PageDialog
{
    Q_OBJECT

public:
    SimplePropertiesDialog(const QString &title, QWidget *parent, const PropertyValueList &values);
};
