#include "widgets/PropertyListView.h"

#include "widgets/qt3/Q3ListViewItem.h"

PropertyListView::PropertyListView(QWidget *parent, const char *name, Qt::WindowFlags flags, int options)
    : AtriumListView(parent, name, flags, options)
{
    connect(this, qOverload<Q3ListViewItem *>(&Q3ListView::selectionChanged), this,
            &AtriumListView::updateAdornments);
}

void PropertyListView::setCurrentItem(Q3ListViewItem *item)
{
    Q3ListView::setCurrentItem(item);
}
