#include "shell/QMyListBox.h"

#include <QItemSelection>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

QMyListBox::QMyListBox(QWidget *parent)
    : QListWidget(parent)
{
    // Hovering without a button pressed is what selects.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

int QMyListBox::lastVisibleRow() const
{
    if (count() == 0)
        return -1;
    const QModelIndex top = indexAt(QPoint(0, 0));
    const int topRow = top.isValid() ? top.row() : 0;
    const int rowHeight = sizeHintForRow(topRow);
    const int shown = rowHeight > 0 ? qMax(1, viewport()->height() / rowHeight) : count();
    return qMin(count() - 1, topRow + shown - 1);
}

void QMyListBox::mousePressEvent(QMouseEvent *event)
{
    // Only the release chooses; the press must not change the selection.
    event->accept();
}

void QMyListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void QMyListBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken here either way, so that the menu does not treat it as a click on its entry.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    QPointer<QMyListBox> guard(this);
    emit selected(index.row());
    if (!guard || !isVisible())
        return;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto *menu = qobject_cast<QMenu *>(ancestor)) {
            menu->close();
            return;
        }
}

void QMyListBox::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const int row = index.row();
    selectionModel()->select(QItemSelection(model()->index(0, 0), index), QItemSelectionModel::ClearAndSelect);
    emit hovered(qMin(row, lastVisibleRow()));
}
