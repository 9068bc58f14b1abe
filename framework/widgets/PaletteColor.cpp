/*
 * Turns a numeric colour code into the gradient stops, border colours and text colour of a value
 * object, using one constant table. setCode() picks a row by the low byte and fills the same
 * members that the direct setters write; callers read them back as a brush, a border colour by
 * side or a text colour. Table colours are packed integers, with -1 where a row gives none. The
 * list-row states at the end are three such values, built once.
 */
#include "widgets/PaletteColor.h"

#include <QBrush>
#include <QLinearGradient>

namespace {

// The positive values are the side bits that setComponents() tests. FromCode is only a marker and
// has to be replaced by the code's own bits first, since -1 used as flags has every bit set and
// would colour all four sides.
enum Sides { FromCode = -1, NoSides = 0, AllSides = 0xF00, TopSide = 0x100 };

// A stop between the two ends. A pair placed close together, such as 0.40 and 0.41, makes a sharp
// step instead of a smooth change.
struct ExtraStop {
    float position;
    int r, g, b;
};

struct PaletteEntry {
    int top;        // 0xRRGGBB or -1
    int bottom;     // 0xRRGGBB or -1
    int border;     // 0xRRGGBB or -1
    int sides;      // FromCode, a fixed side set, or NoSides
    int text;       // 0xRRGGBB or -1
    ExtraStop extra[2];
    // How many elements of extra are in use. The others are zeroed, so inserting them would put
    // black at position 0 over the top colour.
    int extraCount;
};

constexpr int white = 0xFFFFFF;
constexpr int black = 0x000000;
constexpr int rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

// Indexed by entry; entry 0, 26 and the aliases 58 and 59 have no row of their own.
const PaletteEntry kEntries[63] = {
    {-1, -1, -1, NoSides, -1, {}, 0},
    {rgb(242, 177, 177), rgb(229, 106, 111), rgb(167, 29, 35), FromCode, white, {}, 0},
    {rgb(249, 204, 167), rgb(244, 151, 88), rgb(173, 77, 13), FromCode, rgb(32, 32, 32), {}, 0},
    {rgb(255, 233, 168), rgb(255, 204, 83), rgb(180, 128, 2), FromCode, -1, {}, 0},
    {rgb(255, 252, 179), rgb(255, 249, 89), rgb(154, 149, 25), FromCode, -1, {}, 0},
    {rgb(196, 232, 190), rgb(134, 210, 126), rgb(55, 126, 45), FromCode, -1, {}, 0},
    {rgb(185, 232, 218), rgb(127, 211, 183), rgb(44, 126, 101), FromCode, -1, {}, 0},
    {rgb(216, 225, 198), rgb(179, 195, 142), rgb(100, 116, 62), FromCode, -1, {}, 0},
    {rgb(183, 201, 238), rgb(118, 157, 218), rgb(40, 81, 142), FromCode, -1, {}, 0},
    {rgb(202, 187, 232), rgb(149, 123, 210), rgb(77, 49, 141), FromCode, white, {}, 0},
    {rgb(227, 196, 210), rgb(197, 135, 165), rgb(129, 61, 95), FromCode, white, {}, 0},
    {rgb(235, 233, 237), rgb(199, 206, 222), rgb(69, 86, 119), FromCode, -1, {}, 0},
    {rgb(124, 137, 164), rgb(75, 89, 120), rgb(47, 57, 77), FromCode, -1, {}, 0},
    {rgb(209, 209, 209), rgb(168, 168, 168), rgb(79, 79, 79), FromCode, black, {}, 0},
    {rgb(128, 128, 128), rgb(80, 80, 80), rgb(51, 51, 51), FromCode, white, {}, 0},
    {rgb(91, 91, 91), rgb(7, 7, 7), rgb(0, 0, 0), FromCode, white, {}, 0},
    {rgb(214, 36, 48), rgb(170, 29, 36), rgb(102, 18, 23), FromCode, white, {}, 0},
    {rgb(240, 109, 21), rgb(177, 79, 13), rgb(102, 46, 8), FromCode, white, {}, 0},
    {rgb(216, 170, 64), rgb(171, 123, 5), rgb(102, 73, 1), FromCode, -1, {}, 0},
    {rgb(202, 196, 0), rgb(153, 148, 0), rgb(122, 122, 29), FromCode, -1, {}, 0},
    {rgb(68, 166, 57), rgb(53, 121, 43), rgb(44, 102, 37), FromCode, white, {}, 0},
    {rgb(60, 176, 139), rgb(46, 125, 100), rgb(38, 102, 82), FromCode, -1, {}, 0},
    {rgb(134, 154, 85), rgb(95, 108, 58), rgb(67, 77, 41), FromCode, -1, {}, 0},
    {rgb(52, 103, 184), rgb(42, 81, 145), rgb(31, 58, 102), FromCode, white, {}, 0},
    {rgb(105, 74, 179), rgb(80, 50, 143), rgb(43, 27, 77), FromCode, white, {}, 0},
    {rgb(164, 79, 121), rgb(130, 55, 95), rgb(77, 37, 57), FromCode, white, {}, 0},
    {-1, -1, -1, NoSides, -1, {}, 0},
    {rgb(250, 251, 253), rgb(235, 243, 253), rgb(184, 214, 251), AllSides, black, {}, 0},
    {rgb(220, 235, 252), rgb(193, 219, 252), rgb(125, 162, 206), FromCode, rgb(8, 33, 99), {}, 0},
    {white, -1, rgb(125, 162, 206), AllSides, black, {}, 0},
    {rgb(239, 243, 249), rgb(185, 214, 252), rgb(125, 162, 206), FromCode, black, {}, 0},
    {white, -1, rgb(192, 192, 192), FromCode, rgb(64, 64, 64), {}, 0},
    {rgb(240, 240, 240), -1, rgb(224, 224, 224), FromCode, rgb(96, 96, 96), {}, 0},
    {rgb(232, 232, 232), -1, rgb(224, 224, 224), FromCode, rgb(96, 96, 96), {}, 0},
    {rgb(80, 80, 80), -1, rgb(88, 88, 88), FromCode, rgb(160, 160, 160), {}, 0},
    {rgb(110, 202, 98), -1, -1, NoSides, white, {}, 0},
    {-1, rgb(255, 211, 74), -1, NoSides, black, {}, 0},
    {rgb(173, 0, 0), -1, -1, NoSides, white, {}, 0},
    {rgb(51, 153, 255), -1, -1, NoSides, white, {}, 0},
    {white, -1, rgb(173, 0, 0), FromCode, rgb(173, 0, 0), {}, 0},
    {rgb(255, 245, 204), rgb(255, 218, 117), rgb(255, 218, 117), TopSide, black, {}, 0},
    {rgb(227, 237, 255), -1, -1, NoSides, black, {}, 0},
    {rgb(23, 119, 21), rgb(64, 177, 60), -1, NoSides, white, {}, 0},
    {rgb(242, 177, 0), rgb(254, 205, 72), -1, NoSides, black, {}, 0},
    {rgb(172, 0, 0), rgb(221, 0, 0), -1, NoSides, white, {}, 0},
    {rgb(168, 168, 168), rgb(209, 209, 209), -1, NoSides, black, {}, 0},
    {rgb(8, 65, 115), rgb(24, 121, 156), -1, NoSides, white, {}, 0},
    {rgb(247, 178, 0), rgb(255, 211, 74), -1, NoSides, black, {}, 0},
    {rgb(173, 0, 0), rgb(235, 2, 0), -1, NoSides, white, {}, 0},
    {rgb(226, 246, 252), rgb(184, 200, 217), rgb(101, 147, 207), FromCode, -1, {}, 0},
    {rgb(93, 148, 213), rgb(25, 86, 173), rgb(69, 128, 200), FromCode, white, {}, 0},
    {rgb(245, 245, 245), rgb(214, 214, 214), rgb(189, 189, 189), FromCode, -1, {}, 0},
    {rgb(138, 176, 228), rgb(130, 222, 249), -1, NoSides, -1, {{0.49f, 156, 204, 239}, {0.5f, 90, 174, 230}}, 2},
    {rgb(249, 252, 253), rgb(211, 219, 233), rgb(158, 182, 206), FromCode, -1, {}, 0},
    {rgb(197, 255, 194), rgb(40, 200, 35), -1, NoSides, white, {{0.4f, 142, 220, 152}, {0.41f, 34, 207, 29}}, 2},
    {rgb(255, 197, 194), rgb(247, 31, 15), -1, NoSides, -1, {{0.4f, 249, 160, 131}, {0.41f, 228, 23, 7}}, 2},
    {rgb(206, 221, 240), rgb(174, 219, 250), -1, NoSides, -1, {{0.4f, 146, 188, 237}, {0.41f, 84, 156, 230}}, 2},
    {rgb(240, 240, 240), rgb(229, 229, 229), -1, NoSides, -1, {{0.4f, 209, 209, 209}, {0.41f, 189, 181, 189}}, 2},
    {-1, -1, -1, NoSides, -1, {}, 0},
    {-1, -1, -1, NoSides, -1, {}, 0},
    {rgb(175, 252, 165), rgb(175, 252, 165), -1, NoSides, white, {}, 0},
    {rgb(255, 229, 229), rgb(255, 229, 229), -1, NoSides, -1, {}, 0},
    {rgb(135, 206, 235), -1, -1, NoSides, white, {}, 0},
};

// Undoes the packing: 0xF9CCA7 gives 249, 204, 167. Callers rule out -1 first, because its bits
// would read as white.
QColor colorOf(int value)
{
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

} // namespace

PaletteColor::PaletteColor(int code)
{
    setCode(code);
}

// Builds a flat background without a table row. The code stays 0, so isNull() is true although a
// stop is set.
PaletteColor::PaletteColor(const QColor &background, const QColor &text)
    : m_text(text)
{
    m_stops.insert(0.0f, background);
}

// Loads the row for the low byte: 0xF02 takes row 2 and, as that row leaves the sides to the code,
// borders all four in 173, 77, 13. The old stops are cleared first, since any at positions the new
// row doesn't use would stay in the gradient.
void PaletteColor::setCode(int code)
{
    const int index = code & 0xFF;
    // Two entries are other names for the meters' green and grey.
    if (index == 58) {
        // Runs again with the real row, so code() then gives 54 and not the alias. The side bits
        // are dropped, which costs no border because rows 54 and 57 have none.
        setCode(54);
        return;
    }
    if (index == 59) {
        setCode(57);
        return;
    }
    m_code = code;
    m_stops.clear();
    if (index < 1 || index > 62 || index == 26)
        return;
    const PaletteEntry &row = kEntries[index];
    if (row.top >= 0)
        setStop(0.0f, colorOf(row.top));
    for (int i = 0; i < row.extraCount; ++i)
        setStop(row.extra[i].position, QColor(row.extra[i].r, row.extra[i].g, row.extra[i].b));
    // A row with just one end, such as 36 with only a bottom colour, gives a flat fill.
    if (row.bottom >= 0)
        setStop(1.0f, colorOf(row.bottom));
    // Masking off the low byte leaves the side bits: 0x102 borders only the top. A row with fixed
    // sides ignores the bits in the code.
    if (row.border >= 0)
        setComponents(row.sides == FromCode ? (code & ~0xFF) : row.sides, colorOf(row.border));
    if (row.text >= 0)
        m_text = colorOf(row.text);
}

void PaletteColor::setComponents(int flags, const QColor &color)
{
    if (flags & 0x400)
        m_left = color;
    if (flags & 0x800)
        m_right = color;
    if (flags & 0x100)
        m_top = color;
    if (flags & 0x200)
        m_bottom = color;
}

// Answers for one side. With several bits set the first match wins in the order left, right, top,
// bottom, so 0xF00 gives the left colour; with none set the result is an invalid QColor.
QColor PaletteColor::component(int flag) const
{
    if (flag & 0x400)
        return m_left;
    if (flag & 0x800)
        return m_right;
    if (flag & 0x100)
        return m_top;
    if (flag & 0x200)
        return m_bottom;
    return QColor();
}

// The two points set the direction and length of the gradient. With no stops at all, Qt falls back
// to its own black-to-white gradient.
QBrush PaletteColor::brush(const QPointF &start, const QPointF &end) const
{
    QLinearGradient gradient(start, end);
    for (auto stop = m_stops.constBegin(); stop != m_stops.constEnd(); ++stop)
        gradient.setColorAt(stop.key(), stop.value());
    return QBrush(gradient);
}

// Compares the colours and not the code, so codes 0 and 26, which both bring no colours, are
// equal.
bool PaletteColor::operator==(const PaletteColor &other) const
{
    if (m_text != other.m_text || m_stops.size() != other.m_stops.size())
        return false;
    // Copies that still share their map need no walk. Both iterators can advance together because
    // the sizes were found equal above and QMap keeps its keys sorted.
    if (!m_stops.isSharedWith(other.m_stops)) {
        for (auto a = m_stops.constBegin(), b = other.m_stops.constBegin(); a != m_stops.constEnd(); ++a, ++b)
            if (a.key() != b.key() || a.value() != b.value())
                return false;
    }
    return m_left == other.m_left && m_right == other.m_right && m_top == other.m_top && m_bottom == other.m_bottom;
}

// Selection comes before hover, and focus matters only for a selected row: selected without focus
// looks the same as merely hovered. The statics are handed out as copies, so a caller may change
// its result.
PaletteColor itemStateColors(bool focused, bool selected, bool hovered)
{
    static const PaletteColor focusedSelection(0xF02);
    static const PaletteColor highlighted(0xF1C);
    static const PaletteColor normal = [] {
        PaletteColor color(0xF21);
        color.setTextColor(QColor(48, 48, 48));
        return color;
    }();
    if (selected)
        return focused ? focusedSelection : highlighted;
    return hovered ? highlighted : normal;
}
