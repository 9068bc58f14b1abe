#pragma once

#include "shell/AtriumAction.h"

// A command whose activation is delivered only once no nested event loop (a modal dialog, a
// popup menu, a progress loop) runs any more. Receivers connect to deferredActivated().
class DeferredAtriumAction : public AtriumAction
{
    Q_OBJECT

public:
    explicit DeferredAtriumAction(QObject *parent = nullptr, const char *name = nullptr, bool toggle = false);
    DeferredAtriumAction(const QIcon &icon, QObject *parent, const char *name, bool toggle = false);
    DeferredAtriumAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &key,
                         QObject *parent, const char *name, bool toggle = false);
    DeferredAtriumAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &key,
                         const QKeySequence &secondaryKey, QObject *parent, const char *name, bool toggle = false);
    DeferredAtriumAction(const QString &text, const QString &menuText, const QKeySequence &key, QObject *parent,
                         const char *name, bool toggle = false);
    DeferredAtriumAction(const QString &text, const QString &menuText, const QKeySequence &key,
                         const QKeySequence &secondaryKey, QObject *parent, const char *name, bool toggle = false);

    // The depth of nested event loops that the application runs, as the deferral counts it.
    static int eventLoopLevel();

public slots:
    void onActivated();

signals:
    void deferredActivated();

private:
    void connectOwnActivation();
};
