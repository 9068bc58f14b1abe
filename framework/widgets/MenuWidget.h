#pragma once

#include <QWidget>

class QHBoxLayout;

// An empty horizontal container for widgets shown in menus.
class MenuWidget : public QWidget
{
    Q_OBJECT

public:
    MenuWidget();

    QHBoxLayout *boxLayout() const { return m_layout; }

private:
    QHBoxLayout *m_layout = nullptr;
};
