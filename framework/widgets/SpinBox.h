#pragma once

#include <QSpinBox>

// An integer spin box that remembers a number base; base 16 shows the prefix "0x".
class SpinBox : public QSpinBox
{
    Q_OBJECT

public:
    SpinBox(int minimum, int maximum, int step, QWidget *parent = nullptr, const char *name = nullptr, int base = 10);

    void setBase(int base);
    int base() const { return m_base; }
    void updatePrefix();

private:
    int m_base = 10;
};
