#pragma once

#include "base/Path.h"
#include "debug/LoadFileList.h"
#include "script/ESClass.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class DebuggerBreakpoint;
class Frame;
class LoaderHost;
class SymbolicDebuggerInterface;
class TargetInterface;
class TargetInterfaceFactory;
struct EvaluationLocation;
struct TargetInterfaceEntry;

// A breakpoint a script made and did not ask to be temporary; the debugger owns the handle.
struct LoaderBreakpoint
{
    int number = 0;
    DebuggerBreakpoint *handle = nullptr;
    bool isExpression = false;
    QString text;
    int line = 0;
};

// The Debug script object of the command-line debugger, and the run's target session: the
// selected target interface, its load files and the target loader to download through. The
// session part refuses operations in the wrong state instead of ignoring them.
class Loader : public ESClass
{
public:
    Loader();
    ~Loader() override;
    Loader(const Loader &) = delete;
    Loader &operator=(const Loader &) = delete;

    // Script side.
    void setHost(LoaderHost *host) { m_host = host; }
    ESObject *install(ESContext *context) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    void showLocation(int frameIndex);
    void onStopped();
    void loadSourceFile(const Path &file);
    // Line n (from 1) of the file; a null text for 0, beyond its end or when it cannot be read.
    QString sourceLine(const Path &file, int n);
    bool targetStopped() const { return m_targetStopped; }
    bool showLabels() const { return m_showLabels; }
    bool showSource() const { return m_showSource; }
    LoaderBreakpoint *addBreakpoint(DebuggerBreakpoint *handle);
    LoaderBreakpoint *findBreakpoint(int number) const;
    LoaderBreakpoint *findBreakpointByHandle(const DebuggerBreakpoint *handle) const;
    const std::vector<std::unique_ptr<LoaderBreakpoint>> &breakpoints() const { return m_breakpoints; }
    // A new session starts without breakpoints and not stopped; the debugger dropped its
    // own records with the last session.
    void resetSession();

    // Session side.
    void setFactory(TargetInterfaceFactory *factory) { m_factory = factory; }
    void setLoaderName(const QString &name) { m_loaderName = name; }

    bool hasTarget() const { return m_target != nullptr; }
    TargetInterface *targetInterface() const;
    const TargetInterfaceEntry *targetEntry() const { return m_entry; }
    bool selectTargetByName(const QByteArray &name);
    void selectTarget(const QString &name);
    // No target is listed in this system.
    QString targetListText() const { return QString(); }

    void connect();
    void disconnect();
    void resetTarget();
    void download(bool eraseAll, bool download, bool verify);

    LoadFileList &loadFiles() { return m_loadFiles; }

private:
    void downloadThroughLoader(TargetInterface *target, bool download, bool verify);

    void checkRunState(int method) const;
    void runMethod(ESContext *context, int method, int argumentCount, ESValue *arguments);
    SymbolicDebuggerInterface &debugger() const;
    EvaluationLocation locationContext() const;
    void deleteBreakpoint(int number);
    void showBreakpoint(int number);
    void print(ESContext *context, int argumentCount, ESValue *arguments);
    void printVariables(bool locals);
    void printRegisters(ESContext *context, int argumentCount, ESValue *arguments);
    void where();
    int wait(int milliseconds);
    QString breakpointLine(const LoaderBreakpoint &breakpoint) const;

    LoaderHost *m_host = nullptr;
    bool m_targetStopped = false;
    int m_printRadix = 16;
    int m_printArrayElements = 32;
    bool m_printStrings = true;
    QString m_floatFormat = QStringLiteral("%g");
    int m_nextBreakpointNumber = 1;
    std::vector<std::unique_ptr<LoaderBreakpoint>> m_breakpoints;
    bool m_sourceMode = true;
    Frame *m_currentFrame = nullptr;
    QString m_moduleName;
    Path m_sourceFile;
    int m_currentLine = 0;
    std::uint32_t m_codeAddress = 0;
    std::uint32_t m_stackPointer = 0;
    Path m_cachedFile;
    bool m_hasCachedFile = false;
    QStringList m_cachedLines;
    std::uint32_t m_disassemblyBefore = 0;
    std::uint32_t m_disassemblyAfter = 0;
    bool m_showLabels = true;
    bool m_showSource = true;
    std::uint32_t m_sourceBefore = 0;
    std::uint32_t m_sourceAfter = 0;

    TargetInterfaceFactory *m_factory = nullptr;
    TargetInterface *m_target = nullptr;
    const TargetInterfaceEntry *m_entry = nullptr;
    LoadFileList m_loadFiles;
    QString m_loaderName;
};
