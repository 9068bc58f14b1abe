#pragma once

#include "script/ESClass.h"

#include <QObject>

#include <memory>

class AtriumWindow;
class BinaryFileESClass;
class BuildESClass;
class BuiltinScript;
class DebugScriptObjectClass;
class TYSysESClass;

// The main window as a script class: the "Atrium" object, whose functions and installation
// are the window's own operations, and the window's other script classes, which it owns for
// the rest of the session.
class AtriumWindowScriptClass : public QObject, public ESClass
{
    Q_OBJECT

public:
    explicit AtriumWindowScriptClass(AtriumWindow *window);
    ~AtriumWindowScriptClass() override;

    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    ESObject *install(ESContext *context) override;

    BuiltinScript &builtinScript() const { return *m_builtin; }
    DebugScriptObjectClass &debugClass() const { return *m_debug; }
    TYSysESClass &tySysClass() const { return *m_tySys; }
    BinaryFileESClass &binaryFileClass() const { return *m_binaryFile; }
    BuildESClass &buildClass() const { return *m_build; }

private:
    AtriumWindow *m_window;
    std::unique_ptr<BuiltinScript> m_builtin;
    std::unique_ptr<DebugScriptObjectClass> m_debug;
    std::unique_ptr<TYSysESClass> m_tySys;
    std::unique_ptr<BinaryFileESClass> m_binaryFile;
    std::unique_ptr<BuildESClass> m_build;
};
