#pragma once

#include "widgets/ShapeObject.h"

#include <QList>
#include <QPoint>

// The page a diagram is drawn on: a white sheet with a shadow and a dotted grid. It only
// paints; searches and hit tests pass through it.
class ShapePage : public ShapeObject
{
public:
    explicit ShapePage(ShapeCanvas *canvas);
    ShapePage(int x, int y, int width, int height, ShapeCanvas *canvas);

    int shapeType() const override;
    int handleCount() const override;
    ShapeHandle handle(int index) const override;
    void paint(QPainter *painter) override;
};

// Corners, edge middles, and the middle of the top edge as its connection port.
class ShapeRectangle : public ShapeObject
{
public:
    explicit ShapeRectangle(ShapeCanvas *canvas);
    ShapeRectangle(int x, int y, int width, int height, ShapeCanvas *canvas);

    int handleCount() const override;
    ShapeHandle handle(int index) const override;
    void paint(QPainter *painter) override;
};

// The rectangle's handles, without a port.
class ShapeDiamond : public ShapeObject
{
public:
    explicit ShapeDiamond(ShapeCanvas *canvas);
    ShapeDiamond(int x, int y, int width, int height, ShapeCanvas *canvas);

    int handleCount() const override;
    ShapeHandle handle(int index) const override;
    void paint(QPainter *painter) override;
};

// A state of a state diagram, drawn with a dashed grey pen (green while active); it writes
// itself as a "state" element followed by "child" links.
class ShapeOval : public ShapeObject
{
public:
    explicit ShapeOval(ShapeCanvas *canvas);
    ShapeOval(int x, int y, int width, int height, ShapeCanvas *canvas);

    // The start-state flag, written as "start"; an active state's pen is green.
    void setActive(bool active);
    bool isStartState() const { return m_active; }

    int handleCount() const override;
    ShapeHandle handle(int index) const override;
    void paint(QPainter *painter) override;
    void writeXml(QDomDocument &document, QDomNode &parent) override;

private:
    void setUpPen();

    bool m_active = false;
};

// A star of n points; its adjustment handle sits on the first inner vertex and sets the inner
// radius ratio.
class ShapeStar : public ShapeObject
{
public:
    explicit ShapeStar(ShapeCanvas *canvas);
    ShapeStar(int x, int y, int width, int height, int points, ShapeCanvas *canvas);

    int pointCount() const { return m_points; }
    double innerRatio() const { return m_ratio; }
    // The 2n vertices in canvas coordinates, the top point first.
    QList<QPoint> polygon() const;

    int handleCount() const override;
    ShapeHandle handle(int index) const override;
    void moveHandle(int index, const QPoint &point) override;
    void paint(QPainter *painter) override;

private:
    int m_points = 0;
    double m_ratio = 0.0;
};

// A plus sign; its two adjustment handles set the widths of the vertical and horizontal arms.
class ShapeCross : public ShapeObject
{
public:
    explicit ShapeCross(ShapeCanvas *canvas);
    // The box is given in reals and truncated; the arms start at a third of width and height.
    ShapeCross(double x, double y, double width, double height, ShapeCanvas *canvas);

    double armWidth() const { return m_armWidth; }
    double armHeight() const { return m_armHeight; }
    QList<ShapeHandle> crossHandles() const;
    QList<QPoint> polygon() const;

    int handleCount() const override;
    ShapeHandle handle(int index) const override;
    void moveHandle(int index, const QPoint &point) override;
    void paint(QPainter *painter) override;

private:
    double m_armWidth = 0.0;
    double m_armHeight = 0.0;
};

// A straight arrow from the start to the end point, captioned between them.
class ShapeObjectLine : public ShapeObject
{
public:
    explicit ShapeObjectLine(ShapeCanvas *canvas);

    void setStartPoint(const QPoint &point);
    void setEndPoint(const QPoint &point);
    QPoint startPoint() const { return m_start; }
    QPoint endPoint() const { return m_end; }
    // Moves the box and both points by the same whole number.
    void moveToX(double x);
    void moveToY(double y);

    int handleCount() const override;
    ShapeHandle handle(int index) const override;
    void paint(QPainter *painter) override;

private:
    QPoint m_start;
    QPoint m_end;
};

// The three corners of an arrowhead at the end, pointing away from the direction given.
QList<QPoint> arrowHead(const QPoint &from, const QPoint &end);
