#pragma once

#include "widgets/qt3/Q3ListViewItem.h"

namespace QTx {

// A row that may refuse to open or close on a double click.
class ListViewItem : public Q3ListViewItem
{
public:
    using Q3ListViewItem::Q3ListViewItem;

    void setOpensOnDoubleClick(bool opens) { m_opensOnDoubleClick = opens; }
    bool opensOnDoubleClick() const { return m_opensOnDoubleClick; }

private:
    bool m_opensOnDoubleClick = true;
};

} // namespace QTx
