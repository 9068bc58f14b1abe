/*
 * Overrides selected drawing, metric and hit-test calls of the style and passes the others to the
 * base style. Most overrides first check the widget's class or the option's type, so ordinary
 * widgets keep the platform look. Header labels, menu items and title bars have their own helpers,
 * reached through drawControl and drawComplexControl. The free functions at the end build pixmaps:
 * the disabled look of icons, an overlay on a base, and two pictures side by side.
 */
#include "widgets/AtriumStyle.h"

#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"
#include "widgets/qt3/Q3ListView.h"
#include "widgets/qt3/Q3PopupMenu.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>
#include <qdrawutil.h>

namespace {

const QChar kExtraMark(0x21E5);

// A line edit opts in through an object name that ends in ":flat"; a null widget gives false,
// since qobject_cast passes null through.
bool isFlatLineEdit(const QWidget *widget)
{
    return qobject_cast<const AtriumLineEdit *>(widget) && widget->objectName().endsWith(QLatin1String(":flat"));
}

// The header of one of our list views stands for the Qt 3 list-view header.
bool isListViewHeader(const QWidget *widget)
{
    // Just the direct parent is tested, so a header nested deeper inside a list view keeps the
    // base style.
    return qobject_cast<const QHeaderView *>(widget) && widget->parentWidget()
        && qobject_cast<const Q3ListView *>(widget->parentWidget());
}

// Keeps only fully opaque pixels; an image without alpha counts as opaque everywhere.
void copyOpaque(QImage &target, const QImage &source, int left, int top)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // Asked of the source, because the converted ARGB32 image has an alpha channel in any case.
    const bool alpha = source.hasAlphaChannel();
    for (int y = 0; y < image.height(); ++y) {
        const int ty = top + y;
        // Positions may lie outside the target, for example with negative margins; such rows and
        // columns are skipped, as setPixel needs valid coordinates.
        if (ty < 0 || ty >= target.height())
            continue;
        for (int x = 0; x < image.width(); ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= target.width())
                continue;
            const QRgb pixel = image.pixel(x, y);
            // A source without alpha gets its alpha bits forced to 255. Otherwise a pixel with
            // alpha 254 is dropped and the target keeps what it had, so nothing is blended.
            if (!alpha)
                target.setPixel(tx, ty, pixel | 0xFF000000u);
            else if (qAlpha(pixel) == 255)
                target.setPixel(tx, ty, pixel);
        }
    }
}

} // namespace

// QProxyStyle takes ownership of the base style; with null it uses the native default style.
AtriumStyle::AtriumStyle(QStyle *base)
    : QProxyStyle(base)
{
}

int AtriumStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // With no shift, the content of a tool button stays in place while it is pressed.
    if ((metric == PM_ButtonShiftHorizontal || metric == PM_ButtonShiftVertical)
        && qobject_cast<const QToolButton *>(widget))
        return 0;
    if (metric == PM_DefaultFrameWidth && isFlatLineEdit(widget))
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void AtriumStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element == PE_FrameLineEdit && qobject_cast<const AtriumLineEdit *>(widget)) {
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
            painter->save();
            painter->setPen(frame->palette.color(QPalette::Dark));
            painter->setBrush(Qt::NoBrush);
            // drawRect with a one-pixel pen covers one pixel more than the given size, so a 100 by
            // 20 frame is drawn as 99 by 19 to stay inside its rectangle.
            painter->drawRect(frame->rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        // Returns even if the option has another type, so the base style never draws its own frame
        // around these line edits.
        return;
    }
    if (element == PE_IndicatorBranch && qobject_cast<const AtriumListView *>(widget)) {
        // Branch arrows only: no tree lines and no plus or minus boxes.
        if (option->state & State_Children) {
            const QPixmap arrow = embeddedPixmap((option->state & State_Open) ? EmbeddedImage::BranchExpanded
                                                                              : EmbeddedImage::BranchCollapsed);
            // Puts the arrow's corner 2 left of and 4 above the middle: a 20 by 18 cell at the
            // origin gives x 8 and y 5.
            painter->drawPixmap(option->rect.left() + option->rect.width() / 2 - 2,
                                option->rect.top() + option->rect.height() / 2 - 4, arrow);
        }
        painter->setPen(option->palette.color(QPalette::Text));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// Each special case draws its element completely and returns; falling through to the base call
// would paint the platform look on top.
void AtriumStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    if (element == CE_HeaderLabel && isListViewHeader(widget)) {
        drawHeaderLabel(option, painter, widget);
        return;
    }
    if (element == CE_HeaderSection && isListViewHeader(widget)) {
        // The fill comes from the widget's palette, while the shading of the one-pixel edge comes
        // from the option's.
        const QBrush fill = widget->palette().brush(QPalette::Button);
        qDrawShadePanel(painter, option->rect, option->palette, option->state & State_Sunken, 1, &fill);
        return;
    }
    if (element == CE_MenuItem && qobject_cast<const Q3PopupMenu *>(widget)) {
        drawMenuItem(option, painter, widget);
        return;
    }
    if (element == CE_ShapedFrame) {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (frame && frame->frameShape == QFrame::Box && !(frame->state & (State_Sunken | State_On))) {
            painter->save();
            painter->setPen(frame->palette.color(QPalette::Mid));
            painter->setBrush(Qt::NoBrush);
            // Draws one outline per unit of line width, each one pixel further in: width 2 on a 50
            // by 30 frame gives outlines of 50 by 30 and 48 by 28 pixels. Width 0 draws nothing
            // and still skips the base style.
            for (int ring = 0; ring < frame->lineWidth; ++ring)
                painter->drawRect(frame->rect.adjusted(ring, ring, -1 - ring, -1 - ring));
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Draws the icon first and cuts its space off the rectangle, then draws the text into what is
// left.
void AtriumStyle::drawHeaderLabel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    if (!header)
        return;
    QRect rect = header->rect;
    if (!header->icon.isNull()) {
        const int size = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
        const QPixmap pixmap = header->icon.pixmap(QSize(size, size), (header->state & State_Enabled) ? QIcon::Normal
                                                                                                     : QIcon::Disabled);
        QRect place = alignedRect(header->direction, header->iconAlignment, pixmap.size() / pixmap.devicePixelRatio(),
                                  rect);
        // Clipped to the section so that the icon's position and the width taken off the text
        // never go beyond it.
        place = place.intersected(rect);
        painter->drawPixmap(place.topLeft(), pixmap);
        // The icon takes its width plus 2 pixels from the side where reading starts: 16 pixels
        // wide at the left edge 0, it moves the text to 18.
        if (header->direction == Qt::LeftToRight)
            rect.setLeft(rect.left() + place.width() + 2);
        else
            rect.setRight(rect.right() - place.width() - 2);
    }
    // In a narrow section the icon can use up all the space; the return comes before any save(),
    // so the painter stays balanced.
    if (!rect.isValid())
        return;
    QFont font = painter->font();
    // The save here and the restore at the end depend on the same flag and must change together.
    if (header->state & State_On) {
        font.setWeight(QFont::Bold);
        painter->save();
        painter->setFont(font);
    }
    // A marker replaces the item's whole alignment, not just the horizontal part, and is cut from
    // the text: "=Size" draws "Size" centred both ways. One character is examined, so "<=x" draws
    // "=x" to the left.
    QString text = header->text;
    int alignment = int(header->textAlignment);
    // The first character of a header text may ask for an alignment of its own.
    if (text.startsWith(u'<')) {
        alignment = Qt::AlignLeft;
        text.remove(0, 1);
    } else if (text.startsWith(u'>')) {
        alignment = Qt::AlignRight;
        text.remove(0, 1);
    } else if (text.startsWith(u'=')) {
        alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        text.remove(0, 1);
    }
    proxy()->drawItemText(painter, rect, alignment, header->palette, header->state & State_Enabled, text,
                          QPalette::ButtonText);
    if (header->state & State_On)
        painter->restore();
}

// Splits the special part off the item text, lets the base style draw the row with the rest, then
// paints a switch picture or a badge over the right end. The order matters, because the base style
// paints the row's background.
void AtriumStyle::drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item) {
        QProxyStyle::drawControl(CE_MenuItem, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem plain = *item;
    QString extra;
    // The menu text keeps its shortcut after a tab; the right-hand extra sits between the two.
    QString label = item->text;
    QString shortcut;
    // The text "Grid", U+21E5, "+++", tab, "Ctrl+G" splits into label "Grid", extra "+++" and a
    // shortcut that keeps its tab, so joining label and shortcut gives an ordinary menu text
    // again.
    if (const qsizetype tab = label.indexOf(u'\t'); tab >= 0) {
        shortcut = label.mid(tab);
        label.truncate(tab);
    }
    // The shortcut is already cut off here, so a mark after the tab is not treated as an extra.
    if (const qsizetype mark = label.indexOf(kExtraMark); mark >= 0) {
        extra = label.mid(mark + 1);
        label.truncate(mark);
    }
    plain.text = label + shortcut;
    QProxyStyle::drawControl(CE_MenuItem, &plain, painter, widget);
    if (extra.isEmpty())
        return;
    const QRect rect = item->rect;
    if (extra == QLatin1String("+++") || extra == QLatin1String("---")) {
        const QPixmap image =
            embeddedPixmap(extra == QLatin1String("+++") ? EmbeddedImage::SwitchOn : EmbeddedImage::SwitchOff);
        // With the row's right edge at 199 and a picture 24 wide, x is 199 - 24 - 9 = 166;
        // vertically the picture is centred.
        painter->drawPixmap(rect.right() - image.width() - 9, rect.top() + (rect.height() - image.height()) / 2, image);
        return;
    }
    QFont small = painter->font();
    // The result is cut to a whole point size: 12 becomes 10.
    small.setPointSize(int(small.pointSize() * 0.9));
    const bool enabled = item->state & State_Enabled;
    // The badge is right-aligned in a rectangle that ends 10 pixels before the row does, and its
    // colour depends on whether the item is enabled.
    paintBadge(PaletteColor(enabled ? 0xF21 : 0xF1F), painter, extra, small,
               QRect(rect.topLeft(), QPoint(rect.right() - 10, rect.bottom())), Qt::AlignRight | Qt::AlignVCenter, 5,
               0, 7, -1.0, 0);
}

void AtriumStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                     const QWidget *widget) const
{
    // The cast is tested here because drawTitleBar uses its result without a null check.
    if (control == CC_TitleBar && qstyleoption_cast<const QStyleOptionTitleBar *>(option)) {
        drawTitleBar(option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void AtriumStyle::drawTitleBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *title = qstyleoption_cast<const QStyleOptionTitleBar *>(option);
    const QRect rect = title->rect;
    const QColor highlight = title->palette.color(QPalette::Highlight);
    const QColor base = title->palette.color(QPalette::Base);
    // Equal colours need no gradient; otherwise the bar runs from the highlight colour on the left
    // to the base colour on the right.
    if (highlight == base) {
        painter->fillRect(rect, highlight);
    } else {
        QLinearGradient gradient(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
        gradient.setColorAt(0, highlight);
        gradient.setColorAt(1, base);
        painter->fillRect(rect, gradient);
    }
    // Calling QCommonStyle directly bypasses the platform style's geometry. hitTestComplexControl
    // gets the close button the same way, so the drawn and the clickable area agree; change both
    // together.
    QRect label = QCommonStyle::subControlRect(CC_TitleBar, title, SC_TitleBarLabel, widget);
    // Moves the whole label to x 8 and keeps its width.
    label.moveLeft(8);
    painter->save();
    painter->setPen(title->palette.color(QPalette::HighlightedText));
    painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title->text);
    painter->restore();
    const QRect close = QCommonStyle::subControlRect(CC_TitleBar, title, SC_TitleBarCloseButton, widget);
    // The button panel appears only while the close button is the active part and the mouse is
    // over it; the icon below is drawn regardless.
    if ((title->activeSubControls & SC_TitleBarCloseButton) && (title->state & State_MouseOver)) {
        // The option is const, so a copy carries the changed rectangle and state.
        QStyleOption button = *title;
        button.rect = close;
        button.state = (title->state & State_Sunken) ? (title->state | State_Sunken) : (title->state | State_Raised);
        QCommonStyle::drawPrimitive(PE_PanelButtonTool, &button, painter, widget);
    }
    const QPixmap icon = proxy()->standardIcon(SP_TitleBarCloseButton, title, widget).pixmap(QSize(10, 10));
    // The added 1 makes up for center() rounding down: a 16-pixel button at x 100 has its centre
    // at 107, and 107 - 5 + 1 = 103 leaves 3 pixels free on both sides of a 10-pixel icon.
    painter->drawPixmap(close.center().x() - icon.width() / 2 + 1, close.center().y() - icon.height() / 2 + 1, icon);
}

QStyle::SubControl AtriumStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                      const QPoint &point, const QWidget *widget) const
{
    // A title bar answers with two parts: any point outside the close button counts as the label.
    if (control == CC_TitleBar && qstyleoption_cast<const QStyleOptionTitleBar *>(option))
        return QCommonStyle::subControlRect(CC_TitleBar, option, SC_TitleBarCloseButton, widget).contains(point)
                   ? SC_TitleBarCloseButton
                   : SC_TitleBarLabel;
    return QProxyStyle::hitTestComplexControl(control, option, point, widget);
}

QPixmap AtriumStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const
{
    // Mode 0 leaves disabled icons to the base style; the other icon modes go there whatever the
    // setting.
    if (mode != QIcon::Disabled || disabledIconMode() == 0)
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    return QPixmap::fromImage(
        disabledIconImage(pixmap.toImage(), disabledIconMode(), disabledIconTint(), disabledIconFade()));
}

QImage disabledIconImage(const QImage &source, int mode, QRgb tint, double opacity)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // Any other mode returns the picture unchanged apart from its format.
    if (mode != 1 && mode != 2)
        return image;
    for (int y = 0; y < image.height(); ++y) {
        // The cast relies on the 32-bit format set above; scanLine also detaches the image, so the
        // caller's source is not modified.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (mode == 1) {
                // The weights add up to 32, hence the shift by 5; pure red gives 2805 >> 5 = 87.
                // The floor of 30 keeps black pixels faintly visible instead of fully transparent.
                const int grey = std::max(30, (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) >> 5);
                const int alpha = int(grey / 255.0 * qAlpha(pixel));
                // The colour comes from the tint alone and its alpha is ignored; the brightness
                // survives as transparency, so an opaque white pixel stays opaque.
                line[x] = qRgba(qRed(tint), qGreen(tint), qBlue(tint), alpha);
            } else {
                // Alpha 200 at opacity 0.5 becomes 100. The opacity must lie between 0 and 1, as
                // qRgba keeps just the low eight bits.
                line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), int(qAlpha(pixel) * opacity));
            }
        }
    }
    return image;
}

QPixmap overlayPixmap(const QPixmap &overlay, const QPixmap &base, int alignment)
{
    const int width = std::max(overlay.width(), base.width());
    const int height = std::max(overlay.height(), base.height());
    QImage result(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and copyOpaque leaves gaps, so the clearing is needed.
    result.fill(Qt::transparent);
    copyOpaque(result, base.toImage(), 0, 0);
    // Centred unless a flag says otherwise, with left before right and top before bottom: an 8 by
    // 8 overlay on a 16 by 16 base sits at 4, 4, or at 8, 8 for bottom right. The base stays at
    // the top left.
    int x = (width - overlay.width()) / 2;
    if (alignment & Qt::AlignLeft)
        x = 0;
    else if (alignment & Qt::AlignRight)
        x = width - overlay.width();
    int y = (height - overlay.height()) / 2;
    if (alignment & Qt::AlignTop)
        y = 0;
    else if (alignment & Qt::AlignBottom)
        y = height - overlay.height();
    copyOpaque(result, overlay.toImage(), x, y);
    return QPixmap::fromImage(result);
}

QPixmap composeSideBySide(const QPixmap &left, const QPixmap &right, int leftMargin, int gap, int rightMargin)
{
    const int width = left.width() + right.width() + leftMargin + gap + rightMargin;
    const int height = std::max(left.height(), right.height());
    // Negative margins or a negative gap can push the sum below zero, which is not a valid image
    // size.
    QImage result(std::max(width, 0), height, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    copyOpaque(result, left.toImage(), leftMargin, height - left.height());
    // Drawn last, so with a negative gap the right picture covers the left one. Two 16-pixel
    // pictures with margins 2 and 1 and gap 3 make a width of 38, the right one starting at 21.
    copyOpaque(result, right.toImage(), left.width() + leftMargin + gap, 0);
    return QPixmap::fromImage(result);
}

QPixmap composeSideBySideOrCopy(const QPixmap &left, const QPixmap &right, int leftMargin, int gap, int rightMargin)
{
    // Without a left picture the margins and the gap are ignored too.
    if (left.isNull())
        return right.copy();
    return composeSideBySide(left, right, leftMargin, gap, rightMargin);
}
