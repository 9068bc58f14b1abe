#pragma once

#include <QWidgetAction>

namespace QTx {

// An action that shows one widget as its menu entry and tells when that widget is closed.
class SingleWidgetAction : public QWidgetAction
{
    Q_OBJECT

public:
    SingleWidgetAction(QWidget *widget, QObject *parent);
    // The action takes the widget's parent.
    explicit SingleWidgetAction(QWidget *widget);
    ~SingleWidgetAction() override;

    // Wraps the widget in an action owned by the menu and adds it there; answers the identifier.
    static int addWidgetToMenu(QWidget *menu, QWidget *widget, int identifier);

signals:
    void widgetClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace QTx
