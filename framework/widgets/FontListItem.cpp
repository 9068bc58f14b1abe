/*
 * Draws one row of the font list: the family name in the list's font, then sample letters in the
 * family itself. The QFont is created when ensureFont is first called, by paint or by the combo
 * reading the family. fixedPitchFont is separate and picks a monospace font from a list of
 * candidates.
 */
#include "widgets/FontListItem.h"

#include "widgets/qt3/Q3ComboBox.h"
#include "widgets/qt3/Q3ListBox.h"

#include <QFontInfo>
#include <QPainter>

FontListItem::FontListItem(const QString &family, Q3ComboBox *combo)
    : m_family(family)
    , m_combo(combo)
{
    setText(family);
    // Without a combo the caller must insert the row itself.
    if (combo)
        combo->listBox()->insertItem(this);
}

FontListItem::~FontListItem() = default;

const QFont &FontListItem::ensureFont()
{
    if (!m_font) {
        m_font = std::make_unique<QFont>(m_family);
        static const char *const symbolNames[] = {"Ornaments", "Wingdings", "Webdings", "Dingbats", "Symbol",
                                                  "Marlett", "Monotype Sorts", "Outlook", "Giddyup Thangs",
                                                  "SuppOrnaments", "Carta", "Almanac"};
        // Determined along with the font, so isSymbolFont is false until ensureFont has run. A
        // partial match is enough: "Wingdings 2" counts.
        m_symbolFont = false;
        for (const char *name : symbolNames)
            m_symbolFont = m_symbolFont || m_family.contains(QLatin1String(name), Qt::CaseSensitive);
        m_font->setPointSize(12);
    }
    return *m_font;
}

int FontListItem::height(const Q3ListBox *) const
{
    // Must agree with rowHeight in paint.
    return 20;
}

int FontListItem::width(const Q3ListBox *listBox) const
{
    return Q3ListBoxItem::width(listBox);
}

void FontListItem::paint(QPainter *painter)
{
    ensureFont();
    m_font->setPixelSize(12);
    const int rowHeight = 20;
    const QFontMetrics listMetrics = painter->fontMetrics();
    const int w = listMetrics.horizontalAdvance(m_family);
    // Centres the text line in the row: ascent 12, leading 0 and line spacing 16 give a baseline
    // of 12 + 2 = 14.
    painter->drawText(3, listMetrics.ascent() + listMetrics.leading() - (listMetrics.lineSpacing() - rowHeight) / 2,
                      m_family);
    painter->save();
    painter->setFont(*m_font);
    const QFontMetrics sampleMetrics(*m_font);
    painter->drawText(w + 13, sampleMetrics.ascent() + sampleMetrics.leading() - (sampleMetrics.lineSpacing() - rowHeight) / 2,
                      QStringLiteral("ABCDEFGHI"));
    painter->restore();
    // listBox() is null while the row is in no list.
    if (m_divider && listBox()) {
        painter->setPen(listBox()->palette().color(QPalette::Mid));
        painter->drawLine(0, rowHeight - 1, listBox()->width(), rowHeight - 1);
        painter->drawLine(0, rowHeight - 3, listBox()->width(), rowHeight - 3);
    }
}

QFont fixedPitchFont(int pointSize)
{
    for (const char *family : {"Consolas", "Monospace", "Courier New", "courier"}) {
        QFont font(QString::fromLatin1(family), pointSize);
        // exactMatch rejects a font that Qt would substitute, so the next name gets its turn.
        if (font.exactMatch())
            return font;
    }
    return QFont(QStringLiteral("Courier"), pointSize);
}
