/*
 * Declares the strip that joins a slider with two step buttons. The accessors hand out the child
 * widgets themselves, so range, step size and value are set directly on slider(); the strip owns
 * them, and callers must not delete them.
 */
#pragma once

#include "widgets/WidgetStrip.h"

class QSlider;
class QToolButton;

// A slider between a minus and a plus button that step it.
class AtriumSlider : public WidgetStrip
{
    Q_OBJECT

public:
    explicit AtriumSlider(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    QToolButton *increaseButton() const { return m_increase; }
    QToolButton *decreaseButton() const { return m_decrease; }
    QSlider *slider() const { return m_slider; }

public slots:
    void increaseClicked();
    void decreaseClicked();

private:
    QToolButton *m_increase = nullptr;
    QToolButton *m_decrease = nullptr;
    QSlider *m_slider = nullptr;
};
