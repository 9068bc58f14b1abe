/*
 * Keeps a copy of the last accepted message with its kind and paints it as a coloured band over
 * the normal status bar. showKind leaves the kind in a global, showMessage signals the new text,
 * and newText reads the global back to decide whether the text is stored. Important messages are
 * stored at once, plain ones only when the display time has passed.
 */
#include "widgets/AtriumStatusBar.h"

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"

#include <QContextMenuEvent>
#include <QPainter>

namespace {
// Carries the kind from showKind to newText, because messageChanged passes only the text; 0 means
// a plain message.
int g_pendingKind = 0;
// Shared by all status bars of the process, so an important message in one delays plain notes in
// the others.
QDateTime g_lastImportant;
} // namespace

AtriumStatusBar::AtriumStatusBar(QWidget *parent, const char *name)
    : QStatusBar(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    connect(this, &QStatusBar::messageChanged, this, &AtriumStatusBar::newText);
}

int AtriumStatusBar::errorDisplayTimeout()
{
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *value = settings->findSetting(QStringLiteral("Environment/Error Display Timeout")))
            return value->intValue();
    // Without settings or without the property the wait is 0, so a note replaces an error
    // immediately.
    return 0;
}

void AtriumStatusBar::setLastImportantTime(const QDateTime &time)
{
    g_lastImportant = time;
}

void AtriumStatusBar::showKind(int kind, const QString &text)
{
    g_pendingKind = kind;
    showMessage(text, 0);
    // An unchanged text does not signal; the message must still reach the overlay.
    if (currentMessage() == text && m_text != text)
        newText(text);
    g_pendingKind = 0;
}

void AtriumStatusBar::error(const QString &text)
{
    showKind(Error, text);
}

void AtriumStatusBar::warning(const QString &text)
{
    showKind(Warning, text);
}

void AtriumStatusBar::find(const QString &text)
{
    showKind(Find, text);
}

void AtriumStatusBar::note(const QString &text)
{
    // Note is 0, so newText treats this like any plain message and may hold it back.
    showKind(Note, text);
}

void AtriumStatusBar::removeMessage()
{
    // An empty text stops the overlay; the message held by QStatusBar itself is not cleared.
    m_text.clear();
    update();
}

void AtriumStatusBar::newText(const QString &text)
{
    // Texts that arrive while the context menu is open, such as status tips of its entries, must
    // not replace the stored message.
    if (m_contextMenuOpen)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // The first message starts the clock, so an early plain note waits as if an important message
    // had just been shown.
    if (!g_lastImportant.isValid())
        g_lastImportant = now;
    if (g_pendingKind != 0) {
        g_lastImportant = now;
        m_kind = g_pendingKind;
        // With a timeout of 10 and an error at 12:00:00, a note at 12:00:04 is not stored, while
        // one at 12:00:10 is.
        m_text = text;
    } else if (g_lastImportant.secsTo(now) >= errorDisplayTimeout()) {
        m_kind = Note;
        m_text = text;
    }
    update();
}

void AtriumStatusBar::paintEvent(QPaintEvent *event)
{
    QStatusBar::paintEvent(event);
    if (m_kind == Note || m_text.isEmpty())
        return;
    // The band ends before the first permanent widget of the bar.
    int left = width() - 1;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            left = std::min(left, child->x());
    QPainter painter(this);
    // With the first visible child at x 300 the text is elided to 287 pixels, and the strip below
    // clears x 295 to 298 between band and child.
    const QString shown = elidedText(m_text, painter.fontMetrics(), left - 13);
    painter.fillRect(QRect(QPoint(left - 5, 0), QPoint(left - 2, height() - 1)), palette().color(QPalette::Button));
    if (left <= 4)
        return;
    if (m_kind == Find) {
        PaletteColor band;
        band.setStop(0.0f, QColor(183, 201, 238));
        band.setStop(1.0f, QColor(118, 157, 218));
        band.setComponents(0xF00, QColor(77, 49, 141));
        paintGradientBackground(band, &painter, QRectF(1, 1, left - 5, height() - 2), true, 0);
        painter.setPen(palette().color(QPalette::Text));
    } else {
        const PaletteColor band(m_kind == Error ? 0xF2C : 0xF2B);
        paintGradientBackground(band, &painter, QRectF(1, 1, left - 2, height() - 2), false, 0);
        painter.setPen(band.textColor());
    }
    painter.drawText(QRect(QPoint(8, 0), QPoint(left + 2, height() - 1)), Qt::AlignVCenter | Qt::TextSingleLine,
                     shown);
}

void AtriumStatusBar::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // The flag covers just the emit, so the slot has to run its menu modally for the message to
    // stay protected.
    m_contextMenuOpen = true;
    emit contextMenuRequested(event->globalPos());
    m_contextMenuOpen = false;
}
