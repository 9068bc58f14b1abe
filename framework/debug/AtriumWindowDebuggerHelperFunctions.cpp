/*
 * Answers a debugger's questions from two sources, registry settings read by key and the main
 * window. Both are looked up afresh on each call and nothing is cached, so a changed setting or a
 * vanished window shows at the next call. Either lookup may yield null, which the methods turn
 * into a default, an empty result or false.
 */
#include "debug/AtriumWindowDebuggerHelperFunctions.h"

#include "base/Path.h"
#include "properties/PropertyValue.h"
#include "shell/AtriumWindow.h"
#include "shell/ShellSettings.h"

namespace {

// Without the settings registry the catalogue's defaults hold.
constexpr int defaultBacktraceCalls = 100;

// A missing setting counts as true, so both disassembly options stay on without the registry.
bool booleanSetting(const char *key)
{
    const PropertyValue *value = environmentSetting(key);
    return value ? value->boolValue() : true;
}

} // namespace

int AtriumWindowDebuggerHelperFunctions::maximumBacktraceCalls() const
{
    const PropertyValue *value = environmentSetting("Environment/Debugger/Maximum Backtrace Calls");
    // A negative setting is clamped, so -5 gives 0; the default applies only when the setting is
    // absent, not when it is 0.
    return value ? qMax(0, int(value->intValue())) : defaultBacktraceCalls;
}

bool AtriumWindowDebuggerHelperFunctions::disassemblyShowsLabels() const
{
    return booleanSetting("Environment/Debugger/Disassembly Show Labels");
}

bool AtriumWindowDebuggerHelperFunctions::disassemblyShowsSource() const
{
    return booleanSetting("Environment/Debugger/Disassembly Show Source");
}

bool AtriumWindowDebuggerHelperFunctions::displayError(const QString &message) const
{
    AtriumWindow *window = AtriumWindow::mainWindow();
    if (!window)
        return false;
    window->displayError(message);
    return true;
}

Path AtriumWindowDebuggerHelperFunctions::findSourceFile(const Path &file) const
{
    AtriumWindow *window = AtriumWindow::mainWindow();
    return window ? Path(window->findSourceFile(file)) : Path();
}

QString AtriumWindowDebuggerHelperFunctions::sourceLineText(const Path &file, int line) const
{
    AtriumWindow *window = AtriumWindow::mainWindow();
    return window ? window->sourceLineText(file, line) : QString();
}

bool AtriumWindowDebuggerHelperFunctions::hasMainWindow() const
{
    return AtriumWindow::mainWindow() != nullptr;
}
