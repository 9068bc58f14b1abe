#include "widgets/IAtriumWindow.h"

namespace {
IAtriumWindow *g_atriumWindow = nullptr;
}

IAtriumWindow::~IAtriumWindow()
{
    if (g_atriumWindow == this)
        g_atriumWindow = nullptr;
}

IAtriumWindow *atriumWindow()
{
    return g_atriumWindow;
}

void setAtriumWindow(IAtriumWindow *window)
{
    g_atriumWindow = window;
}

AtriumWindowSignals *AtriumWindowSignals::instance()
{
    static AtriumWindowSignals notifier;
    return &notifier;
}
