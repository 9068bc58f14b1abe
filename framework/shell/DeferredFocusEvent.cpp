/*
 * Builds the event from its fixed type and the target widget.
 */
#include "shell/DeferredFocusEvent.h"

#include <QWidget>

DeferredFocusEvent::DeferredFocusEvent(QWidget *widget)
    : QEvent(eventType)
    , m_widget(widget)
{
}
