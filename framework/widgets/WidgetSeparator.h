#pragma once

#include <QWidget>

// A light grey line across (horizontal) or down (vertical) the middle of a Base-coloured strip.
class WidgetSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetSeparator(QWidget *parent = nullptr, int orientation = Qt::Horizontal);
    WidgetSeparator(int thickness, QWidget *parent, int orientation = Qt::Horizontal);

    int thickness() const { return m_thickness; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_orientation = Qt::Horizontal;
    int m_thickness = 3;
};
