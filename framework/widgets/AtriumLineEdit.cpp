/*
 * Extends the line edit with a hint, a badge and a progress bar that are painted over the finished
 * base field. The setters store state and request a repaint; paintEvent decides what is visible
 * from the text, the focus and the two show flags, and records where the badge landed. The mouse
 * handlers test against that recorded rectangle, so the badge reacts only after it has been
 * painted.
 */
#include "widgets/AtriumLineEdit.h"

#include "widgets/PaintingFunctions.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

AtriumLineEdit::AtriumLineEdit(QWidget *parent, const char *name)
    : QLineEdit(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setDragEnabled(false);
}

// A field built with text hides its description while focused, whereas the other constructor
// leaves the flag at its default of true.
AtriumLineEdit::AtriumLineEdit(const QString &text, QWidget *parent, const char *name)
    : QLineEdit(text, parent)
    , m_showDescriptionWhenFocused(false)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setDragEnabled(false);
}

void AtriumLineEdit::setShowDescriptionWhenFocused(bool show)
{
    if (show == m_showDescriptionWhenFocused)
        return;
    m_showDescriptionWhenFocused = show;
    repaint();
}

void AtriumLineEdit::setShowBadgeWhenFocused(bool show)
{
    if (show == m_showBadgeWhenFocused)
        return;
    m_showBadgeWhenFocused = show;
    repaint();
}

void AtriumLineEdit::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    repaint();
}

void AtriumLineEdit::setBadgeText(const QString &text)
{
    if (text == m_badgeText && m_badgeColor.isNull())
        return;
    m_badgeText = text;
    m_badgeColor = PaletteColor(33);
    m_badgeHoverColor = PaletteColor(33);
    repaint();
}

void AtriumLineEdit::setBadge(const QString &text, const PaletteColor &color)
{
    if (text == m_badgeText && color.entry() == m_badgeColor.entry())
        return;
    m_badgeText = text;
    m_badgeColor = color;
    m_badgeHoverColor = color;
    repaint();
}

void AtriumLineEdit::setBadge(const QString &text, const PaletteColor &color, const PaletteColor &hoverColor)
{
    // The hover colour takes part in the comparison because it also decides whether the badge can
    // be clicked.
    if (text == m_badgeText && color.entry() == m_badgeColor.entry() && hoverColor.entry() == m_badgeHoverColor.entry())
        return;
    m_badgeText = text;
    m_badgeColor = color;
    m_badgeHoverColor = hoverColor;
    repaint();
}

void AtriumLineEdit::setProgress(double fraction)
{
    m_progress = fraction;
    // update() lets Qt merge several quick progress changes into one paint.
    update();
}

void AtriumLineEdit::focusInEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::MouseFocusReason)
        selectAll();
    QLineEdit::focusInEvent(event);
    // QLineEdit selects all itself for keyboard focus; a mouse click must keep the selection too.
    if (event->reason() == Qt::MouseFocusReason)
        selectAll();
    // The mouse press that gave the focus arrives after this event. The flag makes mousePressEvent
    // swallow it, since the base handling would place the cursor and drop the selection.
    m_focusClick = true;
}

void AtriumLineEdit::focusOutEvent(QFocusEvent *event)
{
    repaint();
    QLineEdit::focusOutEvent(event);
}

void AtriumLineEdit::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // The badge is tested before the focus flag, so it can be clicked even by the press that
    // focuses the field. With a null hover colour the press is treated as one on the text.
    if (m_badgeRect.isValid() && m_badgeRect.contains(point) && !m_badgeHoverColor.isNull()) {
        event->accept();
        emit badgeClicked();
        return;
    }
    if (m_focusClick) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void AtriumLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class saw no press for a focusing click, so it gets no release either. Clearing the
    // flag lets the next click place the cursor as usual.
    if (!m_focusClick)
        QLineEdit::mouseReleaseEvent(event);
    m_focusClick = false;
}

void AtriumLineEdit::mouseMoveEvent(QMouseEvent *event)
{
    QLineEdit::mouseMoveEvent(event);
    if (!m_badgeRect.isValid())
        return;
    const bool over = m_badgeRect.contains(event->position().toPoint()) && !m_badgeHoverColor.isNull();
    if (over) {
        setCursor(Qt::ArrowCursor);
        // Only a change of the hover state repaints, and then only the badge's area.
        if (!m_badgeHovered) {
            m_badgeHovered = true;
            update(m_badgeRect);
        }
    } else {
        setCursor(Qt::IBeamCursor);
        if (m_badgeHovered) {
            m_badgeHovered = false;
            update(m_badgeRect);
        }
    }
}

void AtriumLineEdit::leaveEvent(QEvent *)
{
    // No move event follows once the pointer has left, so the hover state has to be reset here.
    if (m_badgeRect.isValid() && m_badgeHovered) {
        m_badgeHovered = false;
        update(m_badgeRect);
    }
}

void AtriumLineEdit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
}

void AtriumLineEdit::paintEvent(QPaintEvent *event)
{
    const bool focused = hasFocus();
    const bool showDescription = text().isEmpty() && !m_description.isEmpty()
        && (m_showDescriptionWhenFocused || !focused);
    const bool showBadge = !m_badgeText.isEmpty() && (m_showBadgeWhenFocused || !focused);
    // The base class paints first because it fills the background, which would cover the
    // description and the badge.
    QLineEdit::paintEvent(event);
    if (!showDescription && !showBadge)
        return;
    QPainter painter(this);
    const QRect contents = contentsRect();
    if (showDescription) {
        QFont italic = font();
        italic.setItalic(true);
        const QFontMetrics metrics(italic);
        // The line is centred vertically with 3 pixels free at each side: in contents 24 high, a
        // font height of 17 gives an offset of (24 + 1 - 17) / 2 = 4.
        const QRect textRect(contents.left() + 3, contents.top() + (contents.height() + 1 - metrics.height()) / 2,
                             contents.width() - 6, metrics.height());
        QColor hint = palette().color(QPalette::Text);
        hint.setAlpha(128);
        painter.setFont(italic);
        painter.setPen(hint);
        painter.drawText(textRect, Qt::AlignLeft, m_description);
        if (m_progress != 0.0) {
            const PaletteColor bar(35);
            // The bar covers a share of the description's width: 200 pixels at a progress of 0.25
            // give a bar 50 wide. It is drawn only together with the description, so typed text
            // hides it.
            const QRect barRect(0, 0, int(textRect.width() * m_progress), height());
            paintGradientBackground(bar, &painter, QRectF(barRect), true, 0);
            painter.save();
            painter.setPen(bar.textColor());
            // The same text is drawn again in the bar's text colour, clipped to the bar, so only
            // the letters over the bar change colour.
            painter.setClipRect(barRect);
            painter.drawText(textRect, Qt::AlignLeft, m_description);
            painter.restore();
        }
    }
    if (showBadge) {
        const QFontMetrics metrics(font());
        // The badge must not cover the text. With 90 pixels of text and 40 of badge text, needed
        // is 150, so contents 150 wide show no badge and 151 do.
        const int needed = metrics.horizontalAdvance(displayText()) + metrics.horizontalAdvance(m_badgeText + u' ') + 20;
        if (contents.width() - 1 < needed) {
            // An empty rectangle stops the mouse handlers from reacting to a badge that had no
            // room.
            m_badgeRect = QRect();
            return;
        }
        painter.setFont(font());
        m_badgeRect = paintBadge(m_badgeHovered ? m_badgeHoverColor : m_badgeColor, &painter, m_badgeText, font(),
                                 contents, 130, 5, 0, 7, -1, 0);
    } else {
        m_badgeRect = QRect();
    }
}
