#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

// An event that emits activated() when the application delivers it, so that work asked for
// inside a handler runs after that handler has returned. A target given at construction
// guards the delivery: once the target is gone the event does nothing.
class DeferredAction : public QObject, public QEvent
{
    Q_OBJECT

public:
    // The application's first user event type, shared with the deferred focus event.
    static constexpr QEvent::Type eventType = QEvent::User;

    explicit DeferredAction(QObject *target = nullptr);

    QObject *target() const { return m_target; }
    // Emits activated() unless the target given at construction is gone.
    void activate();

    // Posts a new deferred action for the target to the application; the receiver runs once
    // the event arrives, unless the target is gone by then.
    template <typename Receiver, typename Slot>
    static void post(Receiver *target, Slot slot)
    {
        auto *action = new DeferredAction(target);
        QObject::connect(action, &DeferredAction::activated, target, slot);
        postToApplication(action);
    }

signals:
    void activated();

private:
    static void postToApplication(DeferredAction *action);

    QPointer<QObject> m_target;
    bool m_guarded = false;
};
