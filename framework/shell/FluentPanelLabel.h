#pragma once

#include <QLabel>

// The caption of a ribbon panel.
class FluentPanelLabel : public QLabel
{
    Q_OBJECT

public:
    FluentPanelLabel(const QString &text, QWidget *parent = nullptr, const char *name = nullptr);
    explicit FluentPanelLabel(QWidget *parent = nullptr, const char *name = nullptr);
};
