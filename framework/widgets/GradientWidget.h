#pragma once

#include "widgets/PaletteColor.h"

#include <QWidget>

class QPainter;

// A widget whose whole surface shows the gradient of its colour.
class GradientWidget : public QWidget
{
public:
    explicit GradientWidget(QWidget *parent = nullptr);

    void setColor(const PaletteColor &color)
    {
        m_color = color;
        update();
    }
    const PaletteColor &color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PaletteColor m_color;
};

// The colour's vertical gradient clipped to the rectangle.
void paintGradientRect(const PaletteColor &color, QPainter *painter, const QRect &rect);
// The gradient, an outline in the frame colour and the text centred, each when its colour is valid.
void paintGradientLabel(QPainter *painter, const QRect &rect, const PaletteColor &color, const QColor &frameColor,
                        const QColor &textColor, const QString &text);
