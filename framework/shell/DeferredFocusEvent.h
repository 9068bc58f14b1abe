#pragma once

#include <QEvent>
#include <QPointer>

class QWidget;

// Gives a widget the focus once the application delivers the event, so that a focus change
// asked for inside a handler happens after the handler's own focus changes. The widget may be
// gone by then.
class DeferredFocusEvent : public QEvent
{
public:
    // The application's first user event type.
    static constexpr QEvent::Type eventType = QEvent::User;

    explicit DeferredFocusEvent(QWidget *widget);

    QWidget *widget() const { return m_widget; }

private:
    QPointer<QWidget> m_widget;
};
