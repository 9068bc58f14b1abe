#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPen>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUuid>

class QDomDocument;
class QDomNode;
class QPainter;
class ShapeCanvas;

// The kind of an interaction point of a shape. Masks select kinds by bit: bit k for kind k.
enum HandleKind {
    HandleTop = 0,
    HandleBottom = 1,
    HandleLeft = 2,
    HandleRight = 3,
    HandleTopLeft = 4,
    HandleTopRight = 5,
    HandleBottomLeft = 6,
    HandleBottomRight = 7,
    HandleAdjust = 8,
    HandleCurveEnd = 9,
    HandleCurveControl = 10,
    // Connectors start at and attach to handles of this kind only.
    HandlePort = 11,
    // The answer for an index out of range, at (0, 0).
    HandleNone = 12,
};

// One handle in canvas coordinates.
struct ShapeHandle {
    int x = 0;
    int y = 0;
    int kind = HandleNone;

    QPoint position() const { return QPoint(x, y); }
    bool operator==(const ShapeHandle &other) const = default;
};

// A shape of a diagram canvas: a box (top-left corner, width columns, height rows), pen and
// brush, colours, a caption, an id, owned child shapes that move with it, and numbered handles.
// Every visible change repaints the views of its canvas.
class ShapeObject : public QObject
{
public:
    // A shape with a canvas is in its list from construction to destruction.
    explicit ShapeObject(ShapeCanvas *canvas);
    // Leaves the canvas (connectors let go of it) and its parent, then destroys its children.
    ~ShapeObject() override;

    virtual void setSize(int width, int height);
    virtual void setMovable(bool movable);
    virtual void setSecondaryFlag(bool flag);
    // Nothing in the base; ovals and connectors write elements.
    virtual void writeXml(QDomDocument &document, QDomNode &parent);
    // Moves the box and every descendant by the same amount.
    virtual void setX(int x);
    virtual void setY(int y);
    virtual void setPen(const QPen &pen);
    virtual void setBrush(const QBrush &brush);
    virtual QPoint position() const;
    virtual void setShadowColor(const QColor &color);
    // Also makes the brush a solid brush of the colour.
    virtual void setFillColor(const QColor &color);
    virtual void setScalar(double scalar);
    // The pen setters change and repaint only when the value differs.
    virtual void setPenColor(const QColor &color);
    virtual void setPenCapStyle(Qt::PenCapStyle style);
    virtual void setPenJoinStyle(Qt::PenJoinStyle style);
    virtual void setPenWidth(int width);
    virtual void setPenStyle(Qt::PenStyle style);
    // 1026 marks a shape that only paints: searches and hit tests skip it.
    virtual int shapeType() const;
    // The box, edges included.
    virtual bool contains(const QPoint &point) const;
    virtual void paintHandle(QPainter *painter, const ShapeHandle &handle) const;
    virtual void paintHandles(QPainter *painter, int kindMask) const;
    virtual void moveHandle(int index, const QPoint &point);
    virtual void connectHandle(int index, ShapeObject *shape, int handleIndex);
    virtual void paint(QPainter *painter);
    virtual void addChild(ShapeObject *shape);
    virtual int handleCount() const = 0;
    virtual ShapeHandle handle(int index) const = 0;
    virtual void stepLeft();
    virtual void stepRight();
    virtual void shapeRemoved(ShapeObject *shape);

    void setWidth(int width);
    void setHeight(int height);
    void setText(const QString &text);
    void changed();

    ShapeCanvas *canvas() const;
    const QUuid &id() const { return m_id; }
    const QList<ShapeObject *> &children() const { return m_children; }
    bool isMovable() const { return m_movable; }
    bool secondaryFlag() const { return m_secondary; }
    double scalar() const { return m_scalar; }
    QColor shadowColor() const { return m_shadowColor; }
    QColor fillColor() const { return m_fillColor; }
    QPen pen() const { return m_pen; }
    QBrush brush() const { return m_brush; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    QString text() const { return m_text; }
    int x() const { return m_x; }
    int y() const { return m_y; }
    ShapeObject *parentShape() const { return m_parentShape; }
    void setParentShape(ShapeObject *shape) { m_parentShape = shape; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // (x + width / 2, y + height / 2), the halves truncated.
    QPoint center() const;

    // The 7 x 7 square a handle marker fills.
    static QRect handleRect(const QPoint &point);
    // A blue cross outlined in white, without a square.
    static void paintPortMarker(QPainter *painter, const QPoint &point);
    static void paintPortMarkers(QPainter *painter, const QList<QPoint> &points);

private:
    friend class ShapeCanvas;

    QPointer<ShapeCanvas> m_canvas;
    QUuid m_id;
    QList<ShapeObject *> m_children;
    bool m_movable = true;
    bool m_secondary = true;
    double m_scalar = 0.0;
    QColor m_shadowColor;
    QColor m_fillColor;
    QPen m_pen;
    QBrush m_brush;
    int m_width = 0;
    int m_height = 0;
    QString m_text;
    int m_x = 0;
    int m_y = 0;
    QPointer<ShapeObject> m_parentShape;
    int m_tag = 0;
};

// Adds the offset to every point of the polygon, in place.
void translatePoints(QList<QPoint> &points, const QPoint &offset);
