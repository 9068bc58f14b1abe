/*
 * Checks shapes, the canvas that holds them and the widget that draws and edits them. The model
 * tests build shapes straight on a local canvas and compare geometry, hit tests, subtree moves,
 * connectors, XML and rendered pixels with worked values. The view tests send synthetic mouse and
 * key events to a shown widget, then read back its selection and drag state and the shapes it
 * changed. A shape is tied to the canvas given to its constructor, so the canvas is declared first
 * and outlives shapes and views on the stack. Handle indices link the tests: index 4 of a
 * rectangle is the port connectors attach to.
 */
#include "widgets/ShapeCanvas.h"
#include "widgets/ShapeKinds.h"
#include "widgets/ShapeObjectBezierCurve.h"
#include "widgets/ShapeView.h"

#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The list is in index order, so comparing it checks the index of a handle as well as its position
// and kind.
QList<ShapeHandle> handlesOf(const ShapeObject &shape)
{
    QList<ShapeHandle> handles;
    for (int i = 0; i < shape.handleCount(); ++i)
        handles << shape.handle(i);
    return handles;
}

TEST(ShapeHandlesTest, HandleTablesOfTheBoxedShapes)
{
    ShapeCanvas canvas;
    ShapeRectangle rectangle(10, 20, 100, 50, &canvas);
    ShapeDiamond diamond(10, 20, 100, 50, &canvas);
    ShapeOval oval(10, 20, 101, 51, &canvas);
    ShapePage page(0, 0, 400, 300, &canvas);
    // Corners come first, then the middles of the top, right, bottom and left sides. Right and
    // bottom are origin plus size (10 + 100 = 110, 20 + 50 = 70), and the middles are 10 + 50 = 60
    // and 20 + 25 = 45. Tests further down depend on this order when they use index 3 or 4.
    const QList<ShapeHandle> box{{10, 20, HandleTopLeft},     {10, 70, HandleBottomLeft}, {110, 20, HandleTopRight},
                                 {110, 70, HandleBottomRight}, {60, 20, HandlePort},        {110, 45, HandleRight},
                                 {60, 70, HandleBottom},       {10, 45, HandleLeft}};
    EXPECT_EQ(handlesOf(rectangle), box);
    QList<ShapeHandle> diamondBox = box;
    // A diamond has the same eight positions, but its top middle handle is a plain HandleTop
    // instead of a port.
    diamondBox[4].kind = HandleTop;
    EXPECT_EQ(handlesOf(diamond), diamondBox);
    EXPECT_EQ(handlesOf(oval), (QList<ShapeHandle>{{10, 20, HandleTopLeft}, {10, 71, HandleBottomLeft},
                                                   {111, 20, HandleTopRight}, {111, 71, HandleBottomRight}}));
    EXPECT_EQ(page.handleCount(), 0);
    // An index past the end gives a HandleNone handle at the origin instead of failing. A page has
    // no handles at all, and 8 is the first index past a rectangle's 0 to 7.
    EXPECT_EQ(page.handle(3), (ShapeHandle{0, 0, HandleNone}));
    EXPECT_EQ(rectangle.handle(8), (ShapeHandle{0, 0, HandleNone}));
    EXPECT_EQ(page.shapeType(), 1026);
    EXPECT_EQ(rectangle.shapeType(), 1024);
    EXPECT_EQ(rectangle.center(), QPoint(60, 45));
    // The drawn square is 7 pixels wide with the handle in its middle pixel: 10 - 3 = 7 up to 10 +
    // 3 = 13.
    EXPECT_EQ(ShapeObject::handleRect(QPoint(10, 10)), QRect(7, 7, 7, 7));
}

TEST(ShapeModelTest, BoxHitTestIncludesItsEdges)
{
    ShapeCanvas canvas;
    ShapeRectangle rectangle(10, 20, 100, 50, &canvas);
    // The box is half open: x runs from 10 to 109 and y from 20 to 69. The handles on the right
    // and bottom edges, at 110 and 70, therefore lie just outside the body.
    const struct {
        QPoint point;
        bool inside;
    } cases[] = {{{10, 20}, true}, {{109, 69}, true}, {{110, 69}, false}, {{109, 70}, false}, {{9, 20}, false},
                 {{60, 45}, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(rectangle.contains(c.point), c.inside);
    }
}

TEST(ShapeModelTest, PagesMoveTheirWholeSubtree)
{
    ShapeCanvas canvas;
    auto *page = new ShapePage(0, 0, 400, 300, &canvas);
    auto *box = new ShapeRectangle(10, 10, 50, 20, &canvas);
    auto *inner = new ShapeOval(15, 15, 10, 10, &canvas);
    page->addChild(box);
    box->addChild(inner);
    // Setting a coordinate shifts descendants by the difference, not to the same value. The page
    // moves by 100 and -5, so the box goes from (10, 10) to (110, 5) and the grandchild from (15,
    // 15) to (115, 10).
    page->setX(100);
    page->setY(-5);
    EXPECT_EQ(box->position(), QPoint(110, 5));
    EXPECT_EQ(inner->position(), QPoint(115, 10));
    EXPECT_EQ(inner->parentShape(), box);
    // A child destroyed on its own leaves its parent; the parent then takes the rest along.
    delete box;
    EXPECT_TRUE(page->children().isEmpty());
    // Deleting the box has also deleted its child oval, so just the page is left on the canvas.
    // From here on box and inner are dangling and must not be used.
    EXPECT_EQ(canvas.shapes(), QList<ShapeObject *>{page});
    // The constructor has already registered the page, so adding it again must not create a second
    // entry.
    canvas.addShape(page);
    EXPECT_EQ(canvas.shapes().size(), 1);
}

TEST(ShapeModelTest, ClearDeletesEveryShapeOnce)
{
    ShapeCanvas canvas;
    auto *page = new ShapePage(0, 0, 400, 300, &canvas);
    // A QPointer turns null when its object is destroyed, which lets the test observe the
    // deletions without touching freed memory.
    QList<QPointer<ShapeObject>> made{page};
    for (int i = 0; i < 4; ++i) {
        auto *shape = new ShapeRectangle(10 * i, 0, 5, 5, &canvas);
        made << shape;
        // Two rectangles become children of the page and two stay at the top level. Clearing can
        // reach the children both through the canvas list and through their parent, and must still
        // delete them once.
        if (i < 2)
            page->addChild(shape);
    }
    ShapeView view(&canvas);
    view.selectShape(made.last());
    canvas.clear();
    EXPECT_TRUE(canvas.shapes().isEmpty());
    for (const QPointer<ShapeObject> &shape : made)
        EXPECT_TRUE(shape.isNull());
    // The view had the last rectangle selected, so it has to drop that pointer when the shape is
    // destroyed.
    EXPECT_EQ(view.selectedShape(), nullptr);
}

TEST(ShapeKindsTest, StarAndCrossGeometry)
{
    ShapeCanvas canvas;
    ShapeStar star(0, 0, 100, 100, 5, &canvas);
    EXPECT_DOUBLE_EQ(star.innerRatio(), 0.3);
    // Outer and inner vertices alternate, starting at the top, so five points give ten vertices.
    EXPECT_EQ(star.polygon().size(), 10);
    EXPECT_EQ(star.polygon().at(0), QPoint(50, 0));
    // The inner radius is 0.3 * 50 = 15 and the vertex lies 36 degrees from the top. Its offsets
    // of about 8.8 and 12.1 are cut to 8 and 12, giving 50 + 8 = 58 and 50 - 12 = 38.
    EXPECT_EQ(star.polygon().at(1), QPoint(58, 38));
    // The star stretches with its box, with radii of 100 across and 25 down. Vertex 2 lies 72
    // degrees from the top, so its offsets of about 95.1 and 7.7 are cut to 95 and 7, giving (195,
    // 18).
    ShapeStar wide(0, 0, 200, 50, 5, &canvas);
    EXPECT_EQ(wide.polygon().at(0), QPoint(100, 0));
    EXPECT_EQ(wide.polygon().at(2), QPoint(195, 18));
    // The adjustment handle on the inner vertex gives the ratio back; left of the centre it is 0.
    EXPECT_EQ(star.handle(8), (ShapeHandle{58, 38, HandleAdjust}));
    star.moveHandle(8, QPoint(30, 40));
    EXPECT_DOUBLE_EQ(star.innerRatio(), 0.0);
    // A star made without a box has no vertices, so code that reads its polygon must allow for an
    // empty one.
    ShapeStar none(&canvas);
    EXPECT_TRUE(none.polygon().isEmpty());

    // The fractional width is cut to 10. The default arms are a third of the side in whole pixels:
    // 10 / 3 and 9 / 3 both give 3.
    ShapeCross cross(0.0, 0.0, 10.9, 9.0, &canvas);
    EXPECT_EQ(cross.width(), 10);
    EXPECT_DOUBLE_EQ(cross.armWidth(), 3.0);
    EXPECT_DOUBLE_EQ(cross.armHeight(), 3.0);
    // Handle 8 sits on the left edge of the upright arm, and the arm stays centred, so its width
    // is the box width minus twice the handle's x: 10 - 2 * 2 = 6. The x is held between 0 and
    // half the width in whole pixels. At width 10 the limit is 5 and the arm can shrink to 0,
    // while at 11 the limit is also 5 and 1 pixel remains.
    const struct {
        const char *name;
        int width;
        QPoint drag;
        double arm;
    } arms[] = {{"left of the box", 10, QPoint(-20, 0), 10.0},
                {"past the centre, even width", 10, QPoint(40, 0), 0.0},
                {"past the centre, odd width", 11, QPoint(40, 0), 1.0},
                {"inside", 10, QPoint(2, 0), 6.0}};
    for (const auto &c : arms) {
        SCOPED_TRACE(c.name);
        ShapeCross shape(0.0, 0.0, c.width, 12.0, &canvas);
        shape.moveHandle(8, c.drag);
        EXPECT_DOUBLE_EQ(shape.armWidth(), c.arm);
    }
    ShapeCross tall(0.0, 0.0, 12.0, 12.0, &canvas);
    // Handle 9 does the same for the level arm along y: 12 - 2 * 3 = 6. The upright arm keeps its
    // default of 12 / 3 = 4, which puts handle 8 at (12 - 4) / 2 = 4.
    tall.moveHandle(9, QPoint(0, 3));
    EXPECT_DOUBLE_EQ(tall.armHeight(), 6.0);
    EXPECT_EQ(tall.crossHandles().size(), 10);
    EXPECT_EQ(tall.handle(8), (ShapeHandle{4, 0, HandleAdjust}));
}

TEST(ShapeCanvasViewTest, HandleAnglesFollowTheIndex)
{
    // Angles go up by a quarter turn per index and repeat after four, so 4 equals 0. A negative
    // index with a remainder gives 0, as -1 and -6 do, while -4 divides evenly and counts as 0.
    // The literals are multiples of 3.1415926535, and EXPECT_DOUBLE_EQ is strict enough to tell
    // that from a more exact pi.
    const struct {
        int index;
        double angle;
    } cases[] = {{0, 1.57079632675}, {1, 3.1415926535}, {2, 4.71238898025}, {3, 6.283185307},
                 {4, 1.57079632675}, {-1, 0.0},         {-4, 1.57079632675}, {-6, 0.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_DOUBLE_EQ(ShapeView::handleAngle(c.index), c.angle);
    }
}

class ConnectorTest : public ::testing::Test
{
protected:
    // Built afresh for each test and destroyed after the test body's locals, so a curve on the
    // stack is gone before its canvas.
    ShapeCanvas canvas;
};

TEST_F(ConnectorTest, NewConnectorLiesAtTheOriginAndHitsItsSquare)
{
    ShapeObjectBezierCurve curve(&canvas);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve.handle(i).position(), QPoint(0, 0));
    // Caption positions are fiftieths of the curve, so a new connector has its caption halfway
    // along.
    EXPECT_EQ(curve.captionPosition(), 25);
    // The hit square reaches 10 pixels to the left and up but 9 to the right and down, so -10 and
    // 9 hit while 10 misses.
    const struct {
        QPoint point;
        bool hit;
    } cases[] = {{{-10, -10}, true}, {{9, 9}, true}, {{10, 0}, false}, {{0, 10}, false}, {{-11, 0}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(curve.contains(c.point), c.hit);
    }
}

TEST_F(ConnectorTest, CurvePointsAndTheirHitSquares)
{
    ShapeObjectBezierCurve curve(&canvas);
    // Handles 0 to 3 are the start, the start control point, the end control point and the end.
    // The curve is a cubic whose middle lies three quarters of the way to the control points, at
    // (50, 75).
    curve.setStartPoint(QPoint(0, 0));
    curve.setEndPoint(QPoint(100, 0));
    curve.setStartControlPoint(QPoint(0, 100));
    curve.setEndControlPoint(QPoint(100, 100));
    EXPECT_EQ(curve.handle(1), (ShapeHandle{0, 100, HandleCurveControl}));
    EXPECT_EQ(curve.handle(2), (ShapeHandle{100, 100, HandleCurveControl}));
    EXPECT_EQ(curve.curvePoint(0.0), QPoint(0, 0));
    EXPECT_EQ(curve.curvePoint(0.5), QPoint(50, 75));
    EXPECT_EQ(curve.curvePoint(1.0), QPoint(100, 0));
    // Intermediate points are truncated: at 0.1 the steps give (0, 10), (10, 100), (100, 90), then
    // (1, 19) and (19, 99); without truncation the point would be (2.8, 27.0).
    EXPECT_EQ(curve.curvePoint(0.1), QPoint(2, 27));
    // Hits follow the line and not the area it encloses: (50, 40) lies between the curve and its
    // chord and misses. Below the middle point at y 75, 84 is within the 9 pixel reach and 86 is
    // not.
    const struct {
        QPoint point;
        bool hit;
    } cases[] = {{{50, 75}, true}, {{50, 84}, true}, {{50, 86}, false}, {{50, 40}, false}, {{99, 9}, true},
                 {{100, -12}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(curve.contains(c.point), c.hit);
    }
    // Positions outside 1 to 50 are pulled to the nearer limit, so the caption never sits at the
    // very start of the curve.
    const struct {
        int set;
        int position;
    } captions[] = {{0, 1}, {51, 50}, {-7, 1}, {50, 50}, {26, 26}};
    for (const auto &c : captions) {
        SCOPED_TRACE(c.set);
        curve.setCaptionPosition(c.set);
        EXPECT_EQ(curve.captionPosition(), c.position);
    }
    // Stepping stops at the limits instead of wrapping. Position 50 is parameter 50 / 50 = 1, the
    // end point itself.
    curve.setCaptionPosition(50);
    curve.stepRight();
    EXPECT_EQ(curve.captionPosition(), 50);
    EXPECT_EQ(curve.captionAnchor(), QPoint(100, 0));
    curve.setCaptionPosition(1);
    curve.stepLeft();
    EXPECT_EQ(curve.captionPosition(), 1);
    EXPECT_EQ(curve.captionAnchor(), curve.curvePoint(1 / 50.0));
}

TEST_F(ConnectorTest, AttachedEndsFollowTheirShapeAndFallBackWhenItGoes)
{
    auto *box = new ShapeRectangle(100, 100, 40, 20, &canvas);
    ShapeObjectBezierCurve curve(&canvas);
    curve.setEndPoint(QPoint(300, 50));
    // Once attached, the start point is read from the box's handle 4, at 100 + 40 / 2 = 120 on the
    // top edge.
    curve.setStartConnection(box, 4);
    EXPECT_EQ(curve.startPoint(), QPoint(120, 100));
    curve.setStartControlPoint(QPoint(120, 60));
    // The box moves 50 to the right. The attached start follows and takes its control point along,
    // which keeps the bend, while the loose end stays put.
    box->setX(150);
    EXPECT_EQ(curve.startPoint(), QPoint(170, 100));
    EXPECT_EQ(curve.startControlPoint(), QPoint(170, 60));
    EXPECT_EQ(curve.endPoint(), QPoint(300, 50));
    // Moving the start point detaches it.
    curve.setStartPoint(QPoint(5, 5));
    EXPECT_EQ(curve.startConnection().first, nullptr);
    EXPECT_EQ(curve.startPoint(), QPoint(5, 5));
    curve.setStartConnection(box, 4);
    delete box;
    // The pointer is cleared with the shape but the index stays, so test the pointer to tell
    // whether an end is attached. The start falls back to (5, 5), the last point set explicitly,
    // and not to the port position it had while attached.
    EXPECT_EQ(curve.startConnection().first, nullptr);
    EXPECT_EQ(curve.startConnection().second, 4);
    EXPECT_EQ(curve.startPoint(), QPoint(5, 5));
    // An end attached to the connector itself keeps its stored point.
    curve.setEndConnection(&curve, 0);
    EXPECT_EQ(curve.endPoint(), QPoint(300, 50));
}

// Counts from zero and passes over nodes that are not elements. Past the end it returns a null
// element, whose attributes read as empty strings.
QDomElement nthElement(const QDomNode &parent, int n)
{
    QDomElement element = parent.firstChildElement();
    for (int i = 0; i < n && !element.isNull(); ++i)
        element = element.nextSiblingElement();
    return element;
}

TEST_F(ConnectorTest, XmlOfConnectorsAndStates)
{
    auto *from = new ShapeRectangle(0, 0, 40, 20, &canvas);
    auto *to = new ShapeRectangle(200, 0, 40, 20, &canvas);
    ShapeObjectBezierCurve loose(&canvas);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("diagram"));
    document.appendChild(root);
    // QDomNode copies refer to the same underlying node, so what is written through this copy
    // appears under root.
    QDomNode node = root;
    loose.writeXml(document, node);
    EXPECT_EQ(root.childNodes().count(), 1);

    QDomDocument second;
    QDomElement top = second.createElement(QStringLiteral("diagram"));
    second.appendChild(top);
    QDomNode topNode = top;
    ShapeObjectBezierCurve tied(&canvas);
    tied.setStartConnection(from, 4);
    tied.setEndConnection(to, 4);
    tied.setStartControlPoint(QPoint(20, -30));
    tied.writeXml(second, topNode);
    // The curve's own element comes first, followed by one connect element per attached end. The
    // loose connector above wrote just its own.
    ASSERT_EQ(top.childNodes().count(), 3);
    const QDomElement curve = nthElement(top, 0);
    EXPECT_EQ(curve.tagName(), QStringLiteral("bezier"));
    EXPECT_EQ(curve.attribute(QStringLiteral("id")), tied.id().toString());
    // The written end points are the attached positions: 0 + 20 = 20 and 200 + 20 = 220.
    EXPECT_EQ(curve.attribute(QStringLiteral("startx")), QStringLiteral("20"));
    EXPECT_EQ(curve.attribute(QStringLiteral("endx")), QStringLiteral("220"));
    EXPECT_EQ(curve.attribute(QStringLiteral("startcontroly")), QStringLiteral("-30"));
    EXPECT_EQ(curve.attribute(QStringLiteral("captionpos")), QStringLiteral("25"));
    const QDomElement start = nthElement(top, 1), end = nthElement(top, 2);
    EXPECT_EQ(start.tagName(), QStringLiteral("connect"));
    // The source index is the connector's own handle, 0 for the start and 3 for the end. The
    // target index is the port on the other shape.
    EXPECT_EQ(start.attribute(QStringLiteral("sourceindex")), QStringLiteral("0"));
    EXPECT_EQ(start.attribute(QStringLiteral("target")), from->id().toString());
    EXPECT_EQ(end.attribute(QStringLiteral("sourceindex")), QStringLiteral("3"));
    EXPECT_EQ(end.attribute(QStringLiteral("targetindex")), QStringLiteral("4"));

    QDomDocument third;
    QDomElement states = third.createElement(QStringLiteral("machine"));
    third.appendChild(states);
    QDomNode statesNode = states;
    auto *state = new ShapeOval(10, 20, 80, 40, &canvas);
    auto *inner = new ShapeOval(20, 30, 10, 10, &canvas);
    state->writeXml(third, statesNode);
    EXPECT_EQ(states.childNodes().count(), 1);
    state->addChild(inner);
    state->setActive(true);
    state->writeXml(third, statesNode);
    // The first write gave one element. The second adds the state again plus a link to its child,
    // and the child's own element is not written along with it.
    ASSERT_EQ(states.childNodes().count(), 3);
    const QDomElement written = nthElement(states, 1);
    EXPECT_EQ(written.attribute(QStringLiteral("width")), QStringLiteral("80"));
    EXPECT_EQ(written.attribute(QStringLiteral("start")), QStringLiteral("1"));
    EXPECT_EQ(nthElement(states, 2).attribute(QStringLiteral("target")), inner->id().toString());
    EXPECT_EQ(state->pen().color(), QColor(QStringLiteral("#00c000")));
    EXPECT_EQ(inner->pen().style(), Qt::DashLine);
    EXPECT_EQ(inner->pen().width(), 3);
}

// Paints either the body or the handles onto a fresh white image, so any other colour comes from
// that one call. The mask has no effect when the body is painted.
QImage render(ShapeObject &shape, int mask, bool body)
{
    QImage image(200, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (body)
        shape.paint(&painter);
    else
        shape.paintHandles(&painter, mask);
    return image;
}

TEST(ShapePaintingTest, HandleMasksAndShadows)
{
    ShapeCanvas canvas;
    ShapeRectangle box(40, 30, 60, 40, &canvas);
    // QImage comparison takes size and format into account, so these have to match the ones in
    // render.
    QImage blank(200, 120, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(render(box, 0, false), blank);
    // Bit n of the mask admits handles of kind n. The port at the top middle (40 + 30, 30) is
    // painted and the corner at (40, 30) is left out.
    const QImage ports = render(box, 1 << HandlePort, false);
    EXPECT_EQ(ports.pixelColor(70, 30), QColor(Qt::blue));
    EXPECT_EQ(ports.pixelColor(40, 30), QColor(Qt::white));
    // With -1 all bits are set. The corner handle is green inside, and its black outline starts 3
    // pixels up and left of the position, at (37, 27).
    const QImage all = render(box, -1, false);
    EXPECT_EQ(all.pixelColor(40, 30), QColor(Qt::green));
    EXPECT_EQ(all.pixelColor(37, 27), QColor(Qt::black));

    // The box ends at (100, 70), so this pixel lies just outside its lower right corner and is
    // coloured only when a shadow is painted. The shadow must not show through at the centre of
    // the body.
    EXPECT_EQ(render(box, 0, true).pixelColor(102, 72), QColor(Qt::white));
    box.setShadowColor(Qt::darkGray);
    const QImage shadowed = render(box, 0, true);
    EXPECT_EQ(shadowed.pixelColor(102, 72), QColor(Qt::darkGray));
    EXPECT_EQ(shadowed.pixelColor(70, 50), QColor(Qt::white));
}

// A view that counts its paints.
class CountingView : public ShapeView
{
public:
    using ShapeView::ShapeView;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        // Forwarding keeps the view drawing as usual, so tests that read pens after a paint see
        // the real effect.
        ShapeView::paintEvent(event);
    }
};

class ShapeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creation order is stacking order. The page is made first and lies beneath the
        // rectangles, and shapes a test adds later lie above them.
        page = new ShapePage(0, 0, 400, 300, &canvas);
        first = new ShapeRectangle(20, 40, 100, 50, &canvas);
        second = new ShapeRectangle(200, 40, 100, 50, &canvas);
        view.resize(420, 320);
        view.show();
        // Waits until the window is really on screen so that paint events arrive. A failure here
        // is fatal and keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    ShapeCanvas canvas;
    ShapePage *page = nullptr;
    ShapeRectangle *first = nullptr;
    ShapeRectangle *second = nullptr;
    // Declared after the canvas and therefore destroyed before it.
    CountingView view{&canvas};
};

TEST_F(ShapeViewTest, PressesFindTheTopmostHandleOrShape)
{
    auto *over = new ShapeRectangle(80, 60, 100, 50, &canvas);
    // Handles of all shapes are tried before bodies: (120, 88) is inside the later rectangle, yet
    // the press takes the lower shape's corner at (120, 90). Within either group the later shape
    // wins. A page lies under the last point but does not count as a hit.
    const struct {
        const char *name;
        QPoint point;
        ShapeObject *shape;
        int handle;
    } cases[] = {
        {"body of the lower shape", QPoint(30, 50), first, -1},
        {"overlap: the later shape wins", QPoint(100, 80), over, -1},
        {"handle of an unselected shape", QPoint(24, 44), first, 0},
        {"handle beats a body on top", QPoint(120, 88), first, 3},
        {"later shape's handle first", QPoint(80, 60), over, 0},
        {"the page is passed through", QPoint(350, 250), nullptr, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, c.point);
        EXPECT_EQ(view.selectedShape(), c.shape);
        EXPECT_EQ(view.dragShape(), c.shape);
        EXPECT_EQ(view.dragHandle(), c.handle);
        // The release ends the drag, so the next case starts from a clean drag state, though the
        // selection carries over.
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, c.point);
    }
    // A press may miss a handle by 5 pixels in either direction, more than the 3 pixels drawn
    // around it. At 6 it no longer matches.
    EXPECT_EQ(view.handleAt(QPoint(25, 45), -1), std::make_pair(static_cast<ShapeObject *>(first), 0));
    EXPECT_EQ(view.handleAt(QPoint(26, 45), -1).first, nullptr);
    EXPECT_EQ(view.handleAt(QPoint(130, 60), 1 << HandlePort), std::make_pair(static_cast<ShapeObject *>(over), 4));
    // This point is exactly on a corner handle, which the port mask filters out.
    EXPECT_EQ(view.handleAt(QPoint(20, 40), 1 << HandlePort).first, nullptr);
}

TEST_F(ShapeViewTest, SelectionSignalsOnlyOnChange)
{
    QSignalSpy selected(&view, &ShapeView::shapeSelected);
    // Nothing is selected yet, so a press on the bare page leaves the selection at null and emits
    // no signal.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(350, 250));
    EXPECT_EQ(selected.count(), 0);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 50));
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(31, 51));
    EXPECT_EQ(selected.count(), 1);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(350, 250));
    // Fatal on purpose, because the next line indexes the second signal. Deselecting is announced
    // with a null shape.
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).value<ShapeObject *>(), nullptr);
}

TEST_F(ShapeViewTest, DragStartsAfterElevenPixels)
{
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    QTest::mouseMove(&view, QPoint(60, 60));
    EXPECT_EQ(first->position(), QPoint(20, 40));
    EXPECT_FALSE(view.isDragging());
    // The threshold is not lost: once the pointer is 11 pixels away, the shape moves by the full
    // 11, from 20 to 31. Later moves are likewise measured from the press point, so (63, 61) gives
    // 20 + 13 and 40 + 1.
    QTest::mouseMove(&view, QPoint(61, 60));
    EXPECT_EQ(first->position(), QPoint(31, 40));
    QTest::mouseMove(&view, QPoint(63, 61));
    EXPECT_EQ(first->position(), QPoint(33, 41));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(63, 61));
    EXPECT_FALSE(view.isDragging());
    EXPECT_EQ(view.dragShape(), nullptr);

    // A shape that is not movable can still be selected, but dragging it well past the threshold
    // leaves it in place.
    second->setMovable(false);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(250, 60));
    EXPECT_EQ(view.selectedShape(), second);
    QTest::mouseMove(&view, QPoint(290, 90));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(290, 90));
    EXPECT_EQ(second->position(), QPoint(200, 40));
}

TEST_F(ShapeViewTest, ConnectorDrawnFromPortToPortAttachesAndTurnsBlack)
{
    const QPoint from = first->handle(4).position();
    const QPoint to = second->handle(4).position();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    // A drag that begins on a port draws a new connector instead of moving the rectangle. The
    // connector is already selected while it is being drawn.
    QTest::mouseMove(&view, from + QPoint(30, -20));
    ShapeObjectBezierCurve *curve = view.newConnector();
    ASSERT_NE(curve, nullptr);
    EXPECT_FALSE(curve->isMovable());
    EXPECT_EQ(view.selectedShape(), curve);
    // Released 3 and 2 pixels off the port, which is within the handle's reach. The end then snaps
    // to the port itself.
    QTest::mouseMove(&view, to + QPoint(3, -2));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to + QPoint(3, -2));
    EXPECT_EQ(view.newConnector(), nullptr);
    EXPECT_EQ(curve->startConnection(), std::make_pair(static_cast<ShapeObject *>(first), 4));
    EXPECT_EQ(curve->endConnection(), std::make_pair(static_cast<ShapeObject *>(second), 4));
    EXPECT_EQ(curve->startPoint(), from);
    EXPECT_EQ(curve->endPoint(), to);
    // Both control points lie above their ports, a fifth of the distance plus 20 away; the port
    // angle is a shade off a right angle, so the truncated x may land one pixel to the left.
    const int distance = int(std::hypot(double(to.x() - from.x()), double(to.y() - from.y())) / 5 + 20);
    EXPECT_EQ(curve->startControlPoint().y(), from.y() - distance);
    EXPECT_LE(std::abs(curve->startControlPoint().x() - from.x()), 1);
    EXPECT_EQ(curve->endControlPoint().y(), to.y() - distance);
    EXPECT_LE(std::abs(curve->endControlPoint().x() - to.x()), 1);
    // Grabbing the widget paints it at once, without waiting for the event loop, so the pen colour
    // is read after a paint.
    view.grab();
    EXPECT_EQ(curve->pen().color(), QColor(Qt::black));
    EXPECT_EQ(canvas.shapes().last(), curve);
}

TEST_F(ShapeViewTest, ConnectorDroppedOnNothingStaysLooseAndRed)
{
    const QPoint from = first->handle(4).position();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&view, QPoint(150, 200));
    ShapeObjectBezierCurve *curve = view.newConnector();
    ASSERT_NE(curve, nullptr);
    curve->setText(QStringLiteral("go"));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(160, 210));
    EXPECT_EQ(curve->endConnection().first, nullptr);
    EXPECT_EQ(curve->endPoint(), QPoint(160, 210));
    // Text set while the connector was being drawn does not survive the release.
    EXPECT_TRUE(curve->text().isNull());
    view.grab();
    EXPECT_EQ(curve->pen().color(), QColor(Qt::red));

    // Dragging the loose end onto a port attaches it there.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(160, 210));
    EXPECT_EQ(view.dragShape(), curve);
    // Handle 3 is the connector's end, so the drag moves that point alone and the existing
    // connector is reused.
    EXPECT_EQ(view.dragHandle(), 3);
    const QPoint to = second->handle(4).position();
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(curve->endConnection(), std::make_pair(static_cast<ShapeObject *>(second), 4));
    // Attaching also places the end control point above the port, as for a connector drawn there
    // directly.
    EXPECT_LT(curve->endControlPoint().y(), to.y());
    EXPECT_LE(std::abs(curve->endControlPoint().x() - to.x()), 1);
}

TEST_F(ShapeViewTest, KeysToggleThePortsAndMoveTheCaption)
{
    view.setFocus();
    EXPECT_TRUE(view.showsPorts());
    // Tab switches the display of the ports here, although Qt normally uses it to move the focus.
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_FALSE(view.showsPorts());
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_TRUE(view.showsPorts());
    auto *curve = new ShapeObjectBezierCurve(&canvas);
    view.selectShape(curve);
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Left);
    // Starts at 25, then two steps right and one left give 26.
    EXPECT_EQ(curve->captionPosition(), 26);
    view.selectShape(first);
    // The arrow keys act on a connector's caption. With a rectangle selected they do not nudge it.
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(first->position(), QPoint(20, 40));
}

TEST_F(ShapeViewTest, EveryViewOfTheCanvasRepaintsOnAChange)
{
    CountingView other(&canvas);
    other.resize(200, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Handles the paints still pending from showing the windows, so they are not mistaken for
    // repaints caused by the pen change.
    QApplication::processEvents();
    const int before = view.paints, otherBefore = other.paints;
    first->setPenWidth(2);
    QApplication::processEvents();
    // Qt may merge several update requests into one paint, so the test asks for more paints than
    // before and not for an exact number.
    EXPECT_GT(view.paints, before);
    EXPECT_GT(other.paints, otherBefore);
    // An unchanged pen width repaints nothing.
    const int settled = view.paints;
    first->setPenWidth(2);
    QApplication::processEvents();
    EXPECT_EQ(view.paints, settled);
    EXPECT_EQ(canvas.viewCount(), 2);
}

} // namespace
