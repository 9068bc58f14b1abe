/*
 * Passes text on to the base log widget; the overload taking a colour ignores it.
 */
#include "shell/OutputLog.h"

OutputLog::OutputLog(QWidget *parent, const char *name)
    : TextLogWidget(parent, name)
{
}

void OutputLog::append(const QString &text, const QColor &)
{
    TextLogWidget::append(text);
}

void OutputLog::append(const QString &text)
{
    TextLogWidget::append(text);
}
