#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class ShapeObject;
class ShapeView;

// The shapes of a diagram in paint order (the last lies on top and is hit first) and the
// views that show them. Shapes are their makers' to delete while the canvas lives; clear()
// deletes them all, and so does the canvas's end for the shapes still on it (connectors drawn
// in a view have no other owner).
class ShapeCanvas : public QObject
{
public:
    explicit ShapeCanvas(QObject *parent = nullptr);
    ~ShapeCanvas() override;

    // Appends the shape unless it is there already. A shape without a canvas joins this one; a
    // shape of another canvas is refused, since it would not leave this list when destroyed.
    void addShape(ShapeObject *shape);
    // Lets every shape drop its references to the shape, takes it out, repaints the views.
    void removeShape(ShapeObject *shape);
    void addView(ShapeView *view);
    void updateViews();
    // Deletes every shape once (a page takes its children along), then resets the views.
    void clear();

    const QList<ShapeObject *> &shapes() const { return m_shapes; }
    int viewCount() const;

private:
    QList<ShapeObject *> m_shapes;
    // A view may be destroyed before the canvas.
    QList<QPointer<ShapeView>> m_views;
};
