/*
 * Sets up a text log view as a display pane whose colours and switches are fixed once in the
 * constructor, with a width hint that follows the contents.
 */
#include "shell/TextView.h"

#include <QContextMenuEvent>

TextView::TextView(QWidget *parent, const char *name)
    : TextLogWidget(parent, name)
{
    setAnsiColor(0, 0, palette().color(QPalette::Text));
    setAnsiColor(0, 1, palette().color(QPalette::Text));
    setAnsiColor(7, 0, palette().color(QPalette::Base));
    setAnsiColor(6, 0, QColor(Qt::gray));
    setAnsiColor(5, 0, QColor(240, 240, 240));
    setCursorStyle(NoCursor);
    setTextViewMode(true);
    setCopyRawText(false);
    setAutoScroll(false);
}

QSize TextView::sizeHint() const
{
    return QSize(contentsSizeHint().width(), TextLogWidget::sizeHint().height());
}

void TextView::contextMenuEvent(QContextMenuEvent *event)
{
    // An ignored event is offered to the parent widget by Qt.
    event->ignore();
}
