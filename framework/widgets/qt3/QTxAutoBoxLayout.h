#pragma once

#include <QBoxLayout>

namespace QTx {

// A row that turns into a column when it is given less width than its items need at least;
// the direction is decided again at every geometry change.
class AutoBoxLayout : public QBoxLayout
{
    Q_OBJECT

public:
    explicit AutoBoxLayout(QWidget *parent = nullptr);
    ~AutoBoxLayout() override;

    void setGeometry(const QRect &rect) override;
};

} // namespace QTx
