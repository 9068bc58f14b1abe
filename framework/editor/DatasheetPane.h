#pragma once

#include <QScrollArea>

// The scroll view beside a memory-map outline that draws its registers; it gives each register
// row of the outline the offset at which that register's block is laid out.
class DatasheetPane : public QScrollArea
{
    Q_OBJECT

public:
    explicit DatasheetPane(QWidget *parent = nullptr);
};
