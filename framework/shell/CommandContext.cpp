/*
 * Holds the context object through a QPointer, so a destroyed object reads as null.
 */
#include "shell/CommandContext.h"

#include <QObject>
#include <QPointer>

namespace {
QPointer<QObject> g_context;
}

void setCommandContext(QObject *object)
{
    g_context = object;
}

QObject *commandContext()
{
    return g_context;
}
