#include "widgets/qt3/QTxSingleWidgetAction.h"

#include <QWidget>

namespace QTx {

SingleWidgetAction::SingleWidgetAction(QWidget *widget)
    : QWidgetAction(widget ? widget->parentWidget() : nullptr)
{
    setDefaultWidget(widget);
}

} // namespace QTx
