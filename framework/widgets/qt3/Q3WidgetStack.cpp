/*
 * Gives the pages of a stacked widget caller-chosen numbers by storing each number in a dynamic
 * property on the page itself, so the stack keeps no table of its own.
 */
#include "widgets/qt3/Q3WidgetStack.h"

namespace {
const char *const stackIdProperty = "q3StackId";
}

Q3WidgetStack::Q3WidgetStack(QWidget *parent, const char *name)
    : QStackedWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

int Q3WidgetStack::addWidget(QWidget *widget, int id)
{
    widget->setProperty(stackIdProperty, id);
    QStackedWidget::addWidget(widget);
    return id;
}

void Q3WidgetStack::raiseWidget(QWidget *widget)
{
    if (widget && indexOf(widget) >= 0)
        setCurrentWidget(widget);
}

int Q3WidgetStack::id(QWidget *widget) const
{
    if (!widget || indexOf(widget) < 0)
        return -1;
    return widget->property(stackIdProperty).toInt();
}

QWidget *Q3WidgetStack::widget(int id) const
{
    // Pages are tried in stack order, so when two carry the same number the first one is answered.
    for (int i = 0; i < count(); ++i) {
        QWidget *page = QStackedWidget::widget(i);
        if (page->property(stackIdProperty).toInt() == id)
            return page;
    }
    return nullptr;
}
