#pragma once

#include "shell/CalcpadState.h"

#include <QWidget>

// The calculator's stack display: mode and width badges above the newest stack items.
class CalcpadDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit CalcpadDisplay(QWidget *parent = nullptr);

    void setState(const CalcpadState &state);
    const CalcpadState &state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CalcpadState m_state;
};
