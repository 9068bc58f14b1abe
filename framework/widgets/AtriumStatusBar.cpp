#include "widgets/AtriumStatusBar.h"

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "widgets/PaintingFunctions.h"
#include "widgets/PaletteColor.h"

#include <QContextMenuEvent>
#include <QPainter>

namespace {
int g_pendingKind = 0;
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
    showKind(Note, text);
}

void AtriumStatusBar::removeMessage()
{
    m_text.clear();
    update();
}

void AtriumStatusBar::newText(const QString &text)
{
    if (m_contextMenuOpen)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    if (!g_lastImportant.isValid())
        g_lastImportant = now;
    if (g_pendingKind != 0) {
        g_lastImportant = now;
        m_kind = g_pendingKind;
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
    QPainter painter(this);
    const int code = m_kind == Error ? 0xF10 : m_kind == Warning ? 0xF03 : 0xF08;
    const PaletteColor color(code);
    const QString shown = elidedText(m_text, fontMetrics(), width() / 2);
    const QRect area(0, 0, fontMetrics().horizontalAdvance(shown) + 20, height());
    paintGradientBackground(color, &painter, QRectF(area), true, 0);
    painter.setPen(color.textColor());
    painter.drawText(area.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void AtriumStatusBar::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    m_contextMenuOpen = true;
    emit contextMenuRequested(event->globalPos());
    m_contextMenuOpen = false;
}
