/*
 * Turns the Register rows of an outline into pictures of their bit fields. Showing a row clears
 * the old layout, walks the tree below it and computes each register's geometry, with
 * m_layoutBottom carrying the offset from one register to the next. The canvas is then resized
 * and, when painted, calls back into the pane, which draws from the stored layout alone. Offsets
 * are also written into the outline rows, so that a row can be scrolled to later.
 */
#include "editor/DatasheetPane.h"

#include "editor/XMLOutlineListViewItem.h"

#include <QDomElement>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

#include <algorithm>

namespace {

constexpr int leftMargin = 20;
constexpr int registerGap = 24;
// Registers wider than this are drawn as this many bits; the picture has no room for more.
constexpr int maximumBits = 64;
// A register of size 0 takes the address size.
constexpr int defaultBits = 32;

// Paints the pane's contents; the pane decides what.
class DatasheetCanvas : public QWidget
{
public:
    explicit DatasheetCanvas(DatasheetPane *pane) : QWidget(pane), m_pane(pane) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QRect area = event->rect();
        m_pane->drawContents(painter, area.x(), area.y(), area.width(), area.height());
    }

private:
    DatasheetPane *m_pane;
};

// Accepts null, so the result of outlineChild can be passed in unchecked.
bool isElement(XMLOutlineListViewItem *item, const char *tag)
{
    return item && item->kind() == XMLOutlineListViewItem::ElementItem
        && item->node().toElement().tagName() == QLatin1String(tag);
}

XMLOutlineListViewItem *outlineChild(Q3ListViewItem *item)
{
    return dynamic_cast<XMLOutlineListViewItem *>(item);
}

// leftCentre is the middle of the badge's left edge. A text 40 wide and 14 high gives a box of 50
// by 16 that starts 8 pixels above that point. The painter's font, pen and brush are restored for
// the caller.
void drawBadge(QPainter &painter, const QString &text, const QPoint &leftCentre)
{
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QRect box(0, 0, metrics.horizontalAdvance(text) + 10, metrics.height() + 2);
    box.moveTopLeft(QPoint(leftCentre.x(), leftCentre.y() - box.height() / 2));
    painter.setPen(QColor(128, 64, 0));
    painter.setBrush(QColor(255, 224, 160));
    painter.drawRoundedRect(box, 4, 4);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace

DatasheetPane::DatasheetPane(QWidget *parent) : QScrollArea(parent), m_canvas(new DatasheetCanvas(this))
{
    m_titleFont.setBold(true);
    // Three quarters of the field font's size, but at least 6 points.
    m_bitNumberFont.setPointSizeF(std::max(6.0, m_fieldFont.pointSizeF() * 0.75));
    // The scroll area leaves its widget at the size set by hand, so each change of layout must
    // resize the canvas to get the right scroll range.
    m_canvas->resize(contentsWidth, 0);
    setWidget(m_canvas);
}

QColor DatasheetPane::titleColour()
{
    return QColor(196, 220, 255);
}

QColor DatasheetPane::namedFieldColour()
{
    return QColor(220, 245, 220);
}

QColor DatasheetPane::reservedFieldColour()
{
    return QColor(228, 228, 228);
}

int DatasheetPane::contentsHeight() const
{
    return m_canvas->height();
}

void DatasheetPane::clearContents()
{
    m_registers.clear();
    m_layoutBottom = 0;
    m_canvas->resize(contentsWidth, 0);
    m_canvas->update();
}

void DatasheetPane::showRegisters(XMLOutlineListViewItem *item)
{
    // Must come first: it resets m_layoutBottom, from which the new offsets are counted.
    clearContents();
    if (item)
        collect(item);
    m_canvas->resize(contentsWidth, m_registers.isEmpty() ? 0 : m_layoutBottom + 40);
    m_canvas->update();
}

// Goes depth first and stops at a Register, so a Register nested inside another gets no picture of
// its own.
void DatasheetPane::collect(XMLOutlineListViewItem *item)
{
    // Rows are given the offset of the register they belong to; others that of their parent.
    if (isElement(item, "Register")) {
        addRegister(item);
        return;
    }
    // The bottom of what is laid out so far, which is where the next register will start; before
    // the first register it is 0.
    item->setPosition(m_layoutBottom);
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling())
        if (XMLOutlineListViewItem *row = outlineChild(child))
            collect(row);
}

void DatasheetPane::addRegister(XMLOutlineListViewItem *item)
{
    Register reg;
    reg.name = item->name().isEmpty() ? item->text(0) : item->name();
    reg.access = item->access();
    const quint64 bytes = item->size();
    // The size is in bytes: 4 gives 32 bits, and 16 is cut to 64. The limit is applied in 64 bits
    // before the conversion to int, so a huge size can't overflow.
    reg.bitCount = bytes == 0 ? defaultBits : int(std::min<quint64>(bytes, maximumBits / 8) * 8);
    // Registers of any size fill the same 960 pixels: 30 per bit for 32 bits, 15 for 64.
    reg.bitWidth = double(contentsWidth - 2 * leftMargin) / reg.bitCount;
    const QFontMetrics fieldMetrics(m_fieldFont);
    const QFontMetrics bitMetrics(m_bitNumberFont);
    reg.height = fieldMetrics.lineSpacing() + bitMetrics.lineSpacing() + 8;
    // Only the first register needs a top margin; for later ones m_layoutBottom already includes
    // the gap.
    reg.y = m_layoutBottom + (m_registers.isEmpty() ? 10 : 0);

    // Bits taken by named fields, from the top down; a field past the register is cut to it.
    QList<Field> named;
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling()) {
        XMLOutlineListViewItem *row = outlineChild(child);
        if (!isElement(row, "BitField"))
            continue;
        Field field;
        field.name = row->name();
        const quint64 low = row->start();
        const quint64 width = row->size();
        // Drops fields that start past the register or have no bits. Comparing as 64-bit values
        // first keeps the int conversions below in range.
        if (low >= quint64(reg.bitCount) || width == 0)
            continue;
        field.position = int(low);
        // A field at bit 28 with 8 bits in a 32-bit register keeps 4.
        field.width = int(std::min<quint64>(width, quint64(reg.bitCount) - low));
        named.append(field);
    }
    std::sort(named.begin(), named.end(), [](const Field &a, const Field &b) { return a.position > b.position; });
    // The bits above next are already covered by entries in reg.fields. With fields at 8 to 15 and
    // 0 to 3 of 32 bits, the list becomes reserved 31 to 16, the first field, reserved 7 to 4, the
    // second field, and next ends at -1.
    int next = reg.bitCount - 1; // the highest bit not yet drawn
    for (const Field &field : std::as_const(named)) {
        const int top = field.position + field.width - 1;
        if (top > next) // overlaps a field already placed: what is left of it
            continue;
        if (top < next)
            reg.fields.append(Field{QString(), next - top, top + 1});
        reg.fields.append(field);
        next = field.position - 1;
    }
    // Fills the bits below the lowest field; without named fields this one run covers the whole
    // register.
    if (next >= 0)
        reg.fields.append(Field{QString(), next + 1, 0});

    const QFontMetrics titleMetrics(m_titleFont);
    m_layoutBottom = reg.y + titleMetrics.lineSpacing() + reg.height + registerGap;
    item->setPosition(reg.y);
    // Field and attribute rows share the register's offset, so choosing one of them scrolls to the
    // whole register.
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling())
        if (XMLOutlineListViewItem *row = outlineChild(child))
            row->setPosition(reg.y);
    m_registers.append(reg);
}

QRect DatasheetPane::titleBox(const Register &reg) const
{
    const QFontMetrics metrics(m_titleFont);
    return QRect(leftMargin, reg.y, metrics.horizontalAdvance(reg.name) + 59, metrics.height());
}

// The left edge follows from the widths of the fields before it: after a reserved run of 16 bits
// at 30 pixels each, field 1 starts at 20 + 480 = 500. An index outside the list gives a box of
// zero width.
QRectF DatasheetPane::fieldBox(const Register &reg, int index) const
{
    int drawn = 0;
    for (int i = 0; i < index && i < reg.fields.size(); ++i)
        drawn += reg.fields.at(i).width;
    const int width = index >= 0 && index < reg.fields.size() ? reg.fields.at(index).width : 0;
    const int top = reg.y + QFontMetrics(m_titleFont).lineSpacing();
    return QRectF(leftMargin + drawn * reg.bitWidth, top, width * reg.bitWidth, reg.height);
}

void DatasheetPane::drawContents(QPainter &painter, int x, int y, int width, int height)
{
    painter.fillRect(QRect(x, y, width, height), palette().base());
    const QFontMetrics fieldMetrics(m_fieldFont);
    const QFontMetrics bitMetrics(m_bitNumberFont);
    for (const Register &reg : std::as_const(m_registers)) {
        // reg.height covers only the bit boxes; the extra 40 pixels allow for the title line and a
        // little slack.
        if (reg.y < y - reg.height - 40 || reg.y > y + height + 40)
            continue;
        painter.setFont(m_titleFont);
        const QRect title = titleBox(reg);
        painter.setPen(QColor(64, 64, 64));
        painter.setBrush(titleColour());
        painter.drawRoundedRect(title, 5, 5);
        painter.drawText(title, Qt::AlignCenter, reg.name);
        // Read-write access, in either spelling, and an empty one get no badge.
        if (!reg.access.isEmpty() && reg.access != QLatin1String("ReadWrite") && reg.access != QLatin1String("Read/Write"))
            drawBadge(painter, reg.access, QPoint(title.right() + 31, title.center().y()));

        for (int index = 0; index < reg.fields.size(); ++index) {
            const Field &field = reg.fields.at(index);
            const QRectF box = fieldBox(reg, index);
            painter.setPen(QColor(64, 64, 64));
            painter.setBrush(field.name.isEmpty() ? reservedFieldColour() : namedFieldColour());
            painter.drawRoundedRect(box, 3, 3);
            // Short ticks at the bottom edge separate the bits, one fewer than the field has bits.
            for (int bit = 1; bit < field.width; ++bit) {
                const double lineX = box.left() + bit * reg.bitWidth;
                painter.drawLine(QPointF(lineX, box.bottom() - 4), QPointF(lineX, box.bottom()));
            }
            painter.setFont(m_fieldFont);
            // The name is written across if it leaves at least 9 pixels to spare; otherwise it is
            // turned to run down the box.
            if (fieldMetrics.horizontalAdvance(field.name) + 9 < box.width()) {
                painter.drawText(box.adjusted(0, 0, 0, -bitMetrics.lineSpacing()), Qt::AlignCenter, field.name);
            } else if (!field.name.isEmpty()) {
                painter.save();
                painter.translate(box.center());
                painter.rotate(90);
                // The painter is turned about the box's centre, so the rectangle lies around the
                // origin with width and height exchanged.
                painter.drawText(QRectF(-box.height() / 2, -box.width() / 2, box.height(), box.width()), Qt::AlignCenter,
                                 field.name);
                painter.restore();
            }
            painter.setFont(m_bitNumberFont);
            const QRectF numbers(box.left() + 2, box.bottom() - bitMetrics.lineSpacing(), box.width() - 4,
                                 bitMetrics.lineSpacing());
            // The highest bit stands on the left and the lowest on the right, as 15 and 8 for a
            // field of 8 bits at position 8; a single bit gets one number.
            painter.drawText(numbers, Qt::AlignLeft | Qt::AlignVCenter, QString::number(field.position + field.width - 1));
            if (field.width > 1)
                painter.drawText(numbers, Qt::AlignRight | Qt::AlignVCenter, QString::number(field.position));
        }
    }
}
