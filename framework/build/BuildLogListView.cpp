/*
 * Turns a left-button press followed by enough movement into a drag of the selected row's
 * bookmark. The press arms the drag and notes its position, a move of at least the platform's drag
 * distance fires it, and a release disarms it. Events also go on to the base class, except the
 * move that started a drag.
 */
#include "build/BuildLogListView.h"

#include "build/BuildLogItem.h"
#include "widgets/BookmarkDragObject.h"

#include <QApplication>
#include <QMouseEvent>

BuildLogListView::BuildLogListView(QWidget *parent, const char *name) : AtriumListView(parent, name) {}

BookmarkDragObject *BuildLogListView::dragObject()
{
    auto *row = dynamic_cast<BuildLogItem *>(selectedItem());
    // A group row takes the level of its messages but names no file, so it carries nothing.
    if (!row || row->bookmark().kind() <= 0 || row->bookmark().path().isEmpty())
        return nullptr;
    return new BookmarkDragObject(this, nullptr, row->bookmark());
}

void BuildLogListView::contentsMousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPosition = event->position().toPoint();
    AtriumListView::contentsMousePressEvent(event);
}

void BuildLogListView::contentsMouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed before the drag is tried, so one press makes at most one attempt, even when the
        // row carries nothing.
        m_pressed = false;
        if (BookmarkDragObject *drag = dragObject()) {
            drag->dragCopy();
            return;
        }
    }
    AtriumListView::contentsMouseMoveEvent(event);
}

void BuildLogListView::contentsMouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    AtriumListView::contentsMouseReleaseEvent(event);
}
