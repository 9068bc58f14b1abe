/*
 * Keeps the state common to diagram shapes and reports changes to the canvas. The constructor
 * registers the shape with its canvas and the destructor takes it out again, so the canvas list
 * and the parent and child links follow the lifetime of the object. Setters of visible values
 * store them and call changed(), which asks the canvas to update its views. The painting code
 * turns the handles that a subclass supplies into markers, and the empty virtual methods are hooks
 * for subclasses.
 */
#include "widgets/ShapeObject.h"

#include "widgets/ShapeCanvas.h"

#include <QPainter>

#include <utility>

ShapeObject::ShapeObject(ShapeCanvas *canvas)
    : m_canvas(canvas)
    , m_id(QUuid::createUuid())
    , m_pen(Qt::black, 0, Qt::SolidLine)
{
    // Only this base part exists yet, so addShape must not call handle() or handleCount(), which
    // are pure virtual here.
    if (canvas)
        canvas->addShape(this);
    setBrush(QBrush(Qt::white, Qt::SolidPattern));
}

ShapeObject::~ShapeObject()
{
    // The subclass part is already gone here, so whatever removeShape triggers must not ask this
    // shape for its handles.
    if (m_canvas)
        m_canvas->removeShape(this);
    if (m_parentShape)
        m_parentShape->m_children.removeAll(this);
    // Emptying m_children first and clearing each child's parent keeps a dying child from reaching
    // back into this list.
    const QList<ShapeObject *> children = std::exchange(m_children, {});
    for (ShapeObject *child : children) {
        child->m_parentShape = nullptr;
        delete child;
    }
}

ShapeCanvas *ShapeObject::canvas() const
{
    return m_canvas;
}

void ShapeObject::changed()
{
    // The QPointer turns null when the canvas is destroyed, so a shape that outlives its canvas
    // can still be changed.
    if (m_canvas)
        m_canvas->updateViews();
}

void ShapeObject::setSize(int width, int height)
{
    m_width = width;
    m_height = height;
    changed();
}

void ShapeObject::setWidth(int width)
{
    m_width = width;
    changed();
}

void ShapeObject::setHeight(int height)
{
    m_height = height;
    changed();
}

void ShapeObject::setText(const QString &text)
{
    m_text = text;
    changed();
}

void ShapeObject::setMovable(bool movable)
{
    m_movable = movable;
}

void ShapeObject::setSecondaryFlag(bool flag)
{
    m_secondary = flag;
}

void ShapeObject::writeXml(QDomDocument &, QDomNode &)
{
}

void ShapeObject::setX(int x)
{
    // Taken before m_x is overwritten. Children hold canvas coordinates, not offsets, so they
    // shift by the difference: moving x from 10 to 30 takes a child at 15 to 35, and its own setX
    // passes the 20 on to its children.
    const int delta = x - m_x;
    m_x = x;
    for (ShapeObject *child : m_children)
        child->setX(child->x() + delta);
    changed();
}

void ShapeObject::setY(int y)
{
    const int delta = y - m_y;
    m_y = y;
    for (ShapeObject *child : m_children)
        child->setY(child->y() + delta);
    changed();
}

void ShapeObject::setPen(const QPen &pen)
{
    m_pen = pen;
    changed();
}

void ShapeObject::setBrush(const QBrush &brush)
{
    m_brush = brush;
    changed();
}

QPoint ShapeObject::position() const
{
    return QPoint(m_x, m_y);
}

void ShapeObject::setShadowColor(const QColor &color)
{
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    changed();
}

void ShapeObject::setFillColor(const QColor &color)
{
    if (color == m_fillColor)
        return;
    m_fillColor = color;
    setBrush(QBrush(color, Qt::SolidPattern));
    changed();
}

void ShapeObject::setScalar(double scalar)
{
    m_scalar = scalar;
    changed();
}

void ShapeObject::setPenColor(const QColor &color)
{
    if (color == m_pen.color())
        return;
    m_pen.setColor(color);
    changed();
}

void ShapeObject::setPenCapStyle(Qt::PenCapStyle style)
{
    if (style == m_pen.capStyle())
        return;
    m_pen.setCapStyle(style);
    changed();
}

void ShapeObject::setPenJoinStyle(Qt::PenJoinStyle style)
{
    if (style == m_pen.joinStyle())
        return;
    m_pen.setJoinStyle(style);
    changed();
}

void ShapeObject::setPenWidth(int width)
{
    if (width == m_pen.width())
        return;
    m_pen.setWidth(width);
    changed();
}

void ShapeObject::setPenStyle(Qt::PenStyle style)
{
    if (style == m_pen.style())
        return;
    m_pen.setStyle(style);
    changed();
}

int ShapeObject::shapeType() const
{
    return 1024;
}

bool ShapeObject::contains(const QPoint &point) const
{
    // The last column is x + width - 1: with x 10 and width 5, 10 to 14 are inside and 15 is not.
    // A width or height of 0 contains no point.
    return point.x() >= m_x && point.x() <= m_x + m_width - 1 && point.y() >= m_y && point.y() <= m_y + m_height - 1;
}

QRect ShapeObject::handleRect(const QPoint &point)
{
    // Both corners belong to a QRect built from two points, so 3 pixels either side of the centre
    // make 7.
    return QRect(QPoint(point.x() - 3, point.y() - 3), QPoint(point.x() + 3, point.y() + 3));
}

void ShapeObject::paintPortMarker(QPainter *painter, const QPoint &p)
{
    const int x = p.x(), y = p.y();
    painter->save();
    painter->setPen(Qt::blue);
    painter->drawLine(x + 2, y - 2, x - 2, y + 2);
    painter->drawLine(x - 2, y - 2, x + 2, y + 2);
    // Each white line runs one pixel beside a blue diagonal, two to a diagonal, which keeps the
    // cross visible on dark and coloured fills.
    painter->setPen(Qt::white);
    painter->drawLine(x - 3, y - 2, x + 2, y + 3);
    painter->drawLine(x - 2, y - 3, x + 3, y + 2);
    painter->drawLine(x + 3, y - 2, x - 2, y + 3);
    painter->drawLine(x + 2, y - 3, x - 3, y + 2);
    painter->restore();
}

void ShapeObject::paintPortMarkers(QPainter *painter, const QList<QPoint> &points)
{
    for (const QPoint &point : points)
        paintPortMarker(painter, point);
}

void ShapeObject::paintHandle(QPainter *painter, const ShapeHandle &handle) const
{
    if (handle.kind == HandlePort) {
        paintPortMarker(painter, handle.position());
        return;
    }
    const int x = handle.x, y = handle.y;
    const QRect square = handleRect(handle.position());
    // drawRect of a QRect covers one pixel more each way than the rectangle's own edges.
    const QRect outline = square.adjusted(0, 0, -1, -1);
    painter->save();
    painter->setBrush(QBrush(Qt::green, Qt::SolidPattern));
    painter->setPen(Qt::black);
    switch (handle.kind) {
    case HandleCurveControl:
        painter->drawEllipse(outline);
        break;
    case HandleCurveEnd:
        painter->drawRect(outline);
        painter->drawLine(x - 1, y, x + 1, y);
        painter->drawLine(x, y - 1, x, y + 1);
        break;
    case HandleAdjust: {
        // Without a pen drawRect fills exactly the rectangle, so the full square is used instead
        // of the outline; the black pen then returns for the dots.
        painter->setPen(Qt::NoPen);
        painter->drawRect(square);
        painter->setPen(Qt::black);
        static const int dots[12][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 0}, {-1, 2}, {0, -1},
                                        {0, 1},   {1, -2}, {1, 0},   {1, 2},  {2, -1}, {2, 1}};
        for (const auto &dot : dots)
            painter->drawPoint(x + dot[0], y + dot[1]);
        break;
    }
    default:
        painter->drawRect(outline);
        break;
    }
    painter->restore();
}

void ShapeObject::paintHandles(QPainter *painter, int kindMask) const
{
    for (int index = 0; index < handleCount(); ++index) {
        const ShapeHandle shown = handle(index);
        // The range check keeps the shift defined. A HandleCurveEnd, kind 9, is painted when the
        // mask holds bit 9, the value 512.
        if (shown.kind >= 0 && shown.kind < 32 && (kindMask & (1 << shown.kind)))
            paintHandle(painter, shown);
    }
}

void ShapeObject::moveHandle(int, const QPoint &)
{
}

void ShapeObject::connectHandle(int, ShapeObject *, int)
{
}

void ShapeObject::paint(QPainter *)
{
}

void ShapeObject::addChild(ShapeObject *shape)
{
    if (!shape || shape == this)
        return;
    // A shape has one parent: it leaves an earlier one, which would otherwise delete it too.
    if (shape->m_parentShape)
        shape->m_parentShape->m_children.removeAll(shape);
    m_children.append(shape);
    shape->m_parentShape = this;
}

void ShapeObject::stepLeft()
{
}

void ShapeObject::stepRight()
{
}

void ShapeObject::shapeRemoved(ShapeObject *)
{
}

QPoint ShapeObject::center() const
{
    return QPoint(m_x + m_width / 2, m_y + m_height / 2);
}

void translatePoints(QList<QPoint> &points, const QPoint &offset)
{
    for (QPoint &point : points)
        point += offset;
}
