#pragma once

#include "widgets/qt3/Q3ListView.h"

namespace QTx {

// A list view in which a double click opens or closes only the rows that ask for it.
class ListView : public Q3ListView
{
    Q_OBJECT

public:
    explicit ListView(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    void setOpen(Q3ListViewItem *item, bool open) override;

protected:
    void contentsMouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_inDoubleClick = false;
};

} // namespace QTx
