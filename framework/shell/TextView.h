#pragma once

#include "shell/TextLogWidget.h"

// A read-only text pane of the compare views: no cursor, no context menu, the horizontal
// bar always shown, and colours 5 and 6 free for line backgrounds.
class TextView : public TextLogWidget
{
    Q_OBJECT

public:
    explicit TextView(QWidget *parent = nullptr, const char *name = nullptr);

    bool selectionVisible() const override { return true; }
    QSize sizeHint() const override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
