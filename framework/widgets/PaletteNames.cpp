/*
 * Keeps the list of named palette colours and draws swatches and badges in them. Names and codes
 * sit in one static table that paletteColorNames() fills; paletteColorIndex() only reads it, so
 * the names have to be asked for first. Both kinds of picture get their background from
 * paintGradientBackground(), and the 16 x 16 swatches are cached by code.
 */
#include "widgets/PaletteNames.h"

#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"

#include <QFontMetricsF>
#include <QMap>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <memory>

namespace {

struct NameTable {
    QStringList names;
    QMap<QString, int> codes;
};

NameTable &nameTable()
{
    static NameTable table;
    return table;
}

const char *const kNames[25] = {
    "Red",  "Orange",     "Peach",     "Yellow",      "Green",      "Teal",        "Olive",
    "Blue", "Purple",     "Maroon",    "Steel",       "Dark Steel", "Gray",        "Dark Gray",
    "Charcoal", "Dark Red", "Dark Orange", "Dark Peach", "Dark Yellow", "Dark Green", "Dark Teal",
    "Dark Olive", "Dark Blue", "Dark Purple", "Dark Maroon",
};

const char *const kNeutralNames[5] = {"Steel", "Dark Steel", "Gray", "Dark Gray", "Charcoal"};

} // namespace

void registerPaletteColorName(const QString &name, int code)
{
    NameTable &table = nameTable();
    table.names.append(name);
    table.codes.insert(name, code);
}

QStringList paletteColorNames()
{
    // Codes start at 1, so "Red" at position 0 gets 1 and "Dark Maroon" at 24 gets 25; the order
    // of kNames has to follow the palette rows. Filling happens only while the table is empty.
    if (nameTable().names.isEmpty())
        for (int i = 0; i < 25; ++i)
            registerPaletteColorName(QString::fromLatin1(kNames[i]), i + 1);
    return nameTable().names;
}

QStringList chromaticPaletteColorNames()
{
    QStringList names = paletteColorNames();
    for (const char *neutral : kNeutralNames)
        names.removeAll(QString::fromLatin1(neutral));
    return names;
}

int paletteColorIndex(const QString &name)
{
    return nameTable().codes.value(name, 0);
}

const QPixmap &paletteColorPixmap(int code)
{
    static std::array<std::unique_ptr<QPixmap>, 64> swatches;
    // Only palette entries have a slot; other codes get a fresh swatch each time.
    static QPixmap unslotted;
    // Code 2 uses slot 2 and is drawn from 0xF02 with all four borders, while 0xF02 passed in
    // directly is past the last slot. The picture behind such a reference is replaced by the next
    // unslotted call, so copy it to keep it.
    std::unique_ptr<QPixmap> *slot = code >= 0 && code < 64 ? &swatches[size_t(code)] : nullptr;
    if (slot && *slot)
        return **slot;
    const QPixmap swatch = swatchPixmap(PaletteColor(code | 0xF00), 16, 16, 5);
    if (!slot) {
        unslotted = swatch;
        return unslotted;
    }
    *slot = std::make_unique<QPixmap>(swatch);
    return **slot;
}

QPixmap swatchPixmap(const PaletteColor &color, int width, int height, int radius)
{
    QPixmap pixmap(width, height);
    // A new pixmap has undefined contents; clearing it keeps the corners outside the radius
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintGradientBackground(color, &painter, QRectF(0, 0, width, height), true, radius);
    return pixmap;
}

QPixmap badgePixmap(const PaletteColor &color, const QString &text, const QFont &font, int horizontalPadding,
                    int verticalPadding, int radius)
{
    const QFontMetricsF metrics(font);
    const int width = int(metrics.horizontalAdvance(text) + 2 * horizontalPadding);
    const int height = int(metrics.height() + 1 + 2 * verticalPadding);
    // Empty text without padding would give a null pixmap, which can't be painted on.
    QPixmap pixmap(std::max(width, 1), std::max(height, 1));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintGradientBackground(color, &painter, QRectF(0, 0, width, height), true, radius);
    painter.setPen(color.textColor());
    painter.setFont(font);
    // The point is the text's baseline, cut to a whole pixel vertically.
    painter.drawText(QPointF(horizontalPadding, int(metrics.ascent() - 1 + verticalPadding)), text);
    return pixmap;
}
