#pragma once

#include <QListWidget>

class QMouseEvent;

// The list of a multi-step undo or redo drop-down. Hovering a row selects it and every row above
// it, since undoing a step takes back every later one too; releasing the left button over a row
// chooses it and closes the menu that holds the list.
class QMyListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit QMyListBox(QWidget *parent = nullptr);

    // The last row shown whole in the viewport; -1 for an empty list.
    int lastVisibleRow() const;

signals:
    // The row chosen with the mouse.
    void selected(int row);
    // The mouse is over a row: the hovered row, but at most the last visible one.
    void hovered(int lastCounted);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
