#pragma once

#include <QBoxLayout>

namespace QTx {

// A row that turns into a column when it is given less width than the sum of its items'
// minimum widths (spacing and margins not counted); decided again at every geometry change.
class AutoBoxLayout : public QBoxLayout
{
    Q_OBJECT

public:
    explicit AutoBoxLayout(QWidget *parent = nullptr);
    ~AutoBoxLayout() override;

    void setGeometry(const QRect &rect) override;
};

} // namespace QTx
