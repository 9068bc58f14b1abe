/*
 * Adds popup behaviour and special rows to the basic list box. The box computes its minimum width
 * when it is shown, the heading and separator rows paint themselves and report the width they
 * need, and two free functions scroll a box by one page.
 */
#include "widgets/AtriumListBox.h"

#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

AtriumListBox::AtriumListBox(int mode, QWidget *parent, const char *name, Qt::WindowFlags flags)
    : Q3ListBox(parent, name, flags)
    , m_mode(mode)
{
}

AtriumListBox::AtriumListBox(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : AtriumListBox(0, parent, name, flags)
{
}

QSize AtriumListBox::minimumSizeHint() const
{
    // The tiny hint leaves the size of a non-zero mode box to the minimum width that showEvent
    // sets.
    return m_mode != 0 ? QSize(1, 1) : Q3ListBox::minimumSizeHint();
}

void AtriumListBox::showEvent(QShowEvent *event)
{
    if (m_mode != 0) {
        // Measured at show time, so entries added before then count. A widest entry of 120 with a
        // visible 15-pixel scroll bar gives 120 + 20 + 15 = 155; a box embedded in a parent 200
        // wide is raised to 200.
        int w = maxItemWidth() + 20;
        if (verticalScrollBar()->isVisible())
            w += verticalScrollBar()->width();
        if (parentWidget() && !isWindow())
            w = std::max(w, parentWidget()->width());
        setMinimumWidth(w);
    }
    Q3ListBox::showEvent(event);
}

void AtriumListBox::mousePressEvent(QMouseEvent *event)
{
    // A popup grabs the mouse, so presses outside it arrive here with a position beyond its
    // rectangle.
    if (!parentWidget() && !rect().contains(event->position().toPoint())) {
        hide();
        return;
    }
    Q3ListBox::mousePressEvent(event);
}

ListBoxTitle::ListBoxTitle(Q3ListBox *listBox, const QString &text)
    : Q3ListBoxText(listBox, text)
{
    setSelectable(false);
}

int ListBoxTitle::width(const Q3ListBox *listBox) const
{
    if (!listBox)
        return 0;
    // Measured in bold because paint draws in bold; the normal font would give too small a width.
    QFont bold = listBox->font();
    bold.setWeight(QFont::Bold);
    return QFontMetrics(bold).horizontalAdvance(text()) + 20;
}

void ListBoxTitle::paint(QPainter *painter)
{
    const Q3ListBox *box = listBox();
    if (!box)
        return;
    const QRect rect(0, 0, box->visibleWidth(), height(box));
    // With a style sheet active, the window's plain colour replaces the gradient.
    if (styleSheetActive)
        painter->fillRect(rect, box->window()->palette().color(QPalette::Window));
    else
        paintGradientBackground(PaletteColor(0x335), painter, QRectF(rect), true, 0);
    // Restoring afterwards keeps the bold font and the pen from leaking into whatever is painted
    // next.
    painter->save();
    QFont bold = painter->font();
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    painter->setPen(box->palette().color(QPalette::Text));
    painter->drawText(rect, Qt::AlignCenter, text());
    painter->restore();
}

ListBoxSeparator::ListBoxSeparator(Q3ListBox *listBox)
    : Q3ListBoxText(listBox, QString())
{
    setSelectable(false);
}

int ListBoxSeparator::width(const Q3ListBox *listBox) const
{
    // The text is created empty, so a separator does not widen the box.
    return listBox ? listBox->fontMetrics().horizontalAdvance(text()) : 0;
}

void ListBoxSeparator::paint(QPainter *painter)
{
    const Q3ListBox *box = listBox();
    if (!box)
        return;
    const int h = height(box);
    painter->eraseRect(QRect(0, 0, width(box), h));
    painter->setPen(box->palette().color(QPalette::Mid));
    painter->drawLine(0, h / 2, box->width(), h / 2);
}

ListBoxTitleQt4::ListBoxTitleQt4(const QString &text, QListWidget *listWidget)
    : QListWidgetItem(text, listWidget)
{
    setTextAlignment(Qt::AlignCenter);
    // The flags set below disable the item, so an explicit foreground keeps the heading in the
    // widget's normal text colour.
    if (listWidget)
        setForeground(listWidget->palette().color(listWidget->foregroundRole()));
    setFlags(Qt::NoItemFlags);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    setFont(bold);
}

void listBoxPageUp(Q3ListBox *listBox)
{
    const int visible = listBox->numItemsVisible();
    const int current = listBox->currentItem();
    const int top = listBox->topItem();
    // Both positions move by the same amount, so the current row keeps its place on screen until a
    // limit is met. With 10 rows visible, current 14 and top 8 become 4 and 0.
    listBox->setCurrentItem(std::max(current - visible, 0));
    listBox->setTopItem(std::max(top - visible, 0));
}

void listBoxPageDown(Q3ListBox *listBox)
{
    const int count = listBox->count();
    const int visible = listBox->numItemsVisible();
    const int current = listBox->currentItem();
    const int top = listBox->topItem();
    // Both stop at the last entry: with 25 entries and 10 visible, current 18 and top 12 become 24
    // and 22.
    listBox->setCurrentItem(std::min(current + visible, count - 1));
    listBox->setTopItem(std::min(top + visible, count - 1));
}
