/*
 * Extends the Qt 3 style combo box with a description and a badge, both forwarded to the line edit
 * when the box is editable. With no items in the list, paintEvent() draws the badge text over the
 * base painting, as plain text or as a coloured pixmap.
 */
#include "widgets/AtriumComboBox.h"

#include "widgets/AtriumLineEdit.h"
#include "widgets/UserInterfaceText.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteNames.h"

#include <QPainter>
#include <QPixmap>

AtriumComboBox::AtriumComboBox(QWidget *parent, const char *name)
    : Q3ComboBox(parent, name)
{
    init(name);
}

AtriumComboBox::AtriumComboBox(bool editable, QWidget *parent, const char *name)
    : Q3ComboBox(parent, name)
{
    if (editable) {
        m_lineEdit = new AtriumLineEdit(this);
        setLineEdit(m_lineEdit);
    }
    // This must follow the creation of the line edit, or a description found by init() would not
    // reach it.
    init(name);
}

void AtriumComboBox::init(const char *name)
{
    setMouseTracking(true);
    if (name) {
        const QString description = lookupDescription(objectName());
        if (!description.isNull())
            setDescription(description);
    }
}

void AtriumComboBox::setDescription(const QString &text)
{
    m_description = text;
    if (m_lineEdit)
        m_lineEdit->setDescription(text);
    update();
}

void AtriumComboBox::setBadgeText(const QString &text)
{
    if (text == m_badgeText)
        return;
    m_badgeText = text;
    if (m_lineEdit)
        m_lineEdit->setBadgeText(text);
    update();
}

void AtriumComboBox::setBadge(const QString &text, const PaletteColor &color)
{
    // Colours are compared by their entry alone; the same text with the same entry skips the
    // repaint.
    if (text == m_badgeText && color.entry() == m_badgeColor.entry())
        return;
    m_badgeText = text;
    m_badgeColor = color;
    if (m_lineEdit)
        m_lineEdit->setBadgeText(text);
    update();
}

void AtriumComboBox::setShowDescriptionWhenFocused(bool show)
{
    if (m_lineEdit)
        m_lineEdit->setShowDescriptionWhenFocused(show);
}

QSize AtriumComboBox::sizeHint() const
{
    const QSize base = Q3ComboBox::sizeHint();
    // A maximum width set on the box becomes its preferred width: a limit of 120 turns a base hint
    // of 80 by 22 into 120 by 22.
    if (maximumWidth() != QWIDGETSIZE_MAX)
        return QSize(maximumWidth(), base.height());
    return base;
}

// Mouse moves end here and do not reach the base class, although init() turns tracking on.
void AtriumComboBox::mouseMoveEvent(QMouseEvent *)
{
}

void AtriumComboBox::enterEvent(QEnterEvent *event)
{
    repaint();
    Q3ComboBox::enterEvent(event);
}

void AtriumComboBox::leaveEvent(QEvent *event)
{
    repaint();
    Q3ComboBox::leaveEvent(event);
}

void AtriumComboBox::paintEvent(QPaintEvent *event)
{
    Q3ComboBox::paintEvent(event);
    if (count() != 0 || m_badgeText.isEmpty())
        return;
    QPainter painter(this);
    // Both corners are inclusive: a box of 100 by 22 gives x 4 to 80 and y 2 to 19, which leaves a
    // strip free at the right.
    const QRect area(QPoint(4, 2), QPoint(width() - 20, height() - 3));
    if (m_badgeColor.isNull()) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_badgeText);
        return;
    }
    const QPixmap badge = badgePixmap(m_badgeColor, m_badgeText, font(), 15, 0, 7);
    painter.drawPixmap(area.left() + area.width() / 2 - badge.width() / 2,
                       area.top() + area.height() / 2 - badge.height() / 2, badge);
}
