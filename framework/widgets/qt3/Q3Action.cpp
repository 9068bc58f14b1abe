/*
 * Adds to QAction an activated() signal and setters that subclasses can override. addTo places the
 * action in a container and then calls addedTo, where a subclass can adapt the widget made for it.
 */
#include "widgets/qt3/Q3Action.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

Q3Action::Q3Action(QObject *parent, const char *name)
    : QAction(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    connect(this, &QAction::triggered, this, &Q3Action::activated);
}

Q3Action::Q3Action(const QString &menuText, const QKeySequence &accel, QObject *parent, const char *name)
    : Q3Action(parent, name)
{
    // During construction this runs Q3Action's own setText, even for a subclass that overrides it.
    setText(menuText);
    setShortcut(accel);
}

void Q3Action::setAccel(const QKeySequence &key)
{
    setShortcut(key);
}

void Q3Action::setToolTip(const QString &text)
{
    // QAction's setter is not virtual, so calls through a QAction pointer bypass overrides.
    QAction::setToolTip(text);
}

void Q3Action::setStatusTip(const QString &text)
{
    QAction::setStatusTip(text);
}

void Q3Action::setEnabled(bool enabled)
{
    QAction::setEnabled(enabled);
}

void Q3Action::setVisible(bool visible)
{
    QAction::setVisible(visible);
}

bool Q3Action::addTo(QWidget *widget)
{
    if (auto *toolBar = qobject_cast<QToolBar *>(widget)) {
        auto *button = new QToolButton(toolBar);
        button->setDefaultAction(this);
        toolBar->addWidget(button);
        addedTo(button, toolBar);
        return true;
    }
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        menu->addAction(this);
        // No separate widget is made for a menu entry, so overrides of addedTo must accept null.
        addedTo(nullptr, menu);
        return true;
    }
    return false;
}

void Q3Action::addedTo(QWidget *, QWidget *)
{
}
