/*
 * Provides three independent helpers: a clipboard wrapper that remembers a kind number for text it
 * set itself, a timer whose interval changes by a factor after each timeout, and an object that
 * shows the wait cursor for as long as it lives.
 */
#include "widgets/SmallUtilities.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

AtriumClipboard *AtriumClipboard::instance()
{
    static AtriumClipboard *clipboard = new AtriumClipboard;
    return clipboard;
}

AtriumClipboard::AtriumClipboard()
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &AtriumClipboard::changed);
}

void AtriumClipboard::setText(const QString &text, int kind)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    // Set after the text, because a change signal arriving during setText resets m_kind to 0.
    m_kind = kind;
}

QString AtriumClipboard::text() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void AtriumClipboard::changed(QClipboard::Mode mode)
{
    if (mode == QClipboard::Clipboard)
        m_kind = 0;
}

BackoffTimer::BackoffTimer(QObject *parent, const char *name, int minimum, int maximum, double factor)
    : QObject(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_current(minimum)
    , m_factor(factor)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &BackoffTimer::onTimeout);
}

void BackoffTimer::configure(int minimum, int maximum, double factor, bool fromMinimum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_factor = factor;
    start(fromMinimum);
}

void BackoffTimer::start(bool fromMinimum)
{
    m_active = true;
    m_current = fromMinimum ? m_minimum : m_maximum;
    m_timer.start(m_current);
}

void BackoffTimer::stop()
{
    m_active = false;
    m_timer.stop();
}

void BackoffTimer::touch(bool fromMinimum)
{
    // A stopped timer stays stopped; on a running one the wait begins anew.
    if (!m_active)
        return;
    m_current = fromMinimum ? m_minimum : m_maximum;
    m_timer.stop();
    m_timer.start(m_current);
}

void BackoffTimer::touch()
{
    touch(true);
}

void BackoffTimer::onTimeout()
{
    emit timeout();
    // A handler may have called stop() during the signal; then the timer is not armed again.
    if (!m_active)
        return;
    // With limits 100 and 1000 and factor 2 the intervals run 100, 200, 400, 800, 1000, 1000; a
    // factor of 0.5 started from the maximum shrinks them until 100 holds.
    m_current = int(m_current * m_factor);
    if (m_current > m_maximum)
        m_current = m_maximum;
    if (m_current < m_minimum)
        m_current = m_minimum;
    m_timer.start(m_current);
}

WaitCursor::WaitCursor()
{
    // Qt stacks override cursors, so nested objects work as long as each one is restored once.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}
