// The navigation strip's place: a row of its own directly under the menu bar, above every tool
// bar, so that it never covers the menu bar.
#include "shell/AtriumWindow.h"

#include "widgets/WidgetStrip.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

#include <tuple>

QToolBar *AtriumWindow::firstTopToolBar() const
{
    QToolBar *first = nullptr;
    for (QToolBar *bar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        if (bar == m_navigationRow || bar->isFloating() || toolBarArea(bar) != Qt::TopToolBarArea)
            continue;
        // Rows from the top, then from the left; unplaced bars keep the order they were added in.
        if (!first || std::make_tuple(bar->y(), bar->x()) < std::make_tuple(first->y(), first->x()))
            first = bar;
    }
    return first;
}

void AtriumWindow::setUpLayout()
{
    if (!m_navigationStrip)
        return;
    if (!m_navigationRow) {
        m_navigationRow = new QToolBar(this);
        // Named, so that the saved tool-bar state keeps its place.
        m_navigationRow->setObjectName(QStringLiteral("NavigationStripRow"));
        m_navigationRow->setMovable(false);
        m_navigationRow->setFloatable(false);
        m_navigationRow->setAllowedAreas(Qt::TopToolBarArea);
        m_navigationRow->toggleViewAction()->setVisible(false);
        m_navigationRow->setContextMenuPolicy(Qt::PreventContextMenu);
        m_navigationStrip->setSizePolicy(QSizePolicy::Expanding, m_navigationStrip->sizePolicy().verticalPolicy());
        // The row lays out only widgets not hidden on purpose; the strip was, while unplaced.
        m_navigationStrip->setVisible(true);
        m_navigationRow->addWidget(m_navigationStrip);
        if (QToolBar *first = firstTopToolBar()) {
            insertToolBar(first, m_navigationRow);
            insertToolBarBreak(first);
        } else {
            addToolBar(Qt::TopToolBarArea, m_navigationRow);
        }
    }
    m_navigationStrip->show();
    m_navigationRow->show();
    // Placed now, not at the next layout pass, so the new row never sits over the menu bar.
    if (QLayout *frame = layout())
        frame->activate();
}
