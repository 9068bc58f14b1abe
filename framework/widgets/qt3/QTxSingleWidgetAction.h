#pragma once

#include <QWidgetAction>

namespace QTx {

// An action that shows one widget as its menu entry; the action takes the widget's parent.
class SingleWidgetAction : public QWidgetAction
{
    Q_OBJECT

public:
    explicit SingleWidgetAction(QWidget *widget);
};

} // namespace QTx
