/*
 * Turns mouse and key input into selection and edits of the shapes on a canvas, and paints them. A
 * press picks a handle or, failing that, a shape body and records it in the drag members; moves
 * then go through dragTo, which branches into body, port and handle drags, and the release runs
 * one last step before clearing the drag state. Shapes and canvas are held in QPointers, so an
 * object destroyed in between reads as null and the drag stops.
 */
#include "widgets/ShapeView.h"

#include "widgets/ShapeCanvas.h"
#include "widgets/ShapeObject.h"
#include "widgets/ShapeObjectBezierCurve.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

constexpr int kPortMask = 1 << HandlePort;

// The control distance: a fifth of the distance between the ends plus 20.
int controlDistance(const QPoint &start, const QPoint &end)
{
    // The constant part keeps a control point off its end even when both ends coincide: ends (0,0)
    // and (30,40) are 50 apart and give 30, coinciding ends give 20.
    const double dx = end.x() - start.x(), dy = end.y() - start.y();
    return int(std::sqrt(dx * dx + dy * dy) / 5 + 20);
}

QPoint awayFrom(const QPoint &point, double angle, int distance)
{
    // Subtracting goes against the angle: a curve running right into its end, angle 0, gets its
    // control point to the left. int() drops the fraction, so 99.9 becomes 99.
    return QPoint(int(point.x() - std::cos(angle) * distance), int(point.y() - std::sin(angle) * distance));
}

} // namespace

ShapeView::ShapeView(ShapeCanvas *canvas, QWidget *parent)
    : Q3Frame(parent)
    , m_canvas(canvas)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameStyle(0);
    if (canvas)
        canvas->addView(this);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

ShapeCanvas *ShapeView::canvas() const
{
    return m_canvas;
}

ShapeObject *ShapeView::selectedShape() const
{
    return m_selected;
}

ShapeObject *ShapeView::dragShape() const
{
    return m_dragShape;
}

ShapeObjectBezierCurve *ShapeView::newConnector() const
{
    return static_cast<ShapeObjectBezierCurve *>(m_newConnector.data());
}

void ShapeView::selectShape(ShapeObject *shape)
{
    // Returning early keeps dragTo, which selects the new connector on each port step, from
    // emitting the signal every time.
    if (shape == m_selected)
        return;
    m_selected = shape;
    update();
    emit shapeSelected(shape);
}

void ShapeView::reset()
{
    m_selected = nullptr;
    m_dragShape = nullptr;
    m_newConnector = nullptr;
    m_targetShape = nullptr;
    m_dragging = false;
}

std::pair<ShapeObject *, int> ShapeView::handleAt(const QPoint &point, int kindMask) const
{
    if (!m_canvas)
        return {nullptr, -1};
    const QList<ShapeObject *> &shapes = m_canvas->shapes();
    // Painting runs through the list forwards, so the last shape lies on top; searching backwards
    // finds it first.
    for (qsizetype s = shapes.size() - 1; s >= 0; --s) {
        ShapeObject *shape = shapes.at(s);
        if (shape->shapeType() == 1026)
            continue;
        for (int index = 0; index < shape->handleCount(); ++index) {
            const ShapeHandle found = shape->handle(index);
            // The range check must come before the shift, as shifting by a negative count or by 32
            // and more is undefined. A mask of -1 has all bits set and accepts each kind from 0 to
            // 31.
            if (found.kind < 0 || found.kind >= 32 || !(kindMask & (1 << found.kind)))
                continue;
            if (std::abs(point.x() - found.x) <= 5 && std::abs(point.y() - found.y) <= 5)
                return {shape, index};
        }
    }
    return {nullptr, -1};
}

double ShapeView::handleAngle(int index)
{
    // Quarter turns with y pointing down: through awayFrom, remainder 0 puts the control point
    // above the handle, 1 to its right, 2 below and 3 to its left. A negative remainder falls to
    // the default.
    switch (index % 4) {
    case 0: return 1.57079632675;
    case 1: return 3.1415926535;
    case 2: return 4.71238898025;
    case 3: return 6.283185307;
    default: return 0.0;
    }
}

void ShapeView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    m_press = point;
    // Handles win over bodies, so a handle can be grabbed even where another shape covers it.
    // Without a hit this also drops the previous drag shape and sets the handle to -1.
    const auto [shape, index] = handleAt(point, -1);
    m_dragShape = shape;
    m_dragHandle = index;
    if (shape) {
        selectShape(shape);
        return;
    }
    if (m_canvas) {
        const QList<ShapeObject *> &shapes = m_canvas->shapes();
        for (qsizetype s = shapes.size() - 1; s >= 0; --s) {
            ShapeObject *hit = shapes.at(s);
            if (hit->shapeType() == 1026 || !hit->contains(point))
                continue;
            selectShape(hit);
            // A shape that is not movable, such as a connector made by dragTo, is selected but
            // leaves m_dragShape null, so moving the mouse does not drag it.
            if (hit->isMovable()) {
                m_dragShape = hit;
                m_dragHandle = -1;
                m_lastDrag = point;
            }
            return;
        }
    }
    selectShape(nullptr);
}

void ShapeView::aimStartControl(ShapeObjectBezierCurve *curve, double angle)
{
    const QPoint start = curve->startPoint(), end = curve->endPoint();
    curve->setStartControlPoint(awayFrom(start, angle, controlDistance(start, end)));
}

void ShapeView::aimEndControl(ShapeObjectBezierCurve *curve, double angle)
{
    const QPoint start = curve->startPoint(), end = curve->endPoint();
    curve->setEndControlPoint(awayFrom(end, angle, controlDistance(start, end)));
}

void ShapeView::dragTo(const QPoint &point)
{
    if (!m_dragShape || !m_canvas)
        return;
    // The threshold counts only until a drag has begun: 5 right and 5 down make 10 and are
    // ignored, 6 and 5 start it, and later steps may come back close to the press point.
    if (!m_dragging && (point - m_press).manhattanLength() < 11)
        return;
    m_dragging = true;
    if (m_dragHandle < 0) {
        // Adding the step since m_lastDrag keeps the grabbed spot under the pointer. At the first
        // step m_lastDrag is still the press point, so the distance spent on the threshold is made
        // up.
        m_dragShape->setX(m_dragShape->x() + point.x() - m_lastDrag.x());
        m_dragShape->setY(m_dragShape->y() + point.y() - m_lastDrag.y());
        m_lastDrag = point;
        update();
        return;
    }
    if (m_dragShape->handle(m_dragHandle).kind == HandlePort) {
        if (!m_newConnector) {
            auto *made = new ShapeObjectBezierCurve(m_canvas);
            made->setMovable(false);
            made->setStartConnection(m_dragShape, m_dragHandle);
            made->setEndPoint(point);
            m_newConnector = made;
        }
        ShapeObjectBezierCurve *curve = newConnector();
        // Setting the end detaches it from a port it snapped to in an earlier step;
        // setEndConnection below attaches it again if a port is under the pointer.
        curve->setEndPoint(point);
        selectShape(curve);
        const auto [target, index] = handleAt(point, kPortMask);
        m_targetShape = target;
        m_targetIndex = index;
        if (!target) {
            curve->setEndPoint(point);
            curve->setText(QString());
        } else {
            curve->setEndConnection(target, index);
        }
        const QPoint start = curve->startPoint(), end = curve->endPoint();
        const double direct = std::atan2(double(end.y() - start.y()), double(end.x() - start.x()));
        aimStartControl(curve, handleAngle(m_dragHandle));
        aimEndControl(curve, target ? handleAngle(index) : direct);
        return;
    }
    m_dragShape->moveHandle(m_dragHandle, point);
    auto *curve = dynamic_cast<ShapeObjectBezierCurve *>(m_dragShape.data());
    if (curve && m_dragShape->handle(m_dragHandle).kind == HandleCurveEnd) {
        const auto [target, index] = handleAt(point, kPortMask);
        m_targetShape = target;
        m_targetIndex = index;
        m_dragShape->connectHandle(m_dragHandle, target, target ? index : -1);
        // Handle 3 is treated as the end of the curve and handle 0 as its start; a control point
        // is aimed anew only when its end has found a port.
        if (m_dragHandle == 3) {
            if (!target)
                curve->setText(QString());
            else
                aimEndControl(curve, handleAngle(index));
        } else if (m_dragHandle == 0 && target) {
            aimStartControl(curve, handleAngle(index));
        }
    }
    update();
}

void ShapeView::mouseMoveEvent(QMouseEvent *event)
{
    m_lastMouse = event->position().toPoint();
    dragTo(m_lastMouse);
}

void ShapeView::mouseReleaseEvent(QMouseEvent *event)
{
    // The release is a last move, through the view's own move handler.
    QMouseEvent move(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::NoButton, event->buttons(),
                     event->modifiers());
    mouseMoveEvent(&move);
    // Cleared after the last step, which still needs them. The connector itself stays, and without
    // the reference the next port drag makes a new one.
    m_newConnector = nullptr;
    m_dragShape = nullptr;
    m_targetShape = nullptr;
    m_dragging = false;
}

bool ShapeView::focusNextPrevChild(bool)
{
    // Qt asks this before delivering Tab as a key press; false lets the key reach keyPressEvent.
    return false;
}

void ShapeView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
        m_showPorts = !m_showPorts;
        update();
        break;
    case Qt::Key_Left:
        if (m_selected)
            m_selected->stepLeft();
        break;
    case Qt::Key_Right:
        if (m_selected)
            m_selected->stepRight();
        break;
    default:
        event->ignore();
        break;
    }
    if (m_dragging)
        dragTo(m_lastMouse);
}

void ShapeView::drawContents(QPainter *painter)
{
    if (!m_canvas)
        return;
    // Connectors with both ends attached are black, the others red.
    for (ShapeObject *shape : m_canvas->shapes())
        if (auto *curve = dynamic_cast<ShapeObjectBezierCurve *>(shape))
            curve->setPenColor(curve->startConnection().first && curve->endConnection().first ? QColor(Qt::black)
                                                                                               : QColor(Qt::red));
    QPixmap buffer(size());
    buffer.fill(palette().color(QPalette::Base));
    {
        QPainter offscreen(&buffer);
        for (ShapeObject *shape : m_canvas->shapes()) {
            shape->paint(&offscreen);
            if (m_showPorts)
                shape->paintHandles(&offscreen, kPortMask);
        }
        if (m_selected)
            m_selected->paintHandles(&offscreen, -1);
    }
    painter->drawPixmap(frameWidth(), frameWidth(), buffer);
}
