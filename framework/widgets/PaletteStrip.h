#pragma once

#include "widgets/PaletteColor.h"
#include "widgets/WidgetStrip.h"

// The buttons of the named palette colours, shown in a pop-up to pick a bookmark or project
// colour. Kind 1 offers the 20 chromatic colours ten to a row, any other kind all 25 five to a
// row; an optional "Clear" row chooses no colour.
class PaletteStrip : public WidgetStrip
{
    Q_OBJECT

public:
    PaletteStrip(QWidget *parent, const char *name, int kind, bool withClear);

signals:
    void selected(AtriumLinearGradient::Fill code);
    void selected(const QString &name);

public slots:
    void clicked();
};
