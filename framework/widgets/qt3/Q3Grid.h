#pragma once

#include "widgets/qt3/Q3Frame.h"

class QGridLayout;

// A frame that places its child widgets row by row in a fixed number of columns.
class Q3Grid : public Q3Frame
{
    Q_OBJECT

public:
    explicit Q3Grid(int columns, QWidget *parent = nullptr, const char *name = nullptr);

    int columns() const { return m_columns; }
    QGridLayout *gridLayout() const { return m_layout; }
    void setMargin(int margin);
    void setSpacing(int spacing);
    // Puts a child widget into the next cell, row by row.
    void addWidget(QWidget *child);

private:
    QGridLayout *m_layout = nullptr;
    int m_columns = 1;
    int m_count = 0;
};
