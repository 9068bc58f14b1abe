#pragma once

#include <QWidget>

class QBoxLayout;

// A thin horizontal (1) or vertical (other values) line.
class AtriumMenuSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit AtriumMenuSeparator(QWidget *parent = nullptr, int orientation = 1);

    int orientation() const { return m_orientation; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_orientation = 1;
};

// Appends a horizontal separator, child of the content widget, to the layout.
void addSeparatorToLayout(QWidget *content, QBoxLayout *layout);
