#pragma once

#include "shell/AtriumDockWindow.h"

class ConsoleWidget;

// The debugger's immediate window: a console whose lines are expressions. Until the debugger
// and its expression views exist, a line is taken and the next prompt given.
class DebugImmediateWindow : public AtriumDockWindow
{
    Q_OBJECT

public:
    DebugImmediateWindow(const QString &caption, const QPixmap &pixmap, const QString &name, QWidget *parent,
                         const char *objectName, Qt::WindowFlags flags = {});

    QString defaultDockSite(const QString &perspective) const override;
    ConsoleWidget *console() const { return m_console; }

public slots:
    void inputReady(const QString &expression);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ConsoleWidget *m_console = nullptr;
};
