/*
 * Assembles a header and a contents frame in a column, with a hidden gradient strip to the left.
 * Both constructors go through setUp(), which registers the contents with the header; from then on
 * the header shows and hides them, and reveal() and conceal() just pass the call on.
 */
#include "widgets/DisclosurePanel.h"

#include "widgets/DisclosureWidget.h"
#include "widgets/GradientWidget.h"

#include <QBoxLayout>

DisclosurePanel::DisclosurePanel(int arrowAtRight, const QString &text, QWidget *parent, const char *name,
                                 double scale)
    : AtriumFrame(parent, name)
{
    setUp(arrowAtRight, text, scale);
}

DisclosurePanel::DisclosurePanel(const QString &text, QWidget *parent, const char *name, double scale)
    : AtriumFrame(parent, name)
{
    setUp(DisclosureWidget::ArrowAtRight, text, scale);
}

void DisclosurePanel::setUp(int arrowAtRight, const QString &text, double scale)
{
    // Calls the base version by name, since the one in this class works on m_layout, which does
    // not exist yet.
    AtriumFrame::setFrameStyle(0);
    m_gradient = new GradientWidget(this);
    m_gradient->setFixedWidth(25);
    m_gradient->hide();
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_header = new DisclosureWidget(arrowAtRight, text, this, nullptr, scale);
    m_contents = new Q3Frame(this);
    m_contentsLayout = new QVBoxLayout(m_contents);
    m_contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_contentsLayout->setSpacing(0);
    m_contents->setBackgroundMode(backgroundMode());
    // The header starts concealed and applies its state at once, so a new panel starts out closed.
    m_header->addWidget(m_contents);
    column->addSpacing(4);
    column->addWidget(m_header, 0);
    column->addWidget(m_contents, 100);
    column->addSpacing(4);
    m_layout->addWidget(m_gradient);
    m_layout->addLayout(column, 100);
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
        // Keeps the children one pixel in, clear of the box line; other styles leave the margins
        // as they were.
        m_layout->setContentsMargins(1, 1, 1, 1);
    }
}

void DisclosurePanel::setBackgroundMode(BackgroundMode mode)
{
    Q3Frame::setBackgroundMode(mode);
    // The checks allow a call before setUp() has made the children.
    if (m_header)
        setWidgetBackgroundMode(m_header, mode);
    if (m_contents)
        m_contents->setBackgroundMode(mode);
}

