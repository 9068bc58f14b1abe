#pragma once

#include "widgets/AtriumFrame.h"

class QBoxLayout;
class QLayout;
class QLayoutItem;

// One left-aligned row of small widgets: dock-window toolbars, window-group strips.
class WidgetStrip : public AtriumFrame
{
    Q_OBJECT

public:
    explicit WidgetStrip(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    void setMargin(int margin);
    void addWidget(QWidget *widget, int stretch = 0, Qt::Alignment alignment = {});
    void addSeparator();
    void addSpacing(int size);
    void addStretch(int stretch = 0);
    void addLayout(QLayout *layout);
    void addItem(QLayoutItem *item);
    // Later widgets go to a new left-aligned row below the others.
    void addRow();
    // Removes and deletes every item of the rows and the widgets they hold.
    void clear();
    QBoxLayout *rowLayout() const { return m_row; }
    QBoxLayout *outerLayout() const { return m_outer; }

private:
    QBoxLayout *m_outer = nullptr;
    QBoxLayout *m_row = nullptr;
};
