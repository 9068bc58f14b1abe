/*
 * Derives from one font what the code editor needs to lay out text: eight styled copies, a common
 * line height and ascent, the blank's width and the fixed-pitch flag. The one-argument update only
 * looks up the rendering setting and passes it on; the other does all the work. The sizes are zero
 * until an update has run.
 */
#include "editor/CodeEditFontMetrics.h"

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>

void CodeEditFontMetrics::update(const QFont &font, const QString &rendering)
{
    for (int i = 0; i < 8; ++i) {
        QFont variant = font;
        variant.setWeight((i & Bold) ? QFont::Bold : QFont::Normal);
        variant.setItalic((i & Italic) != 0);
        variant.setUnderline((i & Underlined) != 0);
        m_variants[size_t(i)] = variant;
    }
    // The normal, bold, italic and underlined variants decide the line; mixed ones follow them.
    const int measured[] = {0, Bold, Italic, Underlined};
    int spacing = 0;
    int ascent = 0;
    for (int styleBits : measured) {
        const QFontMetrics metrics(m_variants[size_t(styleBits)]);
        spacing = std::max(spacing, metrics.lineSpacing());
        ascent = std::max(ascent, metrics.ascent());
    }
    // One pixel more than the tallest of the four measured styles: spacings of 15, 17, 15 and 16
    // give 18.
    m_lineSpacing = 1 + spacing;
    m_ascent = ascent;
    const QChar blank(QLatin1Char(' '));
    m_blankWidth = QFontMetricsF(m_variants[0]).horizontalAdvance(blank);

    if (rendering == QLatin1String("Fixed Pitch")) {
        m_fixedPitch = true;
    } else if (rendering == QLatin1String("Auto")) {
        // Auto needs both the font database's word for the family and blanks of exactly equal
        // width in the measured styles; one style that differs turns fixed pitch off.
        bool same = QFontDatabase::isFixedPitch(font.family());
        for (int styleBits : {int(Bold), int(Italic), int(Underlined)})
            same = same && QFontMetricsF(m_variants[size_t(styleBits)]).horizontalAdvance(blank) == m_blankWidth;
        m_fixedPitch = same;
    } else {
        m_fixedPitch = false;
    }
}

void CodeEditFontMetrics::update(const QFont &font)
{
    QString rendering = QStringLiteral("Auto");
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *value = settings->findSetting(QStringLiteral("Text Editor/Font Rendering")))
            rendering = value->value();
    update(font, rendering);
}
