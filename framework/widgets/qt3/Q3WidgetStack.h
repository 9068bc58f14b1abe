#pragma once

#include <QStackedWidget>

// Pages on top of each other, named by a number given when they are added.
class Q3WidgetStack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit Q3WidgetStack(QWidget *parent = nullptr, const char *name = nullptr);

    int addWidget(QWidget *widget, int id);
    void raiseWidget(QWidget *widget);
    QWidget *visibleWidget() const { return currentWidget(); }
    int id(QWidget *widget) const;
    QWidget *widget(int id) const;
};
