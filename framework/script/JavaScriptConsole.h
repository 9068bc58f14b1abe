#pragma once

#include "shell/ConsoleWidget.h"

#include <memory>

class MyESContext2;
class ScriptSystemHost;

// The JavaScript console: each line is evaluated in one context that lives from the first
// line on, so what a line defines the next can use. The host adds the IDE's script objects to
// a new context. A long evaluation keeps the GUI alive and can be stopped from the menu.
class JavaScriptConsole : public ConsoleWidget
{
    Q_OBJECT

public:
    explicit JavaScriptConsole(QWidget *parent = nullptr, ScriptSystemHost *host = nullptr);
    ~JavaScriptConsole() override;

    bool hasContext() const { return m_context != nullptr; }
    bool isRunning() const;
    // The context menu as it is shown.
    QMenu *buildContextMenu();

public slots:
    void deleteContext();
    void process(const QString &line);
    void stop();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::unique_ptr<MyESContext2> m_context;
    ScriptSystemHost *m_host = nullptr;
};
