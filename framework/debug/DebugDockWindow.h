#pragma once

#include "shell/AtriumDockWindow.h"

// A debugger view's dock window: it sits where the dock window table places its row.
class DebugDockWindow : public AtriumDockWindow
{
    Q_OBJECT

public:
    DebugDockWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                    const char *objectName, const QString &className);

    QString defaultDockSite(const QString &perspective) const override;

private:
    QString m_className;
};
