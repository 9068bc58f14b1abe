#pragma once

#include "script/ScriptSystem.h"

#include <memory>

class MyESContext;
class ScriptSystemHost;

// The IDE's script runner: one context for an outermost run, shared by runs nested in it (at
// most four deep), stoppable, reporting uncaught errors through its host.
class AtriumScriptSystem : public ScriptSystem
{
    Q_OBJECT

public:
    static constexpr int maximumDepth = 4;

    explicit AtriumScriptSystem(ScriptSystemHost *host, QObject *parent = nullptr);
    ~AtriumScriptSystem() override;

    bool runScript(const QString &source, bool processEvents, const QString &fileName,
                   const QString &title) override;
    QStringList runScriptForList(const QString &source, bool processEvents, const QString &fileName,
                                 const QString &title) override;
    bool isRunning() const override { return depth > 0; }
    bool stopRequested() const override { return stopFlag; }
    void enter(bool processEvents);
    void leave();

    int depth = 0;
    bool stopFlag = false;
    std::unique_ptr<MyESContext> context;

public slots:
    void requestStop() override;

private:
    bool evaluate(const QString &source, bool processEvents, QStringList &result, const QString &fileName,
                  const QString &title);

    ScriptSystemHost *m_host;
};
