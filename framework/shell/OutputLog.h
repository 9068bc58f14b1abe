#pragma once

#include "shell/TextLogWidget.h"

// The plain output page of a task log.
class OutputLog : public TextLogWidget
{
    Q_OBJECT

public:
    explicit OutputLog(QWidget *parent = nullptr, const char *name = nullptr);

public slots:
    // The colour is the task list's; the plain page shows every text alike.
    void append(const QString &text, const QColor &color);
    void append(const QString &text) override;
};
