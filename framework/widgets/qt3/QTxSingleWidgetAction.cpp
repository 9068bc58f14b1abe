/*
 * Filters the events of the widget it shows and emits widgetClosed when a close event is on its
 * way there.
 */
#include "widgets/qt3/QTxSingleWidgetAction.h"

#include <QEvent>
#include <QWidget>

namespace QTx {

SingleWidgetAction::SingleWidgetAction(QWidget *widget, QObject *parent)
    : QWidgetAction(parent)
{
    // QWidgetAction takes ownership of its default widget.
    setDefaultWidget(widget);
    if (widget)
        widget->installEventFilter(this);
}

SingleWidgetAction::SingleWidgetAction(QWidget *widget)
    : SingleWidgetAction(widget, widget ? widget->parentWidget() : nullptr)
{
}

SingleWidgetAction::~SingleWidgetAction() = default;

// The identifier comes back unchanged even when a null menu or widget means that nothing is added.
int SingleWidgetAction::addWidgetToMenu(QWidget *menu, QWidget *widget, int identifier)
{
    if (menu && widget)
        menu->addAction(new SingleWidgetAction(widget, menu));
    return identifier;
}

bool SingleWidgetAction::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == defaultWidget() && event->type() == QEvent::Close)
        emit widgetClosed();
    return QWidgetAction::eventFilter(watched, event);
}

} // namespace QTx
