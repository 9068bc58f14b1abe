#include "widgets/SpinBox.h"

SpinBox::SpinBox(int minimum, int maximum, int step, QWidget *parent, const char *name, int base)
    : QSpinBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setRange(minimum, maximum);
    setSingleStep(step);
    setBase(base);
}

void SpinBox::setBase(int base)
{
    m_base = base >= 2 && base <= 36 ? base : 16;
    updatePrefix();
}

void SpinBox::updatePrefix()
{
    // The digits follow the base, so that "0x10" means sixteen and not ten.
    setDisplayIntegerBase(m_base);
    setPrefix(m_base == 16 ? QStringLiteral("0x") : QString());
}
