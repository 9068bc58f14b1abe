/*
 * Lays out the list of steps above a framed label, and updates the label from the list's hovered
 * signal.
 */
#include "shell/QUndoWidget.h"

#include "shell/QMyListBox.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

QUndoWidget::QUndoWidget(const QString &kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    auto *column = new QVBoxLayout(this);
    m_list = new QMyListBox(this);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // QMyListBox::lastVisibleRow divides the viewport height by the height of one row, which is
    // right only when the rows are equally high.
    m_list->setUniformItemSizes(true);
    m_list->setFixedWidth(170);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    column->addWidget(m_list);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(3, 3, 3, 3);
    column->addLayout(row);
    m_label = new QLabel(this);
    m_label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_label->setMidLineWidth(3);
    m_label->setMargin(3);
    m_label->setAlignment(Qt::AlignCenter);
    row->addWidget(m_label);
    showActionCount(0);

    connect(m_list, &QMyListBox::hovered, this, &QUndoWidget::showActionCount);
}

// lastCounted is a row index, so the count is one more: for "Undo", row 4 gives "Undo 5 Actions".
// Row 0 and the -1 of an empty list both give "Undo 1 Action".
void QUndoWidget::showActionCount(int lastCounted)
{
    m_label->setText(lastCounted <= 0 ? QStringLiteral("%1 1 Action").arg(m_kind)
                                      : QStringLiteral("%1 %2 Actions").arg(m_kind).arg(lastCounted + 1));
}
