/*
 * Tracks the splash through a QPointer, which becomes null on its deletion.
 */
#include "shell/StartupSplash.h"

#include "widgets/Splash.h"

#include <QPointer>

namespace {
QPointer<Splash> g_splash;
}

Splash *startupSplash()
{
    return g_splash;
}

void setStartupSplash(Splash *splash)
{
    g_splash = splash;
}
