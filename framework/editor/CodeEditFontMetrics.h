#pragma once

#include <QFont>
#include <QString>

#include <array>

// What the code editor keeps of its font: the eight variants by style bits (1 bold, 2 italic,
// 4 underlined), the line spacing, the width of a blank, the ascent, and whether columns line
// up (fixed pitch). The editor updates it when it is made and when its font or the font
// settings change.
class CodeEditFontMetrics
{
public:
    enum Style { Bold = 1, Italic = 2, Underlined = 4 };

    // rendering is the "Text Editor/Font Rendering" setting: "Fixed Pitch", "Auto" or another.
    void update(const QFont &font, const QString &rendering);
    // The same with the setting read from the environment settings ("Auto" without them).
    void update(const QFont &font);

    const QFont &variant(int styleBits) const { return m_variants[size_t(styleBits & 7)]; }
    int lineSpacing() const { return m_lineSpacing; }
    double blankWidth() const { return m_blankWidth; }
    int ascent() const { return m_ascent; }
    bool isFixedPitch() const { return m_fixedPitch; }

private:
    std::array<QFont, 8> m_variants;
    int m_lineSpacing = 0;
    double m_blankWidth = 0;
    int m_ascent = 0;
    bool m_fixedPitch = false;
};
