/*
 * Turns presses that the scroll bar itself cannot act on, because its value is already at the end
 * of the range, into move signals for the view. A press picks an action code, which is emitted at
 * once and then again from a single-shot timer until a release or a leave event clears it. The
 * base class still gets each mouse event afterwards.
 */
#include "widgets/AtriumScrollBar.h"

#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>

AtriumScrollBar::AtriumScrollBar(Qt::Orientation orientation, QWidget *parent, const char *name)
    : QScrollBar(orientation, parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &AtriumScrollBar::repeaterTimeout);
}

void AtriumScrollBar::doEmit()
{
    // A slot may run an event loop in which the timer fires again; the flag drops that nested
    // emission.
    if (m_emitting)
        return;
    m_emitting = true;
    switch (m_pending) {
    case 1: emit moveDown(); break;
    case 2: emit moveUp(); break;
    case 3: emit moveLeft(); break;
    case 4: emit moveRight(); break;
    case 5: emit moveDownPage(); break;
    case 6: emit moveUpPage(); break;
    case 7: emit moveLeftPage(); break;
    case 8: emit moveRightPage(); break;
    default: break;
    }
    m_emitting = false;
}

void AtriumScrollBar::repeaterTimeout()
{
    // The timer is restarted before the emission so that a slot can end the repeat with
    // stopRepeat(); in the other order the timer would start again after the stop.
    m_timer->start(50);
    doEmit();
}

void AtriumScrollBar::startRepeat(int action)
{
    m_pending = action;
    doEmit();
    m_timer->start(500);
}

void AtriumScrollBar::stopRepeat()
{
    if (m_pending == 0)
        return;
    m_timer->stop();
    m_pending = 0;
}

void AtriumScrollBar::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QStyle::SubControl control =
        style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->position().toPoint(), this);
    const bool vertical = orientation() == Qt::Vertical;
    int action = 0;
    // The value is tested before the base class moves it, so a press that only just reaches the
    // end emits nothing.
    if (control == QStyle::SC_ScrollBarSubLine && value() == minimum())
        action = vertical ? 2 : 3;
    else if (control == QStyle::SC_ScrollBarAddLine && value() == maximum())
        action = vertical ? 1 : 4;
    else if (control == QStyle::SC_ScrollBarSlider && minimum() == maximum()) {
        // With a single-value range the half that was hit picks the page direction: at height 100,
        // y 70 gives page down and y 50 page up.
        if (vertical)
            action = event->position().y() > height() / 2 ? 5 : 6;
        else
            action = event->position().x() > width() / 2 ? 8 : 7;
    }
    if (action != 0)
        startRepeat(action);
    QScrollBar::mousePressEvent(event);
}

void AtriumScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    stopRepeat();
    QScrollBar::mouseReleaseEvent(event);
}

void AtriumScrollBar::leaveEvent(QEvent *event)
{
    stopRepeat();
    QScrollBar::leaveEvent(event);
}

void AtriumScrollBar::wheelEvent(QWheelEvent *event)
{
    if (m_wheelEnabled)
        QScrollBar::wheelEvent(event);
    else
        event->ignore();
}
