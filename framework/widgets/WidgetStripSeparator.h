#pragma once

#include <QWidget>

class QStyleOption;

// The thin divider of a widget strip, drawn as the style's tool-bar separator.
class WidgetStripSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetStripSeparator(QWidget *parent = nullptr, const char *name = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void initOption(QStyleOption *option) const;
};
