/*
 * Lays out a ribbon panel as a column: a row of button stacks on top, the caption at the bottom.
 * Buttons arrive through addButton, whose place depends on the latest startStack or startRow: in
 * the open row if there is one, else directly in the current stack. The layouts nest, so m_stacks
 * holds the stacks and a stack holds its rows.
 */
#include "shell/FluentPanel.h"

#include "shell/FluentPanelLabel.h"
#include "shell/FluentRibbon.h"

#include <QBoxLayout>
#include <QPainter>

FluentPanel::FluentPanel(const QString &caption, FluentRibbon *ribbon)
    : Q3Frame(ribbon)
{
    m_caption = new FluentPanelLabel(caption, this);
    // Ignored makes the layout disregard the caption's width, so the buttons alone decide how wide
    // the panel is.
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_caption->setAlignment(Qt::AlignCenter);
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    m_stacks = new QBoxLayout(QBoxLayout::LeftToRight);
    m_stacks->setContentsMargins(0, 0, 0, 0);
    m_stacks->setSpacing(0);
    m_layout->addLayout(m_stacks, 100);
    m_layout->addSpacing(1);
    m_layout->addWidget(m_caption, 0, Qt::AlignBottom);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    if (ribbon)
        ribbon->addPanel(this);
}

void FluentPanel::startStack()
{
    auto *stack = new QBoxLayout(QBoxLayout::TopToBottom);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    m_stacks->addLayout(stack, 0);
    m_stack = stack;
    // A new stack ends the open row, so its buttons go into the new stack.
    m_row = nullptr;
}

void FluentPanel::startRow()
{
    // A row needs a stack to lie in, so the first one is opened on demand; addButton does the
    // same.
    if (!m_stack)
        startStack();
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_stack->addLayout(row, 0);
    m_row = row;
}

void FluentPanel::addButton(QWidget *button)
{
    if (!m_stack)
        startStack();
    if (m_row)
        m_row->addWidget(button, 0);
    else
        m_stack->addWidget(button, 0, Qt::AlignLeft);
}

void FluentPanel::setFrameColor(const QColor &color)
{
    m_frameColor = color;
    update();
}

void FluentPanel::drawFrame(QPainter *painter)
{
    // An invalid colour, the initial value, means the palette's Mid colour.
    const QColor line = m_frameColor.isValid() ? m_frameColor : palette().color(QPalette::Mid);
    const int shape = frameShape();
    if (shape == QFrame::NoFrame)
        return;
    if (shape == QFrame::HLine && frameShadow() == QFrame::Plain) {
        const QPen previous = painter->pen();
        painter->setPen(line);
        const QRect frame = frameRect();
        const int y = frame.height() / 2;
        painter->drawLine(frame.left(), y, frame.right() + 1, y);
        painter->setPen(previous);
        return;
    }
    painter->setPen(line);
    // The outline of drawRect reaches one pixel beyond the given size: for a 100 by 60 panel, 99
    // by 59 ends on the last visible column and row.
    painter->drawRect(0, 0, width() - 1, height() - 1);
}
