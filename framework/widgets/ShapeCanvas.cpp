/*
 * Keeps the paint-ordered shape list and passes changes on to the views. Deleting a shape is
 * expected to take it off the list, and both the destructor and clear() loop on that.
 */
#include "widgets/ShapeCanvas.h"

#include "widgets/ShapeObject.h"
#include "widgets/ShapeView.h"

ShapeCanvas::ShapeCanvas(QObject *parent)
    : QObject(parent)
{
}

ShapeCanvas::~ShapeCanvas()
{
    // Taking the first entry anew each time stays valid when one deletion removes several shapes.
    while (!m_shapes.isEmpty())
        delete m_shapes.first();
}

void ShapeCanvas::addShape(ShapeObject *shape)
{
    if (!shape || m_shapes.contains(shape))
        return;
    if (!shape->m_canvas)
        shape->m_canvas = this;
    else if (shape->m_canvas != this)
        return;
    m_shapes.append(shape);
}

void ShapeCanvas::removeShape(ShapeObject *shape)
{
    // The copy keeps the loop valid if a shape changes the list while being told. The removed
    // shape is still in it and is told too.
    const QList<ShapeObject *> told = m_shapes;
    for (ShapeObject *each : told)
        each->shapeRemoved(shape);
    m_shapes.removeAll(shape);
    updateViews();
}

void ShapeCanvas::addView(ShapeView *view)
{
    m_views.append(view);
}

void ShapeCanvas::updateViews()
{
    for (const QPointer<ShapeView> &view : m_views)
        if (view)
            view->update();
}

int ShapeCanvas::viewCount() const
{
    int count = 0;
    for (const QPointer<ShapeView> &view : m_views)
        if (view)
            ++count;
    return count;
}

void ShapeCanvas::clear()
{
    // Every deleted shape leaves the list, children of a page included.
    while (!m_shapes.isEmpty())
        delete m_shapes.first();
    for (const QPointer<ShapeView> &view : m_views)
        if (view)
            view->reset();
}
