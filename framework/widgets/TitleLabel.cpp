/*
 * Paints a heading by itself, without QLabel's painting, from its own title, subtitle, pixmap and
 * colours. The setters store a value and request a repaint, except setPixmap(), which asks for a
 * new layout. paintEvent() works from left to right: x passes the icon and the title, and start
 * then carries on for the subtitle and the rule. Background comes first, as it would cover the
 * rest.
 */
#include "widgets/TitleLabel.h"

#include "widgets/PaintingFunctions.h"

#include <QPainter>

TitleLabel::TitleLabel(const QString &title, QWidget *parent, double fontFactor)
    : QLabel(parent)
    , m_title(title)
{
    if (fontFactor != 1.0) {
        QFont scaled = font();
        // Point sizes are whole numbers, so the fraction is dropped: 10 points with a factor of
        // 1.25 give 12.
        scaled.setPointSize(int(scaled.pointSize() * fontFactor));
        setFont(scaled);
    }
}

// The delegated constructor sets title and font first, then the icon is added.
TitleLabel::TitleLabel(const QString &title, const QPixmap &icon, int spacing, QWidget *parent, double fontFactor)
    : TitleLabel(title, parent, fontFactor)
{
    setPixmap(icon, spacing);
}

void TitleLabel::setTitle(const QString &title)
{
    // An unchanged title returns early and costs no repaint.
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void TitleLabel::setSubtitle(const QString &subtitle)
{
    if (subtitle == m_subtitle)
        return;
    m_subtitle = subtitle;
    update();
}

void TitleLabel::setConcealed(bool concealed)
{
    if (concealed == m_concealed)
        return;
    m_concealed = concealed;
    update();
}

void TitleLabel::setPixmap(const QPixmap &pixmap, int spacing)
{
    m_pixmap = pixmap;
    // A negative spacing, the default argument, keeps the current one.
    if (spacing >= 0)
        m_pixmapSpacing = spacing;
    updateGeometry();
}

void TitleLabel::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void TitleLabel::setPixmapPosition(int position)
{
    m_pixmapPosition = position;
    update();
}

void TitleLabel::setBackground(const PaletteColor &color, bool paint)
{
    m_background = color;
    m_paintBackground = paint;
    update();
}

void TitleLabel::setLineColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

QSize TitleLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Six pixels are the base width. A 16 pixel icon with spacing 4 makes 26, and a 50 pixel title
    // brings it to 78.
    int w = 6;
    int h = -1;
    if (!m_pixmap.isNull()) {
        w = m_pixmap.width() + m_pixmapSpacing + 6;
        h = m_pixmap.height() < 0 ? -1 : m_pixmap.height();
    }
    if (!m_title.isEmpty()) {
        w += metrics.horizontalAdvance(m_title) + 2;
        h = std::max(h, metrics.height());
    }
    // Counts whether or not the label is concealed, so toggling that state leaves the hint alone
    // and a repaint is enough.
    if (!m_subtitle.isEmpty()) {
        w += metrics.horizontalAdvance(m_subtitle) + 2;
        h = std::max(h, metrics.height());
    }
    return QSize(w, h);
}

void TitleLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width(), h = height();
    const QFontMetrics metrics = fontMetrics();
    if (m_paintBackground)
        paintGradientBackground(m_background, &painter, QRectF(0, 0, w, h), true, 0);
    // QLabel reports a negative indent when none is set; that is taken as 0.
    int x = indent() < 0 ? 0 : indent();
    if (m_pixmapPosition == 1) {
        if (!m_pixmap.isNull()) {
            painter.drawPixmap(x, (h - m_pixmap.height()) / 2, m_pixmap);
            x += m_pixmap.width();
        }
        // Added even without a pixmap, so the title starts at the same offset from the indent.
        x += m_pixmapSpacing;
    }
    if (!m_title.isEmpty()) {
        painter.setPen(m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText));
        // With the mnemonic flag, "&Name" is drawn with an underlined N and no ampersand.
        painter.drawText(QRect(x, 0, w, contentsRect().height()), Qt::AlignVCenter | Qt::TextShowMnemonic, m_title);
        x += metrics.horizontalAdvance(m_title);
    }
    int start;
    if (m_pixmapPosition == 2) {
        // Five pixels stay free at the right edge: in a width of 200, a 16 pixel icon starts at
        // 179.
        painter.drawPixmap(w - m_pixmap.width() - 5, (h - m_pixmap.height()) / 2, m_pixmap);
        start = w - m_pixmap.width() - 10;
    } else {
        start = x + metrics.horizontalAdvance(QStringLiteral(" "));
    }
    if (m_concealed && !m_subtitle.isEmpty()) {
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawText(QRect(start, 0, metrics.horizontalAdvance(m_subtitle) + 2, h), Qt::AlignLeft | Qt::AlignVCenter,
                         m_subtitle);
        start += metrics.horizontalAdvance(m_subtitle) + metrics.horizontalAdvance(QStringLiteral("  "));
    }
    // The rule needs an icon position of 1 and a valid colour; an unset QColor is invalid, so by
    // default there is none.
    if (m_pixmapPosition == 1 && m_lineColor.isValid()) {
        painter.setPen(m_lineColor);
        painter.drawLine(start, h / 2, w - 5, h / 2);
    }
}
