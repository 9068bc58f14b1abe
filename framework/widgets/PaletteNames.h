#pragma once

#include <QStringList>

class PaletteColor;
class QFont;
class QPixmap;

// The user-visible names of the palette entries 1 to 25, a process-wide table filled once.
void registerPaletteColorName(const QString &name, int code);
// All 25 names in code order; fills the table on first use.
QStringList paletteColorNames();
// The 20 names without the neutral ones (steel, grey and charcoal).
QStringList chromaticPaletteColorNames();
// The code registered for exactly that name, 0 for none. Does not fill the table.
int paletteColorIndex(const QString &name);

// The 16 x 16 swatch of a code, drawn once and kept for the life of the process.
const QPixmap &paletteColorPixmap(int code);
QPixmap swatchPixmap(const PaletteColor &color, int width, int height, int radius);
// The text on a rounded badge of the colour, sized to the text and the paddings.
QPixmap badgePixmap(const PaletteColor &color, const QString &text, const QFont &font, int horizontalPadding,
                    int verticalPadding, int radius);
