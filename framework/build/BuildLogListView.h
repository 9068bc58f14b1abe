#pragma once

#include "widgets/AtriumListView.h"

#include <QPoint>

class BookmarkDragObject;

// The rows page of a build log: a row with a file position can be dragged out as that position.
class BuildLogListView : public AtriumListView
{
    Q_OBJECT

public:
    explicit BuildLogListView(QWidget *parent = nullptr, const char *name = nullptr);

    // A drag of the selected row's position when it names a file and has a kind above 0, else
    // null. The caller owns the object until a drag takes it.
    BookmarkDragObject *dragObject();

protected:
    void contentsMousePressEvent(QMouseEvent *event) override;
    void contentsMouseMoveEvent(QMouseEvent *event) override;
    void contentsMouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint m_pressPosition;
    bool m_pressed = false;
};
