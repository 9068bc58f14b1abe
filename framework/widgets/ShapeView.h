#pragma once

#include "widgets/qt3/Q3Frame.h"

#include <QPoint>
#include <QPointer>

#include <utility>

class ShapeCanvas;
class ShapeObject;
class ShapeObjectBezierCurve;

// Shows a canvas and edits it with the mouse: a press selects a shape or grabs one of its
// handles; a drag moves the shape, moves the handle or, from a connection port, draws a new
// connector whose end snaps to the port under the pointer. Canvas coordinates are the view's.
class ShapeView : public Q3Frame
{
    Q_OBJECT

public:
    ShapeView(ShapeCanvas *canvas, QWidget *parent = nullptr);

    ShapeCanvas *canvas() const;
    ShapeObject *selectedShape() const;
    ShapeObject *dragShape() const;
    int dragHandle() const { return m_dragHandle; }
    bool isDragging() const { return m_dragging; }
    bool showsPorts() const { return m_showPorts; }
    ShapeObjectBezierCurve *newConnector() const;

    // Emits shapeSelected when the selection changes.
    void selectShape(ShapeObject *shape);
    // No selection and no drag under way; no signal, no repaint.
    void reset();
    // The topmost handle within 5 pixels each way whose kind is in the mask; pages are passed.
    std::pair<ShapeObject *, int> handleAt(const QPoint &point, int kindMask) const;
    // The direction in which a connector leaves or enters a handle, in radians.
    static double handleAngle(int index);
    // One drag step to the point.
    void dragTo(const QPoint &point);

signals:
    void shapeSelected(ShapeObject *shape);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab toggles the ports instead of moving the focus.
    bool focusNextPrevChild(bool next) override;
    void drawContents(QPainter *painter) override;

private:
    void aimStartControl(ShapeObjectBezierCurve *curve, double angle);
    void aimEndControl(ShapeObjectBezierCurve *curve, double angle);

    QPointer<ShapeCanvas> m_canvas;
    QPointer<ShapeObject> m_selected;
    QPointer<ShapeObject> m_dragShape;
    int m_dragHandle = -1;
    bool m_dragging = false;
    bool m_showPorts = true;
    QPoint m_lastMouse;
    QPoint m_lastDrag;
    QPoint m_press;
    QPointer<ShapeObject> m_newConnector;
    QPointer<ShapeObject> m_targetShape;
    int m_targetIndex = -1;
};
