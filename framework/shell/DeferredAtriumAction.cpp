/*
 * Re-emits an action's own activation as deferredActivated() once the thread runs at most one
 * event loop. Each constructor makes the same connection from the inherited activated signal to
 * onActivated(), which either emits at once or queues another call to itself. No state is kept
 * between tries, so two activations made during a dialog lead to two deferred signals.
 */
#include "shell/DeferredAtriumAction.h"

#include <QThread>
#include <QTimer>

int DeferredAtriumAction::eventLoopLevel()
{
    // QThread::loopLevel counts the running event loops of the thread, QCoreApplication::exec's
    // included.
    return QThread::currentThread()->loopLevel();
}

DeferredAtriumAction::DeferredAtriumAction(QObject *parent, const char *name, bool toggle)
    : AtriumAction(parent, name, toggle)
{
    connectOwnActivation();
}

DeferredAtriumAction::DeferredAtriumAction(const QIcon &icon, QObject *parent, const char *name, bool toggle)
    : AtriumAction(icon, parent, name, toggle)
{
    connectOwnActivation();
}

DeferredAtriumAction::DeferredAtriumAction(const QString &text, const QIcon &icon, const QString &menuText,
                                           const QKeySequence &key, QObject *parent, const char *name, bool toggle)
    : AtriumAction(text, icon, menuText, key, parent, name, toggle)
{
    connectOwnActivation();
}

DeferredAtriumAction::DeferredAtriumAction(const QString &text, const QIcon &icon, const QString &menuText,
                                           const QKeySequence &key, const QKeySequence &secondaryKey,
                                           QObject *parent, const char *name, bool toggle)
    : AtriumAction(text, icon, menuText, key, secondaryKey, parent, name, toggle)
{
    connectOwnActivation();
}

DeferredAtriumAction::DeferredAtriumAction(const QString &text, const QString &menuText, const QKeySequence &key,
                                           QObject *parent, const char *name, bool toggle)
    : AtriumAction(text, menuText, key, parent, name, toggle)
{
    connectOwnActivation();
}

DeferredAtriumAction::DeferredAtriumAction(const QString &text, const QString &menuText, const QKeySequence &key,
                                           const QKeySequence &secondaryKey, QObject *parent, const char *name,
                                           bool toggle)
    : AtriumAction(text, menuText, key, secondaryKey, parent, name, toggle)
{
    connectOwnActivation();
}

void DeferredAtriumAction::connectOwnActivation()
{
    connect(this, &Q3Action::activated, this, &DeferredAtriumAction::onActivated);
}

void DeferredAtriumAction::onActivated()
{
    // Level 1 is the application's main loop alone and level 0 means no loop runs, so both deliver
    // synchronously. A dialog's exec() called from a handler makes it 2, and the signal has to
    // wait.
    if (eventLoopLevel() <= 1) {
        emit deferredActivated();
        return;
    }
    // The nested loop itself runs this zero timer, so the level is checked again on its later
    // passes until it ends. Passing this as context drops the pending call if the action is
    // destroyed.
    QTimer::singleShot(0, this, &DeferredAtriumAction::onActivated);
}
