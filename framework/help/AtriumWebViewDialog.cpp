/*
 * Shows one page in a dialog and derives the dialog's size and position from a style map when it
 * is first shown. The constructor loads the page, setStyleMap stores the style and resets the
 * state, and showEvent leads to initialLayoutCompleted, which applies the rectangle from placement
 * once. A close requested before that moment is kept in m_pendingClose and carried out at the
 * first showing instead of placing the dialog.
 */
#include "help/AtriumWebViewDialog.h"

#include "help/AtriumWebView.h"

#include <QFontMetrics>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

AtriumWebViewDialog::AtriumWebViewDialog(const QUrl &url, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new AtriumWebView(this);
    layout->addWidget(m_view);
    connect(m_view, &AtriumWebView::titleChanged, this, &QWidget::setWindowTitle);
    setUrl(url);
}

void AtriumWebViewDialog::setUrl(const QUrl &url)
{
    m_view->load(url);
    // The view emits titleChanged only when the title differs from the former one, so the caption
    // is also set here.
    setWindowTitle(m_view->title());
}

void AtriumWebViewDialog::setStyleMap(const WebViewStyle &style)
{
    m_style = style;
    // Both flags must be cleared for the next show event to place the dialog again; until then the
    // new style has no visible effect beyond the emptied size.
    m_placed = false;
    m_layoutSeen = false;
    resize(0, 0);
}

void AtriumWebViewDialog::closeWindowRequested(int status)
{
    // Before placement the request is only noted, and initialLayoutCompleted closes the dialog
    // later.
    if (isPlaced())
        done(status);
    else
        m_pendingClose = true;
}

void AtriumWebViewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The page is laid out as soon as it is loaded; the first showing stands for that moment.
    initialLayoutCompleted();
}

void AtriumWebViewDialog::initialLayoutCompleted()
{
    // Later loads in the same dialog keep its place.
    if (m_placed || m_layoutSeen)
        return;
    // Set even when a close is pending, whereas m_placed stays false in that case.
    m_layoutSeen = true;
    if (m_pendingClose) {
        // The zero timer puts the close after the show event, when the event loop of a modal exec
        // is running and can be left.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    m_placed = true;
    const QScreen *screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The laid-out size of the page, which placement uses for lengths given as auto.
    const QSize contents(int(m_view->document()->idealWidth()), int(m_view->document()->size().height()));
    bool fixed = false;
    const QRect place = placement(m_style, available, font(), contents, &fixed);
    move(place.topLeft());
    if (fixed)
        setFixedSize(place.size());
    else
        resize(place.size());
    const QString opacity = styleValue(m_style, QStringLiteral("opacity"));
    if (!opacity.isEmpty())
        setWindowOpacity(opacity.toDouble());
}

QRect AtriumWebViewDialog::placement(const WebViewStyle &style, const QRect &available, const QFont &font,
                                     const QSize &contents, bool *fixedSize)
{
    const QFontMetrics metrics(font);
    // -1 stands for a length the style does not give, which keeps it apart from a given 0.
    int width = -1;
    int height = -1;
    double ratio = 1.618;
    // Turns a style value into pixels. On an area 1920 wide, a width of 50 percent gives 960; 40
    // em with an average character width of 7 gives 280. Vertical em lengths count in line heights
    // instead.
    const auto length = [&](const QPair<QString, StyleUnit> &value, bool horizontal) {
        switch (value.second) {
        case StyleUnit::Em:
            return value.first.toInt() * (horizontal ? metrics.averageCharWidth() : metrics.height());
        case StyleUnit::Percent:
            return int(value.first.toDouble() * (horizontal ? available.width() : available.height()) / 100.0);
        case StyleUnit::Auto:
            return horizontal ? contents.width() : contents.height();
        default:
            return value.first.toInt();
        }
    };
    if (style.contains(QStringLiteral("width")))
        width = length(style.value(QStringLiteral("width")), true);
    if (style.contains(QStringLiteral("height")))
        height = length(style.value(QStringLiteral("height")), false);
    // An absent or unlisted ratio keeps the 1.618 set above.
    const QString aspect = styleValue(style, QStringLiteral("aspect-ratio"));
    if (aspect == QLatin1String("golden"))
        ratio = 1.618;
    else if (aspect == QLatin1String("four-by-three"))
        ratio = 1.333;
    else if (aspect == QLatin1String("sixteen-by-nine"))
        ratio = 1.778;
    // A single given length yields the other through the ratio: a width of 960 at sixteen-by-nine
    // gives 960 / 1.778, cut to 539. With neither given, the rectangle is empty.
    if (width >= 0 && height < 0)
        height = int(width / ratio);
    else if (height >= 0 && width < 0)
        width = int(height * ratio);
    else if (width < 0 && height < 0)
        width = height = 0;
    // The limits come after the ratio, so a large dialog can lose its proportions: a width of 1900
    // asks for a height of 1174 at the golden ratio, but gets 1000 on an area that high.
    width = std::min(width, available.width());
    height = std::min(height, available.height());
    if (fixedSize)
        *fixedSize = styleValue(style, QStringLiteral("resize")) == QLatin1String("disabled");

    // Edges and corners count from the screen's origin; only centring adds the area's origin.
    const QString alignment = styleValue(style, QStringLiteral("alignment"));
    // For an area of 1920 by 1040 at (0, 40) and a size of 960 by 539, the centred origin is (480,
    // 291).
    const int centreX = available.x() + available.width() / 2 - width / 2;
    const int centreY = available.y() + available.height() / 2 - height / 2;
    const int right = available.width() - width;
    const int bottom = available.height() - height;
    // An absent or unlisted alignment stays centred.
    QPoint origin(centreX, centreY);
    if (alignment == QLatin1String("none") || alignment == QLatin1String("top-left"))
        origin = {0, 0};
    else if (alignment == QLatin1String("top"))
        origin = {centreX, 0};
    else if (alignment == QLatin1String("bottom"))
        origin = {centreX, bottom};
    else if (alignment == QLatin1String("left"))
        origin = {0, centreY};
    else if (alignment == QLatin1String("right"))
        origin = {right, centreY};
    else if (alignment == QLatin1String("top-right"))
        origin = {right, 0};
    else if (alignment == QLatin1String("bottom-left"))
        origin = {0, bottom};
    else if (alignment == QLatin1String("bottom-right"))
        origin = {right, bottom};
    return QRect(origin, QSize(width, height));
}
