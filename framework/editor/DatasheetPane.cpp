#include "editor/DatasheetPane.h"

DatasheetPane::DatasheetPane(QWidget *parent)
    : QScrollArea(parent)
{
}
