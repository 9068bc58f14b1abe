/*
 * Raises a flag while the base class handles a double click, so that setOpen can tell requests
 * made during it from direct ones.
 */
#include "widgets/qt3/QTxListView.h"

#include "widgets/qt3/QTxListViewItem.h"

namespace QTx {

ListView::ListView(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : Q3ListView(parent, name, flags)
{
}

void ListView::setOpen(Q3ListViewItem *item, bool open)
{
    if (m_inDoubleClick) {
        // A row of another class, or a null one, fails the cast and is refused too.
        const auto *row = dynamic_cast<const ListViewItem *>(item);
        if (!row || !row->opensOnDoubleClick())
            return;
    } else if (!item) {
        return;
    }
    Q3ListView::setOpen(item, open);
}

void ListView::contentsMouseDoubleClickEvent(QMouseEvent *event)
{
    m_inDoubleClick = true;
    Q3ListView::contentsMouseDoubleClickEvent(event);
    m_inDoubleClick = false;
}

} // namespace QTx
