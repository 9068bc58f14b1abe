#pragma once

#include "widgets/qt3/Q3Action.h"

#include <QPointer>

class QWidget;

// Shows, hides, toggles or focuses one window through the main window.
class WindowAction : public Q3Action
{
    Q_OBJECT

public:
    WindowAction(QObject *parent, QWidget *window, const char *name);

    QWidget *window() const { return m_window; }

public slots:
    void show();
    void focus();
    void hide();
    void toggle();
    void toggle(bool on);

private:
    QPointer<QWidget> m_window;
};
