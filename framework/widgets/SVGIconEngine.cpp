/*
 * Renders SVG text to pixmaps on demand and keeps the results in the global QPixmapCache. paint()
 * goes through pixmap(), which looks up cacheKey() first and calls render() only on a miss, then
 * lets the application style adapt the picture to the icon mode. The serial number separates one
 * icon's cache entries from another's, and clones share it. The style element is shared by all
 * engines and is put into the text at render time.
 */
#include "widgets/SVGIconEngine.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <cstring>

namespace {
int g_nextSerial = 0;
QString g_styleElement;

char *duplicate(const char *text)
{
    const size_t length = std::strlen(text);
    char *copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}
} // namespace

// Without a copy the text must outlive this engine and its clones, which then point at the same
// characters.
SVGIconEngine::SVGIconEngine(const char *text, bool copy)
    : m_text(copy ? duplicate(text) : text)
    , m_ownsText(copy)
    , m_serial(g_nextSerial++)
{
}

SVGIconEngine::SVGIconEngine(const char *text, bool ownsText, int serial)
    : m_text(ownsText ? duplicate(text) : text)
    , m_ownsText(ownsText)
    , m_serial(serial)
{
}

SVGIconEngine::~SVGIconEngine()
{
    if (m_ownsText)
        delete[] m_text;
}

QString SVGIconEngine::key() const
{
    return QStringLiteral("SVGIconEngine");
}

// Keeping the serial lets the clone find pixmaps already cached. An owned text is duplicated
// again, so each engine deletes its own buffer.
QIconEngine *SVGIconEngine::clone() const
{
    return new SVGIconEngine(m_text, m_ownsText, m_serial);
}

// For serial 10, size 16 by 16, mode Normal (0) and state Off (1), the packed number is 40080001
// in hex and the key is SVGIconEngine_a_40080001.
QString SVGIconEngine::cacheKey(const QSize &size, QIcon::Mode mode, QIcon::State state) const
{
    const quint64 packed = ((((quint64(size.width()) << 11) | quint64(size.height())) << 11 | quint64(mode)) << 4)
        | quint64(state);
    return QStringLiteral("SVGIconEngine_") + QString::number(m_serial, 16) + u'_' + QString::number(packed, 16);
}

QPixmap SVGIconEngine::render(const QSize &requested) const
{
    // A 22 by 22 request is drawn at 16 by 16; other sizes are taken as asked.
    const QSize asked = requested == QSize(22, 22) ? QSize(16, 16) : requested;
    QByteArray source(m_text);
    // Only text containing the exact placeholder <style/> is affected by the style sheet.
    if (!g_styleElement.isEmpty())
        source.replace("<style/>", g_styleElement.toUtf8());
    QSvgRenderer renderer(source);
    // The picture keeps its aspect ratio: the pixmap is the document's size scaled to fit.
    QSize size = renderer.isValid() ? renderer.defaultSize() : QSize();
    // A 32 by 16 document asked for at 16 by 16 gives a 16 by 8 pixmap. Unreadable SVG has no size
    // and yields a fully transparent pixmap of the asked size.
    if (size.isEmpty())
        size = asked;
    else
        size.scale(asked, Qt::KeepAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
    }
    return QPixmap::fromImage(image);
}

QPixmap SVGIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    const QString key = cacheKey(size, mode, state);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap rendered = render(size);
    QStyleOption option;
    option.palette = QApplication::palette();
    const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, rendered, &option);
    // A null answer from the style keeps the plain rendering.
    if (!styled.isNull())
        rendered = styled;
    if (!rendered.isNull())
        QPixmapCache::insert(key, rendered);
    return rendered;
}

void SVGIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
}

void makeSvgIcon(QIcon &icon, const char *text, bool copy)
{
    icon = QIcon(new SVGIconEngine(text, copy));
}

void setSvgIconStyleSheet(const QString &css, const QString &type)
{
    g_styleElement = css.isEmpty() ? QString()
                                   : QStringLiteral("<style type=\"") + type + QStringLiteral("\">") + css +
                                         QStringLiteral("</style>");
}

QString svgIconStyleElement()
{
    return g_styleElement;
}
