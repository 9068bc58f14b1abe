#pragma once

class ESContext;
class QString;

// What the script system needs of the window that owns it: installing the window's script
// objects into a new context, the run and stop actions, and showing a script's failure.
class ScriptSystemHost
{
public:
    virtual ~ScriptSystemHost();

    virtual void registerScriptObjects(ESContext *context) = 0;
    // A run began (true) or the last one ended (false): enable stop, disable run, and back.
    virtual void setScriptRunning(bool running) = 0;
    // Shows an error message box; answers whether the user chose "Go To" (offered when asked).
    virtual bool showScriptError(const QString &heading, const QString &body, bool offerGoTo) = 0;
    // Opens the file at the zero-based line.
    virtual void locate(const QString &fileName, int line, const QString &message) = 0;
};
