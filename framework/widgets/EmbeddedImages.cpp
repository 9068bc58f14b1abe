/*
 * Draws the program's small pictures in code and hands them out as pixmaps or icons.
 * embeddedPixmap() looks a picture up in a cache; on a miss, make() maps the enumerator to a
 * drawing helper with its colours and size, and the result stays cached until the process ends.
 * The helpers paint on a transparent ground, save the banner, which fills its whole area, and the
 * vendor logo, which is decoded from PNG bytes when there are some. Pixmaps need a running GUI
 * application, so no picture may be requested before that exists.
 */
#include "widgets/EmbeddedImages.h"

#include "base/ProductIdentity.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap canvas(int w, int h)
{
    // A new QPixmap has undefined content, so without the fill the pixels a helper leaves
    // unpainted could show garbage instead of the background behind the picture.
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap arrow(bool back, const QColor &color, int size)
{
    QPixmap pixmap = canvas(size, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // All measures scale with the size: at 24 the pen is 3 wide, m is 7.2 and c is 12, so the
    // shaft runs from 16.8 to 7.2 and the two head strokes go from its tip to (12, 7.2) and (12,
    // 16.8). The wide round caps reach past these points but stay inside the margin.
    const qreal m = size * 0.3, c = size / 2.0;
    if (back) {
        painter.drawLine(QPointF(size - m, c), QPointF(m, c));
        painter.drawLine(QPointF(m, c), QPointF(c, m));
        painter.drawLine(QPointF(m, c), QPointF(c, size - m));
    } else {
        painter.drawLine(QPointF(m, c), QPointF(size - m, c));
        painter.drawLine(QPointF(size - m, c), QPointF(c, m));
        painter.drawLine(QPointF(size - m, c), QPointF(c, size - m));
    }
    return pixmap;
}

// The target indicator's lamp.
QPixmap lamp(const QColor &fill)
{
    QPixmap pixmap = canvas(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fill.darker(160), 1));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    return pixmap;
}

QPixmap chevron(bool up, int size = 16, const QColor &fill = QColor(200, 225, 245))
{
    QPixmap pixmap = canvas(size, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes below are given in a 16 x 16 grid and the painter enlarges them, pen widths
    // included: at size 24 the factor is 1.5, so the 1.6 stroke becomes 2.4 pixels wide. Setting
    // the scale after drawing would leave the shape small in the top left corner.
    painter.scale(size / 16.0, size / 16.0);
    painter.setPen(QPen(fill.darker(150), 1));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setPen(QPen(fill.darker(300), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (up) {
        painter.drawLine(QPointF(5, 9.5), QPointF(8, 6.5));
        painter.drawLine(QPointF(8, 6.5), QPointF(11, 9.5));
    } else {
        painter.drawLine(QPointF(5, 6.5), QPointF(8, 9.5));
        painter.drawLine(QPointF(8, 9.5), QPointF(11, 6.5));
    }
    return pixmap;
}

// Three rows of black pixels, 6, 4 and 2 wide, centred in 10 x 3.
QPixmap dropDownImage()
{
    QImage image(10, 3, QImage::Format_ARGB32);
    // The image constructor leaves the pixels uninitialised, and the loop sets just the black
    // ones.
    image.fill(Qt::transparent);
    // Each row loses one pixel at both ends: row 0 covers x 2 to 7, row 1 covers 3 to 6 and row 2
    // covers 4 to 5. Writing single pixels keeps the edges sharp at this size, where antialiasing
    // would blur them.
    for (int row = 0; row < 3; ++row)
        for (int x = 2 + row; x < 8 - row; ++x)
            image.setPixel(x, row, qRgba(0, 0, 0, 255));
    return QPixmap::fromImage(image);
}

// Three black 2 x 2 dots in 10 x 2.
QPixmap ellipsisImage()
{
    QImage image(10, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The dots fill columns 0-1, 4-5 and 8-9, which leaves gaps of two columns and uses the full
    // width of 10.
    for (int dot : {0, 4, 8})
        for (int x = dot; x < dot + 2; ++x)
            for (int y = 0; y < 2; ++y)
                image.setPixel(x, y, qRgba(0, 0, 0, 255));
    return QPixmap::fromImage(image);
}

// A 32 x 32 chip with pins, for memory rows.
QPixmap chipImage()
{
    QPixmap pixmap = canvas(32, 32);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(150, 150, 150));
    // Four pins on each side, at 7, 13, 19 and 25, spaced evenly about the centre at 16. They are
    // drawn before the body so that its outline, which starts at 5, lies over their inner ends.
    for (int i = 7; i <= 25; i += 6) {
        painter.drawLine(i, 1, i, 5);
        painter.drawLine(i, 27, i, 31);
        painter.drawLine(1, i, 5, i);
        painter.drawLine(27, i, 31, i);
    }
    painter.setPen(QColor(40, 40, 40));
    painter.setBrush(QColor(70, 70, 80));
    painter.drawRoundedRect(QRectF(5.5, 5.5, 21, 21), 2, 2);
    painter.setBrush(QColor(120, 120, 130));
    painter.drawEllipse(QRectF(8.5, 8.5, 4, 4));
    return pixmap;
}

// Page navigation: a bar before or after one or two triangles.
QPixmap pageStep(bool forward, bool toEnd)
{
    QPixmap pixmap = canvas(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(52, 103, 184));
    // Backward pictures are the forward ones mirrored, x becoming 16 - x: the triangle from 4 to
    // 11 then runs from 12 to 5, and the bar at 11.5 to 13.5 lands at 2.5 to 4.5. The painter
    // applies the later call to the points first, so translate() must precede scale(); the other
    // way round x would become -16 - x, outside the canvas.
    if (!forward) {
        painter.translate(16, 0);
        painter.scale(-1, 1);
    }
    painter.drawPolygon(QPolygonF() << QPointF(4, 3) << QPointF(11, 8) << QPointF(4, 13));
    if (toEnd)
        painter.drawRect(QRectF(11.5, 3, 2, 10));
    return pixmap;
}

// Kind 1 is an envelope whose two flap lines meet at (8, 9), kind 2 a sheet standing in a tray,
// and every other value a plain sheet. Antialiasing stays off because the integer coordinates then
// give crisp one-pixel lines. An outline reaches one pixel past the given width, so the sheet from
// 3 with width 9 ends at column 12.
QPixmap paperPicture(int kind)
{
    QPixmap pixmap = canvas(16, 16);
    QPainter painter(&pixmap);
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(Qt::white);
    if (kind == 1) {
        painter.drawRect(1, 4, 13, 8);
        painter.drawLine(1, 4, 8, 9);
        painter.drawLine(8, 9, 14, 4);
    } else if (kind == 2) {
        painter.drawRect(2, 9, 12, 5);
        painter.drawRect(4, 2, 8, 8);
    } else {
        painter.drawRect(3, 1, 9, 13);
    }
    return pixmap;
}

// The small grey triangle of a tree branch: pointing down when open, right when closed.
QPixmap branchArrow(bool open)
{
    QPixmap pixmap = canvas(9, 9);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 120, 120));
    // The closed triangle is the open one with x and y exchanged, so (4.5, 7) becomes (7, 4.5); a
    // change to one shape needs the same change in the other to keep them matching.
    QPolygonF triangle;
    if (open)
        triangle << QPointF(0.5, 2) << QPointF(8.5, 2) << QPointF(4.5, 7);
    else
        triangle << QPointF(2, 0.5) << QPointF(7, 4.5) << QPointF(2, 8.5);
    painter.drawPolygon(triangle);
    return pixmap;
}

// The 32 x 32 shield of a message type with its sign.
QPixmap shield(const QColor &fill, const QColor &signColor, const QString &sign)
{
    QPixmap pixmap = canvas(32, 32);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The outline goes clockwise from the top point. The left curve mirrors the right one about x
    // = 16, each x becoming 32 - x (29 to 3, 24 to 8), so both sides must be edited together.
    // closeSubpath() adds the last edge from (3, 6) back to the top.
    outline.moveTo(16, 1.5);
    outline.lineTo(29, 6);
    outline.cubicTo(29, 19, 24, 26, 16, 30.5);
    outline.cubicTo(8, 26, 3, 19, 3, 6);
    outline.closeSubpath();
    painter.setPen(QPen(fill.darker(140), 1.2));
    painter.setBrush(fill);
    painter.drawPath(outline);
    QFont font;
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(signColor);
    // The rectangle is centred at y = 15 instead of 16, which lifts the sign by one pixel, towards
    // the wider upper part of the shield.
    painter.drawText(QRect(0, 1, 32, 28), Qt::AlignCenter, sign);
    return pixmap;
}

QPixmap folder(bool open)
{
    QPixmap pixmap = canvas(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(160, 120, 30));
    painter.setBrush(QColor(240, 200, 90));
    painter.drawRect(QRectF(1.5, 3.5, 6, 2));
    // The open folder has a body one pixel narrower, ending at 13.5, and a lighter slanted flap
    // painted over it that sticks out to 15.5. The flap must come after the body or the body would
    // cover it.
    if (open) {
        painter.drawRect(QRectF(1.5, 5.5, 12, 8));
        painter.setBrush(QColor(250, 220, 120));
        QPainterPath flap;
        flap.moveTo(3.5, 8.5);
        flap.lineTo(15.5, 8.5);
        flap.lineTo(13.5, 13.5);
        flap.lineTo(1.5, 13.5);
        flap.closeSubpath();
        painter.drawPath(flap);
    } else {
        painter.drawRect(QRectF(1.5, 5.5, 13, 8));
    }
    return pixmap;
}

QPixmap squareGlyph(const QColor &fill, const QString &glyph, int size = 16)
{
    QPixmap pixmap = canvas(size, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(fill.darker(140));
    painter.setBrush(fill);
    // The square keeps a margin of 1.5 on every side and the glyph is 5 pixels smaller than the
    // picture: size 16 gives a 13 x 13 square with an 11 pixel glyph, size 40 a 37 x 37 square
    // with a 35 pixel one. A size of 5 or less would ask for a font size that QFont does not
    // accept.
    painter.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), 3, 3);
    QFont font;
    font.setPixelSize(size - 5);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}

QPixmap sign(bool plus)
{
    QPixmap pixmap = canvas(16, 16);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(70, 70, 70), 2));
    painter.drawLine(4, 8, 12, 8);
    if (plus)
        painter.drawLine(8, 4, 8, 12);
    return pixmap;
}

// 26 x 16 switches: green and amber with the knob at the right, light grey with it at the left.
QPixmap switchImage(int state)
{
    QPixmap pixmap = canvas(26, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // State 1 is green and 2 is amber; the last branch takes every other value, 0 included.
    const QColor track = state == 1 ? QColor(76, 175, 80) : state == 2 ? QColor(255, 179, 0) : QColor(205, 205, 205);
    painter.setPen(QPen(track.darker(120), 1));
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(0.5, 1.5, 25, 13), 6.5, 6.5);
    painter.setPen(QPen(QColor(150, 150, 150), 1));
    painter.setBrush(Qt::white);
    // Just state 0 puts the 11 wide knob at the left, covering 1.5 to 12.5; otherwise it covers
    // 12.5 to 23.5, inside the track that ends at 25.5.
    const qreal x = state == 0 ? 1.5 : 12.5;
    painter.drawEllipse(QRectF(x, 2.5, 11, 11));
    return pixmap;
}

QPixmap clearImage()
{
    QPixmap pixmap = canvas(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(160, 160, 160));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return pixmap;
}

QPixmap windowImage()
{
    QPixmap pixmap = canvas(16, 16);
    QPainter painter(&pixmap);
    painter.setPen(QColor(90, 110, 140));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 2, 13, 11);
    // The title strip fills columns 2 to 13, exactly the inside of the outline at 1 and 14, so the
    // frame stays visible around it.
    painter.fillRect(2, 3, 12, 3, QColor(90, 130, 200));
    return pixmap;
}

QPixmap deviceImage()
{
    QPixmap pixmap = canvas(16, 16);
    QPainter painter(&pixmap);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(QColor(70, 70, 80));
    painter.drawRect(3, 3, 9, 9);
    painter.setPen(QColor(150, 150, 150));
    // Gives four pins per side, at 4, 6, 8 and 10. They occupy 0 to 2 and 13 to 15, right next to
    // the body's outline at 3 and 12.
    for (int i = 4; i <= 11; i += 2) {
        painter.drawLine(i, 0, i, 2);
        painter.drawLine(i, 13, i, 15);
        painter.drawLine(0, i, 2, i);
        painter.drawLine(13, i, 15, i);
    }
    return pixmap;
}

QPixmap bannerImage(int w, int h, const QString &title)
{
    // No transparent fill is needed here because the two rectangles below cover every pixel. The
    // lower one takes h - h / 3, so the rounding of the integer division leaves no gap: a height
    // of 300 splits into 100 and 200.
    QPixmap pixmap(w, h);
    QPainter painter(&pixmap);
    // The gradient runs to the bottom right corner of the whole picture, but just the top third is
    // painted with it. At 460 x 300 the strip therefore gets about 80% of the way to the second
    // colour.
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(8, 65, 115));
    gradient.setColorAt(1, QColor(24, 121, 156));
    painter.fillRect(0, 0, w, h / 3, gradient);
    painter.fillRect(0, h / 3, w, h - h / 3, Qt::white);
    QFont font;
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(30, 0, w - 60, h / 3), Qt::AlignVCenter | Qt::AlignLeft, title);
    return pixmap;
}

QPixmap vendorLogo()
{
    int size = 0;
    const unsigned char *bytes = defaultVendorLogo(&size);
    QPixmap pixmap;
    if (bytes && size > 0)
        pixmap.loadFromData(bytes, uint(size), "PNG");
    // The pixmap is null both when there are no bytes and when they do not decode as PNG, so this
    // one check covers both cases with a drawn 40 x 40 square.
    if (pixmap.isNull())
        pixmap = squareGlyph(QColor(8, 65, 115), QStringLiteral("A"), 40);
    return pixmap;
}

QPixmap make(EmbeddedImage image)
{
    // Leaving out a default case lets a compiler that checks enum switches point out a new
    // enumerator without a picture. A value outside the enumeration falls through to the null
    // pixmap at the end.
    switch (image) {
    case EmbeddedImage::MessageInformation: return shield(QColor(36, 110, 200), Qt::white, QStringLiteral("i"));
    case EmbeddedImage::MessageQuestion: return shield(QColor(36, 110, 200), Qt::white, QStringLiteral("?"));
    case EmbeddedImage::MessageWarning: return shield(QColor(245, 180, 30), Qt::black, QStringLiteral("!"));
    case EmbeddedImage::MessageError: return shield(QColor(200, 30, 30), Qt::white, QStringLiteral("\u00D7"));
    case EmbeddedImage::MessageSuccess: return shield(QColor(40, 150, 40), Qt::white, QStringLiteral("\u2713"));
    case EmbeddedImage::WizardBack: return arrow(true, QColor(90, 90, 90), 24);
    case EmbeddedImage::WizardBackActive: return arrow(true, QColor(24, 121, 156), 24);
    case EmbeddedImage::WizardBackDisabled: return arrow(true, QColor(200, 200, 200), 24);
    case EmbeddedImage::Clear: return clearImage();
    case EmbeddedImage::BackArrow: return arrow(true, QColor(90, 90, 90), 16);
    case EmbeddedImage::BackArrowActive: return arrow(true, QColor(24, 121, 156), 16);
    case EmbeddedImage::ForwardArrow: return arrow(false, QColor(90, 90, 90), 16);
    case EmbeddedImage::ForwardArrowActive: return arrow(false, QColor(24, 121, 156), 16);
    case EmbeddedImage::FolderOpen: return folder(true);
    case EmbeddedImage::FolderClosed: return folder(false);
    case EmbeddedImage::Device: return deviceImage();
    case EmbeddedImage::Window: return windowImage();
    case EmbeddedImage::Group: return squareGlyph(QColor(120, 120, 160), QStringLiteral("\u2261"));
    case EmbeddedImage::Minus: return sign(false);
    case EmbeddedImage::Plus: return sign(true);
    case EmbeddedImage::SwitchOff: return switchImage(0);
    case EmbeddedImage::SwitchOn: return switchImage(1);
    case EmbeddedImage::SwitchMixed: return switchImage(2);
    case EmbeddedImage::Revealed: return chevron(true);
    case EmbeddedImage::Concealed: return chevron(false);
    case EmbeddedImage::Edit: return ellipsisImage();
    case EmbeddedImage::DropDown: return dropDownImage();
    case EmbeddedImage::Chip: return chipImage();
    case EmbeddedImage::FirstPage: return pageStep(false, true);
    case EmbeddedImage::PreviousPage: return pageStep(false, false);
    case EmbeddedImage::NextPage: return pageStep(true, false);
    case EmbeddedImage::LastPage: return pageStep(true, true);
    case EmbeddedImage::PageSheet: return paperPicture(0);
    case EmbeddedImage::Envelope: return paperPicture(1);
    case EmbeddedImage::PaperSource: return paperPicture(2);
    case EmbeddedImage::TargetIdle: return lamp(QColor(170, 170, 170));
    case EmbeddedImage::TargetRunning: return lamp(QColor(60, 190, 60));
    case EmbeddedImage::TitleButton0: return squareGlyph(QColor(52, 103, 184), QStringLiteral("+"));
    case EmbeddedImage::TitleButton1: return squareGlyph(QColor(52, 103, 184), QStringLiteral("-"));
    case EmbeddedImage::TitleButton2: return squareGlyph(QColor(68, 166, 57), QStringLiteral("\u25B6"));
    case EmbeddedImage::TitleButton3: return squareGlyph(QColor(214, 36, 48), QStringLiteral("\u25A0"));
    case EmbeddedImage::TitleButton4: return squareGlyph(QColor(128, 128, 128), QStringLiteral("\u21BB"));
    case EmbeddedImage::Commit: return squareGlyph(QColor(68, 166, 57), QStringLiteral("\u2191"));
    case EmbeddedImage::Update: return squareGlyph(QColor(52, 103, 184), QStringLiteral("\u2193"));
    case EmbeddedImage::Revert: return squareGlyph(QColor(240, 109, 21), QStringLiteral("\u21B6"));
    case EmbeddedImage::Add: return squareGlyph(QColor(68, 166, 57), QStringLiteral("+"));
    case EmbeddedImage::Remove: return squareGlyph(QColor(214, 36, 48), QStringLiteral("\u2212"));
    case EmbeddedImage::Resolved: return squareGlyph(QColor(60, 176, 139), QStringLiteral("\u2713"));
    case EmbeddedImage::About: return bannerImage(460, 300, QString::fromUtf8(productTitle()));
    case EmbeddedImage::Splash: {
        // A null splash image is replaced by the same banner that About shows.
        const QImage image = splashImage();
        return image.isNull() ? bannerImage(460, 300, QString::fromUtf8(productTitle())) : QPixmap::fromImage(image);
    }
    case EmbeddedImage::VendorLogo: return vendorLogo();
    case EmbeddedImage::LargeChevronUp: return chevron(true, 24);
    case EmbeddedImage::LargeChevronUpActive: return chevron(true, 24, QColor(110, 170, 230));
    case EmbeddedImage::LargeChevronUpDisabled: return chevron(true, 24, QColor(210, 210, 210));
    case EmbeddedImage::LargeChevronDown: return chevron(false, 24);
    case EmbeddedImage::LargeChevronDownActive: return chevron(false, 24, QColor(110, 170, 230));
    case EmbeddedImage::LargeChevronDownDisabled: return chevron(false, 24, QColor(210, 210, 210));
    case EmbeddedImage::BranchExpanded: return branchArrow(true);
    case EmbeddedImage::BranchCollapsed: return branchArrow(false);
    }
    return QPixmap();
}

} // namespace

QPixmap embeddedPixmap(EmbeddedImage image)
{
    // Filled on demand and never emptied, so the title or splash image found at the first request
    // stays in that picture for the rest of the process. A null pixmap is cached like any other
    // and is not made again. Nothing locks the hash, so calls belong on the GUI thread.
    static QHash<int, QPixmap> cache;
    const int key = int(image);
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.insert(key, make(image));
    return found.value();
}

QIcon embeddedIcon(EmbeddedImage image)
{
    // Builds a new icon on each call, but the pixel data is shared with the cached pixmap through
    // Qt's implicit sharing.
    return QIcon(embeddedPixmap(image));
}

namespace {
// False, the light set, until setDarkIconSet() is called.
bool g_darkIconSet = false;
}

void setDarkIconSet(bool dark)
{
    g_darkIconSet = dark;
}

bool darkIconSet()
{
    return g_darkIconSet;
}
