#pragma once

#include "shell/AtriumDockWindow.h"

class AtriumWindow;
class HelpView;

// The dock window of the IDE's help view, found by its name "HelpBrowser".
class HelpBrowser : public AtriumDockWindow
{
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget *mainWindow);

    HelpView *view() const { return m_view; }
    QString defaultDockSite(const QString &perspective) const override;

private:
    HelpView *m_view = nullptr;
};

// The main window's help browser, its view's links, highlights, context menu and messages
// going to the window.
HelpBrowser *createHelpBrowser(AtriumWindow *window);
