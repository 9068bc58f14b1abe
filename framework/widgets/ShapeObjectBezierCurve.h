#pragma once

#include "widgets/ShapeObject.h"

#include <QPointer>

#include <array>
#include <utility>

// A curved connector: a cubic Bezier curve with an arrowhead at its end and a caption at a
// chosen fiftieth of the curve. Either end can be attached to a handle of another shape; an
// attached end follows that handle, and the control point next to it keeps its offset.
class ShapeObjectBezierCurve : public ShapeObject
{
public:
    explicit ShapeObjectBezierCurve(ShapeCanvas *canvas);

    // The effective points: an attached end sits on its shape's handle.
    QPoint startPoint() const;
    QPoint endPoint() const;
    QPoint startControlPoint() const;
    QPoint endControlPoint() const;
    QPoint storedStartPoint() const { return m_start; }
    QPoint storedEndPoint() const { return m_end; }
    std::pair<ShapeObject *, int> startConnection() const;
    std::pair<ShapeObject *, int> endConnection() const;
    // Attach an end without repainting.
    void setStartConnection(ShapeObject *shape, int handleIndex);
    void setEndConnection(ShapeObject *shape, int handleIndex);
    // Each detaches the point it sets.
    void setStartPoint(const QPoint &point);
    void setEndPoint(const QPoint &point);
    void setStartControlPoint(const QPoint &point);
    void setEndControlPoint(const QPoint &point);
    // Kept within 1 to 50.
    void setCaptionPosition(int position);
    int captionPosition() const { return m_captionPosition; }
    // The curve point at t, every intermediate point truncated to whole pixels.
    QPoint curvePoint(double t) const;
    // Where the caption sits: the curve point of the caption position's fiftieth.
    QPoint captionAnchor() const;

    int handleCount() const override;
    ShapeHandle handle(int index) const override;
    bool contains(const QPoint &point) const override;
    void paintHandles(QPainter *painter, int kindMask) const override;
    void moveHandle(int index, const QPoint &point) override;
    void connectHandle(int index, ShapeObject *shape, int handleIndex) override;
    void paint(QPainter *painter) override;
    void writeXml(QDomDocument &document, QDomNode &parent) override;
    void stepLeft() override;
    void stepRight() override;
    void shapeRemoved(ShapeObject *shape) override;

private:
    struct Connection {
        QPointer<ShapeObject> shape;
        int handleIndex = -1;
    };

    QPoint attachedPoint(int index, const QPoint &stored) const;

    QPoint m_start;
    QPoint m_end;
    QPoint m_startOffset;
    QPoint m_endOffset;
    std::array<Connection, 4> m_connections;
    int m_captionPosition = 25;
};
