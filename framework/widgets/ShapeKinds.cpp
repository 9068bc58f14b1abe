/*
 * Implements the concrete diagram shapes: their outlines, their drag handles and their painting.
 * The box-like shapes share boxHandle() for handle positions, and the polygon shapes share
 * paintPolygon() for shadow and body. Star and cross add handles that change their proportions,
 * and their moveHandle() reverses the geometry used to build the outline. The line keeps its own
 * two end points, which it must move along with its position.
 */
#include "widgets/ShapeKinds.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFullTurn = 6.283185307;
constexpr double kHalfTurn = 3.14159265358979;

// The box handles of rectangles and diamonds; the top middle is a port on rectangles only.
ShapeHandle boxHandle(const ShapeObject &shape, int index, int topMiddleKind)
{
    // Indexes 0 to 3 are the corners and 4 to 7 the side middles, clockwise from the top. For a
    // box at (10, 20) of 100 by 50, index 5 is (110, 45).
    const int x = shape.x(), y = shape.y(), w = shape.width(), h = shape.height();
    switch (index) {
    case 0: return {x, y, HandleTopLeft};
    case 1: return {x, y + h, HandleBottomLeft};
    case 2: return {x + w, y, HandleTopRight};
    case 3: return {x + w, y + h, HandleBottomRight};
    case 4: return {x + w / 2, y, topMiddleKind};
    case 5: return {x + w, y + h / 2, HandleRight};
    case 6: return {x + w / 2, y + h, HandleBottom};
    case 7: return {x, y + h / 2, HandleLeft};
    default: return {0, 0, HandleNone};
    }
}

// Shadow first, five pixels right and down, then the body; both with the winding rule.
void paintPolygon(const ShapeObject &shape, QPainter *painter, QList<QPoint> points)
{
    painter->save();
    // The points come in relative to the shape's corner and are moved to the canvas here. The list
    // is passed by value, so the caller's points stay as they were.
    translatePoints(points, shape.position());
    // An invalid shadow colour means no shadow.
    if (shape.shadowColor().isValid()) {
        QList<QPoint> shadow = points;
        translatePoints(shadow, QPoint(5, 5));
        painter->save();
        painter->setBrush(QBrush(shape.shadowColor(), Qt::SolidPattern));
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(QPolygon(shadow), Qt::WindingFill);
        painter->restore();
    }
    painter->setPen(shape.pen());
    painter->setBrush(shape.brush());
    painter->drawPolygon(QPolygon(points), Qt::WindingFill);
    painter->restore();
}

} // namespace

// Gives the tip and two barbs about 10 pixels long, each 0.4 radians off the direction back to the
// start. From (0, 0) to (100, 0) the result is (100, 0), (91, 3), (91, -3), as int() cuts towards
// zero. When both points coincide, atan2 gives 0 and the head points right.
QList<QPoint> arrowHead(const QPoint &from, const QPoint &end)
{
    const double a = std::atan2(double(end.y() - from.y()), double(end.x() - from.x())) + kHalfTurn;
    return {end, end + QPoint(int(10 * std::cos(a - 0.4)), int(10 * std::sin(a - 0.4))),
            end + QPoint(int(10 * std::cos(a + 0.4)), int(10 * std::sin(a + 0.4)))};
}

ShapePage::ShapePage(ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
}

ShapePage::ShapePage(int x, int y, int width, int height, ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
    setX(x);
    setY(y);
    setSize(width, height);
}

int ShapePage::shapeType() const
{
    return 1026;
}

// Without handles a page offers nothing to drag for resizing.
int ShapePage::handleCount() const
{
    return 0;
}

ShapeHandle ShapePage::handle(int) const
{
    return {0, 0, HandleNone};
}

void ShapePage::paint(QPainter *painter)
{
    const int px = x(), py = y(), w = width(), h = height();
    painter->save();
    // The grey shadow goes first, so the white sheet covers all but a strip at the right and
    // bottom.
    painter->fillRect(QRect(px + 4, py + 3, w, h), Qt::lightGray);
    painter->fillRect(QRect(px, py, w, h), Qt::white);
    // A page narrower than 40 has no grid step and draws no grid.
    const int step = w / 40;
    // A page 850 wide and 1100 high has step 21: 40 vertical lines, the last at 819, and 52
    // horizontal ones. The test also keeps h / step from dividing by zero.
    if (step > 0) {
        painter->setPen(QPen(Qt::lightGray, 0, Qt::DotLine));
        for (int k = 0; k < 40; ++k)
            painter->drawLine(px + k * step, py, px + k * step, py + h - 1);
        for (int i = 0; i < h / step; ++i)
            painter->drawLine(px, py + i * step, px + w - 1, py + i * step);
    }
    painter->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    // The outline of drawRect() reaches one pixel past the given size, so the size is reduced by
    // one to stay on the sheet.
    painter->drawRect(QRect(px, py, w - 1, h - 1));
    painter->restore();
}

ShapeRectangle::ShapeRectangle(ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
}

ShapeRectangle::ShapeRectangle(int x, int y, int width, int height, ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
    setX(x);
    setY(y);
    setSize(width, height);
}

int ShapeRectangle::handleCount() const
{
    return 8;
}

ShapeHandle ShapeRectangle::handle(int index) const
{
    return boxHandle(*this, index, HandlePort);
}

void ShapeRectangle::paint(QPainter *painter)
{
    const int w = width(), h = height();
    // The far corners lie at w - 1 and h - 1, so a thin outline stays within the width and height.
    paintPolygon(*this, painter, {QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1)});
}

ShapeDiamond::ShapeDiamond(ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
}

ShapeDiamond::ShapeDiamond(int x, int y, int width, int height, ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
    setX(x);
    setY(y);
    setSize(width, height);
}

int ShapeDiamond::handleCount() const
{
    return 8;
}

ShapeHandle ShapeDiamond::handle(int index) const
{
    return boxHandle(*this, index, HandleTop);
}

// The four corners of the diamond are the same points as its handles 4 to 7.
void ShapeDiamond::paint(QPainter *painter)
{
    const int w = width(), h = height();
    paintPolygon(*this, painter, {QPoint(w / 2, 0), QPoint(w, h / 2), QPoint(w / 2, h), QPoint(0, h / 2)});
}

ShapeOval::ShapeOval(ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
    setUpPen();
}

ShapeOval::ShapeOval(int x, int y, int width, int height, ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
    setX(x);
    setY(y);
    setSize(width, height);
    setUpPen();
}

// Both constructors call this, so an oval starts inactive with the matching grey pen.
void ShapeOval::setUpPen()
{
    setPenStyle(Qt::DashLine);
    setPenColor(Qt::gray);
    setPenWidth(3);
    m_active = false;
}

// The flag also decides the start attribute in writeXml(); changing the pen colour directly would
// leave it untouched.
void ShapeOval::setActive(bool active)
{
    m_active = active;
    setPenColor(active ? QColor(QStringLiteral("#00c000")) : QColor(Qt::gray));
}

int ShapeOval::handleCount() const
{
    return 4;
}

ShapeHandle ShapeOval::handle(int index) const
{
    // The bound of 4 admits only the corners, because boxHandle() would also answer for the side
    // middles.
    return index >= 0 && index < 4 ? boxHandle(*this, index, HandleNone) : ShapeHandle{0, 0, HandleNone};
}

void ShapeOval::paint(QPainter *painter)
{
    painter->save();
    if (shadowColor().isValid()) {
        painter->save();
        painter->setBrush(QBrush(shadowColor(), Qt::SolidPattern));
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(QRect(x() + 5, y() + 5, width(), height()));
        painter->restore();
    }
    painter->setPen(pen());
    painter->setBrush(brush());
    painter->drawEllipse(QRect(x(), y(), width(), height()));
    painter->restore();
}

// Appends to the given parent, not to the new state element. An oval with two children adds three
// siblings: one state and two child links, each naming both ids. The children's own data is not
// written here.
void ShapeOval::writeXml(QDomDocument &document, QDomNode &parent)
{
    QDomElement state = document.createElement(QStringLiteral("state"));
    parent.appendChild(state);
    state.setAttribute(QStringLiteral("id"), id().toString());
    state.setAttribute(QStringLiteral("x"), x());
    state.setAttribute(QStringLiteral("y"), y());
    state.setAttribute(QStringLiteral("width"), width());
    state.setAttribute(QStringLiteral("height"), height());
    state.setAttribute(QStringLiteral("start"), m_active ? QStringLiteral("1") : QStringLiteral("0"));
    // The links follow the state as its siblings.
    for (const ShapeObject *child : children()) {
        QDomElement link = document.createElement(QStringLiteral("child"));
        parent.appendChild(link);
        link.setAttribute(QStringLiteral("source"), id().toString());
        link.setAttribute(QStringLiteral("target"), child->id().toString());
    }
}

ShapeStar::ShapeStar(ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
}

ShapeStar::ShapeStar(int x, int y, int width, int height, int points, ShapeCanvas *canvas)
    : ShapeObject(canvas)
    , m_points(points)
    , m_ratio(0.3)
{
    setX(x);
    setY(y);
    setSize(width, height);
}

// Outer tips and inner corners alternate, clockwise from the top, in canvas coordinates. Five
// points, size 100 by 100, position (0, 0) and ratio 0.3 give ten corners: the first is (50, 0),
// the second (58, 38). Without points the list is empty.
QList<QPoint> ShapeStar::polygon() const
{
    QList<QPoint> points;
    if (m_points <= 0)
        return points;
    const int w = width(), h = height();
    const double step = kFullTurn / (2 * m_points);
    for (int k = 0; k < 2 * m_points; ++k) {
        const double theta = k * step;
        const double r = k % 2 == 0 ? 1.0 : m_ratio;
        points << QPoint(int(0.5 * w * r * std::sin(theta)), int(-0.5 * h * r * std::cos(theta))) +
                      QPoint(w / 2, h / 2);
    }
    translatePoints(points, position());
    return points;
}

// The ninth handle sits on an inner corner, so it exists only when the star has points.
int ShapeStar::handleCount() const
{
    return m_points > 0 ? 9 : 8;
}

ShapeHandle ShapeStar::handle(int index) const
{
    if (index == 8 && m_points > 0) {
        // A star with at least one point has at least two corners, so index 1 is valid.
        const QPoint inner = polygon().at(1);
        return {inner.x(), inner.y(), HandleAdjust};
    }
    return boxHandle(*this, index, HandleTop);
}

// Solves the x formula of polygon() for the ratio; the y of the point is ignored. With five
// points, width 100 and x 0, dragging to 60 gives an offset of 10 and a ratio of about 0.34. A
// drag left of the centre gives 0, and zero width is refused because it is a divisor.
void ShapeStar::moveHandle(int index, const QPoint &point)
{
    const int w = width();
    if (index != 8 || m_points <= 0 || w == 0)
        return;
    const double g = point.x() - x() - w / 2;
    m_ratio = std::max(0.0, 2 * g / std::sin(kFullTurn / (2 * m_points))) / w;
}

void ShapeStar::paint(QPainter *painter)
{
    QList<QPoint> points = polygon();
    // paintPolygon() adds the position itself, so it is taken off first; otherwise the star would
    // be shifted twice.
    translatePoints(points, -position());
    paintPolygon(*this, painter, points);
}

ShapeCross::ShapeCross(ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
}

ShapeCross::ShapeCross(double x, double y, double width, double height, ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
    setX(int(x));
    setY(int(y));
    setSize(int(width), int(height));
    // Each arm starts at a third of the size, in whole pixels: a width of 100 gives 33.
    m_armWidth = double(int(width) / 3);
    m_armHeight = double(int(height) / 3);
}

// Lists the twelve corners clockwise from the upper corner of the left arm, relative to the shape
// and not to the canvas, unlike the star's. For width 100 and arm width 33, hx is 33.5, so the
// upright arm runs from 33 to 65.
QList<QPoint> ShapeCross::polygon() const
{
    const double w = width(), h = height();
    const double hx = (w - m_armWidth) * 0.5;
    const double hy = (h - m_armHeight) * 0.5;
    const auto at = [](double px, double py) { return QPoint(int(px), int(py)); };
    return {at(0, hy),          at(hx, hy),          at(hx, 0),           at(w - 1 - hx, 0),
            at(w - 1 - hx, hy), at(w - 1, hy),       at(w - 1, h - 1 - hy), at(w - 1 - hx, h - 1 - hy),
            at(w - 1 - hx, h - 1), at(hx, h - 1),    at(hx, h - 1 - hy),  at(0, h - 1 - hy)};
}

QList<ShapeHandle> ShapeCross::crossHandles() const
{
    QList<ShapeHandle> handles;
    for (int index = 0; index < 8; ++index)
        handles << boxHandle(*this, index, HandleTop);
    // Handle 8 marks the left edge of the upright arm, on the top side; handle 9 marks the upper
    // edge of the level arm, on the left side. moveHandle() depends on these two indexes.
    handles << ShapeHandle{int(x() + (width() - m_armWidth) * 0.5), y(), HandleAdjust}
            << ShapeHandle{x(), int(y() + (height() - m_armHeight) * 0.5), HandleAdjust};
    return handles;
}

int ShapeCross::handleCount() const
{
    return 10;
}

ShapeHandle ShapeCross::handle(int index) const
{
    // The range test comes first because at() must not be given an index outside the list.
    return index >= 0 && index < 10 ? crossHandles().at(index) : ShapeHandle{0, 0, HandleNone};
}

// Handle 8 follows only x and handle 9 only y. The arm shrinks from both sides, hence the factor
// 2: with x 0 and width 100, a drag to 20 gives an arm of 60. A drag to 80 is held at the middle,
// 50, and gives 0, so the arm never turns negative.
void ShapeCross::moveHandle(int index, const QPoint &point)
{
    const int w = width(), h = height();
    if (index == 8) {
        const int px = std::min(x() + w / 2, std::max(x(), point.x()));
        m_armWidth = w - 2 * (px - x());
    } else if (index == 9) {
        const int py = std::min(y() + h / 2, std::max(y(), point.y()));
        m_armHeight = h - 2 * (py - y());
    }
}

void ShapeCross::paint(QPainter *painter)
{
    paintPolygon(*this, painter, polygon());
}

ShapeObjectLine::ShapeObjectLine(ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
}

// The end points are canvas coordinates: paint() draws them without adding the shape's position.
void ShapeObjectLine::setStartPoint(const QPoint &point)
{
    m_start = point;
    changed();
}

void ShapeObjectLine::setEndPoint(const QPoint &point)
{
    m_end = point;
    changed();
}

void ShapeObjectLine::moveToX(double to)
{
    // The distance must be taken before setX(), while x() is still the old position. Moving from
    // 10 to 25 shifts both ends by 15, so the line keeps its length and direction.
    const int delta = int(to) - x();
    setX(int(to));
    m_start.rx() += delta;
    m_end.rx() += delta;
}

void ShapeObjectLine::moveToY(double to)
{
    // As with x, the old position is needed before it is overwritten.
    const int delta = int(to) - y();
    setY(int(to));
    m_start.ry() += delta;
    m_end.ry() += delta;
}

int ShapeObjectLine::handleCount() const
{
    return 0;
}

ShapeHandle ShapeObjectLine::handle(int) const
{
    return {0, 0, HandleNone};
}

void ShapeObjectLine::paint(QPainter *painter)
{
    painter->save();
    painter->setPen(pen());
    painter->setBrush(brush());
    painter->drawLine(m_start, m_end);
    const QList<QPoint> head = arrowHead(m_start, m_end);
    // The box around both ends is enlarged by 100, so text fits beside a short or level line. The
    // far corner adds 99 because QRect counts it as inside: from (0, 0) to (200, 0) the text is
    // centred on (100, 0).
    if (!text().isEmpty())
        painter->drawText(QRect(QPoint(m_start.x() - 100, m_start.y() - 100), QPoint(m_end.x() + 99, m_end.y() + 99)),
                          Qt::AlignCenter, text());
    // The head is filled black whatever the shape's brush, while its outline keeps the line's pen.
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter->drawPolygon(QPolygon(head), Qt::OddEvenFill);
    painter->restore();
}
