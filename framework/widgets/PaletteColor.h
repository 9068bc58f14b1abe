#pragma once

#include <QColor>
#include <QMap>

class QBrush;
class QPointF;

// A colour chosen by code: the low byte picks a built-in palette entry (1 to 62, 0 for none),
// bits 0x100 top, 0x200 bottom, 0x400 left and 0x800 right pick the sides that get a border.
// Each entry gives its gradient stops, border colour and text colour explicitly.
class PaletteColor
{
public:
    // A palette colour code as signals carry it.
    using Fill = int;

    PaletteColor() = default;
    explicit PaletteColor(int code);
    PaletteColor(const QColor &background, const QColor &text);

    void setCode(int code);
    int code() const { return m_code; }
    int entry() const { return m_code & 0xFF; }
    bool isNull() const { return entry() == 0; }

    void setStop(float position, const QColor &color) { m_stops.insert(position, color); }
    QColor stop(float position) const { return m_stops.value(position); }
    void clearStops() { m_stops.clear(); }
    const QMap<float, QColor> &stops() const { return m_stops; }

    void setComponents(int flags, const QColor &color);
    QColor component(int flag) const;
    void setTextColor(const QColor &color) { m_text = color; }
    QColor textColor() const { return m_text; }

    QBrush brush(const QPointF &start, const QPointF &end) const;

    bool operator==(const PaletteColor &other) const;
    bool operator!=(const PaletteColor &other) const { return !(*this == other); }

private:
    int m_code = 0;
    QMap<float, QColor> m_stops;
    QColor m_left;
    QColor m_right;
    QColor m_top;
    QColor m_bottom;
    QColor m_text;
};

// The name other subsystems use for the same value.
using AtriumLinearGradient = PaletteColor;

// The badge colours of a list row in its state; the three values are built once.
PaletteColor itemStateColors(bool focused, bool selected, bool hovered);
