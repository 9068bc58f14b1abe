#pragma once

#include <QWidget>

class FluentPanel;
class QHBoxLayout;

// The ribbon: one row of captioned panels.
class FluentRibbon : public QWidget
{
    Q_OBJECT

public:
    explicit FluentRibbon(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    void addPanel(FluentPanel *panel);
    void addTrailingStretch();
    QHBoxLayout *rowLayout() const { return m_row; }

    // The main window's ribbon, null while there is none.
    static FluentRibbon *mainRibbon();
    static void setMainRibbon(FluentRibbon *ribbon);

private:
    QHBoxLayout *m_row = nullptr;
};
