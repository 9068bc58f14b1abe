#pragma once

#include "widgets/qt3/Q3Frame.h"

#include <QColor>

class QSizeGrip;

// The framed container of the composite widgets: a thin one-colour outline instead of the
// style's bevel, and an optional size grip in the bottom-right corner.
class AtriumFrame : public Q3Frame
{
    Q_OBJECT

public:
    explicit AtriumFrame(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    void setFrameColor(const QColor &color);
    QColor frameColor() const { return m_frameColor; }
    void addSizeGrip();
    QWidget *sizeGrip() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void drawFrame(QPainter *painter) override;

private:
    QColor m_frameColor;
    QSizeGrip *m_sizeGrip = nullptr;
};
