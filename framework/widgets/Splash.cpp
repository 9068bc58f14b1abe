/*
 * Shows a picture with a status line and notice lines while the application starts. The
 * constructor sizes, centres and shows the window, and paintEvent draws all of its content. Both
 * the constructor and setMessage repaint directly and then process events, so a change appears
 * without a return to the main event loop.
 */
#include "widgets/Splash.h"

#include "base/ProductIdentity.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

Splash::Splash(QWidget *parent, const QPixmap &image, int hideAfter, const QString &message)
    : QLabel(parent, Qt::WindowFlags(0xC0F))
    , m_message(message.isEmpty() ? QStringLiteral("Initializing...") : message)
{
    // A value of 1 makes the window fully transparent, though it is still created and shown; a
    // missing setting leaves it visible.
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *value = settings->findSetting(QStringLiteral("Environment/Splash Screen")))
            if (value->intValue() == 1)
                setWindowOpacity(0.0);
    setBackgroundRole(QPalette::Base);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setPixmap(image);
    QFont small = font();
    small.setPointSize(7);
    setFont(small);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Needs the size from adjustSize. On a 1920 pixel wide screen starting at 0, a 600 wide
        // window gets x = 959 - 300 = 659.
        move((area.left() + area.right()) / 2 - width() / 2, (area.top() + area.bottom()) / 2 - height() / 2);
    }
    if (hideAfter > 0)
        QTimer::singleShot(hideAfter, this, &Splash::timeout);
    show();
    repaint();
    QApplication::processEvents();
}

Splash::Splash(QWidget *parent, const QString &pictureFile, int hideAfter, const QString &message, bool)
    : Splash(parent, QPixmap(pictureFile), hideAfter, message)
{
}

void Splash::setMessage(const QString &message)
{
    m_message = message;
    repaint();
    QApplication::processEvents();
}

// Only hides the window; the object remains, so setMessage may still be called.
void Splash::timeout()
{
    hide();
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width(), h = height();
    const QPixmap image = pixmap();
    painter.drawPixmap(1, 1, image, 0, 0, w, h);
    const int lineSpacing = fontMetrics().lineSpacing();
    painter.setFont(font());
    painter.setPen(QColor(64, 64, 64));
    // With a height of 300 and a line spacing of 12 the message sits at 224 and the first notice
    // at 242.
    int y = h - 3 * lineSpacing - 40;
    painter.drawText(30, y, m_message);
    y += (3 * lineSpacing) / 2;
    for (const char *const *line = copyrightTexts(); line && *line; ++line) {
        painter.drawText(30, y, QStringLiteral("\u00A9 ") + QString::fromUtf8(*line));
        y += lineSpacing;
    }
}
