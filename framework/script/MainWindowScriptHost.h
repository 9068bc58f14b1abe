#pragma once

#include "script/ScriptSystemHost.h"

#include <QPointer>

class AtriumWindow;

// The main window's side of the IDE's script system: the run and stop commands follow the
// runs, failures are shown over the window, and a failure's place opens in an editor.
class MainWindowScriptHost : public ScriptSystemHost
{
public:
    explicit MainWindowScriptHost(AtriumWindow *window);

    void registerScriptObjects(ESContext *context) override;
    void setScriptRunning(bool running) override;
    bool showScriptError(const QString &heading, const QString &body, bool offerGoTo) override;
    void locate(const QString &fileName, int line, const QString &message) override;

private:
    QPointer<AtriumWindow> m_window;
};
