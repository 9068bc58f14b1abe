/*
 * Turns a widget's tool-tip events into maybeTip calls, with m_current holding the event for just
 * that long so that tip can place the text.
 */
#include "widgets/qt3/QTxToolTip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace QTx {

ToolTip::ToolTip(QWidget *widget)
    : QObject(widget)
{
    widget->installEventFilter(this);
}

QWidget *ToolTip::parentWidget() const
{
    return static_cast<QWidget *>(parent());
}

bool ToolTip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent())
        return false;
    if (event->type() == QEvent::ToolTip) {
        // A tool-tip event arriving during maybeTip is swallowed, which keeps m_current on the
        // outer event.
        if (m_current)
            return true;
        m_current = static_cast<QHelpEvent *>(event);
        maybeTip(m_current->pos());
        m_current = nullptr;
        return true;
    }
    // Empty text hides the tip; the key still reaches the widget.
    if (event->type() == QEvent::KeyPress)
        QToolTip::showText(QPoint(), QString());
    return false;
}

void ToolTip::tip(const QRect &rect, const QString &text)
{
    if (m_current)
        QToolTip::showText(m_current->globalPos(), text, parentWidget(), rect);
}

} // namespace QTx
