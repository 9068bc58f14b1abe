#include "widgets/qt3/QTxAutoBoxLayout.h"

namespace QTx {

namespace {

// Hidden widgets count as zero, as the box layout itself treats them.
int minimumRowWidth(const QLayout &layout)
{
    int sum = 0;
    for (int i = 0; i < layout.count(); ++i) {
        if (QLayoutItem *item = layout.itemAt(i))
            sum += item->minimumSize().width();
    }
    return sum;
}

} // namespace

AutoBoxLayout::AutoBoxLayout(QWidget *parent)
    : QBoxLayout(QBoxLayout::LeftToRight, parent)
{
}

AutoBoxLayout::~AutoBoxLayout() = default;

void AutoBoxLayout::setGeometry(const QRect &rect)
{
    const Direction wanted = rect.width() < minimumRowWidth(*this) ? TopToBottom : LeftToRight;
    // Setting the same direction again would invalidate the layout and ask for another pass.
    if (direction() != wanted)
        setDirection(wanted);
    QBoxLayout::setGeometry(rect);
}

} // namespace QTx
