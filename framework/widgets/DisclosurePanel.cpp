#include "widgets/DisclosurePanel.h"

#include "widgets/DisclosureWidget.h"
#include "widgets/GradientWidget.h"

#include <QBoxLayout>

DisclosurePanel::DisclosurePanel(QWidget *parent, const char *name, const QString &text)
    : AtriumFrame(parent, name)
{
    AtriumFrame::setFrameStyle(0);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_gradient = new GradientWidget(this);
    m_gradient->setFixedWidth(25);
    m_gradient->hide();
    m_layout->addWidget(m_gradient);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_layout->addLayout(column, 100);
    column->addSpacing(4);
    m_header = new DisclosureWidget(this, nullptr, text);
    column->addWidget(m_header);
    m_contents = new Q3Frame(this);
    m_contents->setBackgroundMode(backgroundMode());
    m_contentsLayout = new QVBoxLayout(m_contents);
    m_contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_contentsLayout->setSpacing(0);
    column->addWidget(m_contents, 100);
    column->addSpacing(4);
    m_header->addWidget(m_contents);
}

void DisclosurePanel::reveal()
{
    m_header->reveal();
}

void DisclosurePanel::conceal()
{
    m_header->conceal();
}

void DisclosurePanel::setFrameStyle(int style)
{
    AtriumFrame::setFrameStyle(style);
    if (style == (QFrame::Box | QFrame::Plain)) {
        setLineWidth(1);
        Q3Frame::setMargin(1);
        m_layout->setContentsMargins(1, 1, 1, 1);
    }
}

void DisclosurePanel::setBackgroundMode(BackgroundMode mode)
{
    Q3Frame::setBackgroundMode(mode);
    if (m_header)
        setWidgetBackgroundMode(m_header, mode);
    if (m_contents)
        m_contents->setBackgroundMode(mode);
}

