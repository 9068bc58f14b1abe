#pragma once

#include <QProxyStyle>

// The IDE's widget style over the platform style. It changes only a few elements: frameless
// ":flat" line edits, header labels whose first character picks the alignment, menu items with
// a right-hand badge or switch after U+21E5, plain boxes, branch arrows without tree lines,
// the title bar of floating windows, unshifted tool buttons and the disabled form of icons.
class AtriumStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit AtriumStyle(QStyle *base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option, const QPoint &point,
                                     const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const override;

private:
    void drawHeaderLabel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawTitleBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
};

// The disabled form of a picture for the process-wide disabled-icon mode: 1 tints every pixel
// with the tint colour, keeping darker pixels more transparent; 2 fades it; 0 returns it as is.
QImage disabledIconImage(const QImage &image, int mode, QRgb tint, double opacity);

// The overlay placed on the base by the alignment; only fully opaque pixels of either count.
QPixmap overlayPixmap(const QPixmap &overlay, const QPixmap &base, int alignment);
// Two pictures side by side: the left one bottom-aligned, the right one top-aligned.
QPixmap composeSideBySide(const QPixmap &left, const QPixmap &right, int leftMargin, int gap, int rightMargin);
// As composeSideBySide, or a copy of the right picture when there is no left one.
QPixmap composeSideBySideOrCopy(const QPixmap &left, const QPixmap &right, int leftMargin, int gap,
                                int rightMargin);
