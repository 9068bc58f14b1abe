#pragma once

#include "widgets/qt3/Q3PopupMenu.h"

namespace QTx {

// A popup menu named at construction.
class PopupMenu : public Q3PopupMenu
{
    Q_OBJECT

public:
    explicit PopupMenu(QWidget *parent = nullptr, const char *name = nullptr)
        : Q3PopupMenu(parent, name)
    {
    }
};

} // namespace QTx
