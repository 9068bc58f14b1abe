/*
 * Fills a grid layout from left to right, starting a new row when the columns run out.
 */
#include "widgets/qt3/Q3Grid.h"

#include <QGridLayout>

// At least one column is kept, because addWidget divides by the count.
Q3Grid::Q3Grid(int columns, QWidget *parent, const char *name)
    : Q3Frame(parent, name)
    , m_columns(std::max(1, columns))
{
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void Q3Grid::setMargin(int margin)
{
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

void Q3Grid::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void Q3Grid::addWidget(QWidget *child)
{
    // With 3 columns, the fifth child (m_count 4) goes to row 1, column 1.
    m_layout->addWidget(child, m_count / m_columns, m_count % m_columns);
    ++m_count;
}
