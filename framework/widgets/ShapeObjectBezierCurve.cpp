/*
 * Draws a captioned, curved connector with an arrowhead, whose ends may be attached to handles of
 * other shapes. Handles 0 and 3 are the ends, 1 and 2 their control points, each held as an offset
 * from its end. An attached end is looked up in the other shape whenever it is needed, so drawing,
 * hit tests and XML output follow that shape without being told that it moved. The point setters
 * go through moveHandle, which detaches and repaints, and curvePoint supplies positions for the
 * line, the caption and the hit test.
 */
#include "widgets/ShapeObjectBezierCurve.h"

#include "widgets/ShapeKinds.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>

#include <algorithm>

namespace {

// The cast drops the fraction: from 0 to 10 at t 0.25 gives 2. At t 0 and t 1 the result is
// exactly a and b, so the curve meets its end points.
int lerp(int a, int b, double t)
{
    return int((1.0 - t) * a + t * b);
}

QPoint lerp(const QPoint &a, const QPoint &b, double t)
{
    return QPoint(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t));
}

} // namespace

ShapeObjectBezierCurve::ShapeObjectBezierCurve(ShapeCanvas *canvas)
    : ShapeObject(canvas)
{
}

// The stored point is not updated while the end is attached; once the link is cleared, the end is
// back at the stored point.
QPoint ShapeObjectBezierCurve::attachedPoint(int index, const QPoint &stored) const
{
    const Connection &connection = m_connections[size_t(index)];
    // An end attached to the connector itself would follow its own handle: the stored point holds.
    if (connection.shape && connection.shape.data() != this)
        return connection.shape->handle(connection.handleIndex).position();
    return stored;
}

QPoint ShapeObjectBezierCurve::startPoint() const
{
    return attachedPoint(0, m_start);
}

QPoint ShapeObjectBezierCurve::endPoint() const
{
    return attachedPoint(3, m_end);
}

QPoint ShapeObjectBezierCurve::startControlPoint() const
{
    return startPoint() + m_startOffset;
}

QPoint ShapeObjectBezierCurve::endControlPoint() const
{
    return endPoint() + m_endOffset;
}

std::pair<ShapeObject *, int> ShapeObjectBezierCurve::startConnection() const
{
    return {m_connections[0].shape.data(), m_connections[0].handleIndex};
}

std::pair<ShapeObject *, int> ShapeObjectBezierCurve::endConnection() const
{
    return {m_connections[3].shape.data(), m_connections[3].handleIndex};
}

void ShapeObjectBezierCurve::setStartConnection(ShapeObject *shape, int handleIndex)
{
    // Unlike connectHandle, this does not request a repaint.
    m_connections[0] = {shape, handleIndex};
}

void ShapeObjectBezierCurve::setEndConnection(ShapeObject *shape, int handleIndex)
{
    m_connections[3] = {shape, handleIndex};
}

void ShapeObjectBezierCurve::setStartPoint(const QPoint &point)
{
    moveHandle(0, point);
}

void ShapeObjectBezierCurve::setEndPoint(const QPoint &point)
{
    moveHandle(3, point);
}

void ShapeObjectBezierCurve::setStartControlPoint(const QPoint &point)
{
    moveHandle(1, point);
}

void ShapeObjectBezierCurve::setEndControlPoint(const QPoint &point)
{
    moveHandle(2, point);
}

void ShapeObjectBezierCurve::setCaptionPosition(int position)
{
    // Steps 1 to 50 match the loop in paint, so exactly one segment end carries the caption.
    // stepLeft at 1 asks for 0, gets 1 again and returns without a repaint.
    const int clamped = std::clamp(position, 1, 50);
    if (clamped == m_captionPosition)
        return;
    m_captionPosition = clamped;
    changed();
}

void ShapeObjectBezierCurve::stepLeft()
{
    setCaptionPosition(m_captionPosition - 1);
}

void ShapeObjectBezierCurve::stepRight()
{
    setCaptionPosition(m_captionPosition + 1);
}

int ShapeObjectBezierCurve::handleCount() const
{
    return 4;
}

ShapeHandle ShapeObjectBezierCurve::handle(int index) const
{
    switch (index) {
    case 0: return {startPoint().x(), startPoint().y(), HandleCurveEnd};
    case 1: return {startControlPoint().x(), startControlPoint().y(), HandleCurveControl};
    case 2: return {endControlPoint().x(), endControlPoint().y(), HandleCurveControl};
    case 3: return {endPoint().x(), endPoint().y(), HandleCurveEnd};
    default: return {0, 0, HandleNone};
    }
}

QPoint ShapeObjectBezierCurve::curvePoint(double t) const
{
    // De Casteljau's construction: three rounds of interpolation reduce four points to one. For
    // (0, 0), (0, 100), (100, 100), (100, 0) at t 0.5 the first round gives (0, 50), (50, 100),
    // (100, 50), the second (25, 75), (75, 75), and the result is (50, 75).
    const QPoint p0 = handle(0).position(), p1 = handle(1).position();
    const QPoint p2 = handle(2).position(), p3 = handle(3).position();
    const QPoint p01 = lerp(p0, p1, t), p12 = lerp(p1, p2, t), p23 = lerp(p2, p3, t);
    const QPoint p012 = lerp(p01, p12, t), p123 = lerp(p12, p23, t);
    return lerp(p012, p123, t);
}

QPoint ShapeObjectBezierCurve::captionAnchor() const
{
    return curvePoint(m_captionPosition / 50.0);
}

bool ShapeObjectBezierCurve::contains(const QPoint &q) const
{
    // The end (t = 1) is not sampled; it lies under the end handle.
    for (int k = 0; k < 50; ++k) {
        const QPoint p = curvePoint(k / 50.0);
        // A sample at (100, 50) accepts x 90 to 109 and y 40 to 59, a square of 20 x 20.
        if (q.x() >= p.x() - 10 && q.x() <= p.x() + 9 && q.y() >= p.y() - 10 && q.y() <= p.y() + 9)
            return true;
    }
    return false;
}

void ShapeObjectBezierCurve::paintHandles(QPainter *painter, int kindMask) const
{
    painter->save();
    // The dotted lines come first so that the markers lie over them, and they are drawn whatever
    // kindMask selects.
    painter->setPen(QPen(Qt::green, 0, Qt::DotLine));
    painter->drawLine(startControlPoint(), startPoint());
    painter->drawLine(endControlPoint(), endPoint());
    painter->restore();
    ShapeObject::paintHandles(painter, kindMask);
}

void ShapeObjectBezierCurve::moveHandle(int index, const QPoint &point)
{
    if (index < 0 || index > 3)
        return;
    // A moved point comes loose from whatever it was attached to.
    m_connections[size_t(index)] = {nullptr, 0};
    switch (index) {
    case 0: m_start = point; break;
    case 3: m_end = point; break;
    // Measured from the resolved start: with the start attached at (100, 40), a control point
    // dropped at (130, 20) is stored as (30, -20) and then moves along with the start.
    case 1: m_startOffset = point - handle(0).position(); break;
    case 2: m_endOffset = point - handle(3).position(); break;
    }
    changed();
}

void ShapeObjectBezierCurve::connectHandle(int index, ShapeObject *shape, int handleIndex)
{
    if (index < 0 || index > 3)
        return;
    m_connections[size_t(index)] = {shape, handleIndex};
    changed();
}

void ShapeObjectBezierCurve::shapeRemoved(ShapeObject *shape)
{
    // Both ends may sit on the same shape, so the loop does not stop at a match. With the link
    // cleared, attachedPoint no longer asks the departing shape for its handle.
    for (int index : {0, 3})
        if (m_connections[size_t(index)].shape == shape)
            m_connections[size_t(index)].shape = nullptr;
}

void ShapeObjectBezierCurve::paint(QPainter *painter)
{
    painter->save();
    painter->setPen(pen());
    painter->setBrush(brush());
    QPoint previous = startPoint();
    QPoint anchor = previous;
    for (int c = 1; c <= 50; ++c) {
        const QPoint next = curvePoint(c / 50.0);
        painter->drawLine(previous, next);
        if (c == m_captionPosition)
            anchor = next;
        previous = next;
    }
    painter->setBrush(QBrush(pen().color(), Qt::SolidPattern));
    // A cubic curve arrives at its end along the line from the second control point, so that line
    // gives the arrowhead its direction.
    painter->drawPolygon(QPolygon(arrowHead(endControlPoint(), endPoint())), Qt::OddEvenFill);
    // Only the size of this rectangle is used, to centre the box on the anchor: a 41 x 16 text at
    // (100, 50) gets its corner at (80, 42).
    const QRect measured = painter->boundingRect(QRect(0, 0, 200, 200), Qt::AlignLeft | Qt::AlignTop, text());
    const QRect box(anchor.x() - measured.width() / 2, anchor.y() - measured.height() / 2, measured.width(),
                    measured.height());
    painter->setPen(Qt::lightGray);
    painter->setBrush(QBrush(QToolTip::palette().color(QPalette::Active, QPalette::Base), Qt::SolidPattern));
    painter->drawRect(box);
    painter->setPen(Qt::black);
    painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, text());
    painter->restore();
}

void ShapeObjectBezierCurve::writeXml(QDomDocument &document, QDomNode &parent)
{
    QDomElement curve = document.createElement(QStringLiteral("bezier"));
    parent.appendChild(curve);
    const auto set = [&curve](const char *name, int value) { curve.setAttribute(QString::fromLatin1(name), value); };
    // End and control points are written as resolved canvas positions, not as offsets or stored
    // points.
    curve.setAttribute(QStringLiteral("id"), id().toString());
    set("x", x());
    set("y", y());
    set("startx", startPoint().x());
    set("starty", startPoint().y());
    set("endx", endPoint().x());
    set("endy", endPoint().y());
    set("captionpos", m_captionPosition);
    set("startcontrolx", startControlPoint().x());
    set("startcontroly", startControlPoint().y());
    set("endcontrolx", endControlPoint().x());
    set("endcontroly", endControlPoint().y());
    // The links follow the curve as its siblings.
    for (int index : {0, 3}) {
        const Connection &connection = m_connections[size_t(index)];
        if (!connection.shape)
            continue;
        QDomElement link = document.createElement(QStringLiteral("connect"));
        parent.appendChild(link);
        link.setAttribute(QStringLiteral("source"), id().toString());
        // 0 stands for the start and 3 for the end, the same numbers handle() uses.
        link.setAttribute(QStringLiteral("sourceindex"), index);
        link.setAttribute(QStringLiteral("target"), connection.shape->id().toString());
        link.setAttribute(QStringLiteral("targetindex"), connection.handleIndex);
    }
}
