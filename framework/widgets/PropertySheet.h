#pragma once

#include "widgets/qt3/Q3Frame.h"

class PropertyValueList;
class QString;

// The form presentation of a list of properties: green group titles and one label and editor
// row per property.
class PropertySheet : public Q3Frame
{
    Q_OBJECT

public:
    explicit PropertySheet(QWidget *parent = nullptr, const char *name = nullptr);
};

// Lays out the values of the page (all pages for an empty filter) on the sheet, grouped by
// their class groups in order of first appearance. Colour, font, custom and script values get
// no row.
void buildPropertySheet(PropertySheet *sheet, const PropertyValueList &values, const QString &pageFilter);
