/*
 * Declares the panel that sorts buttons into stacks and rows and paints its own frame.
 */
#pragma once

#include "widgets/qt3/Q3Frame.h"

#include <QColor>

class FluentPanelLabel;
class FluentRibbon;
class QBoxLayout;

// One ribbon panel: stacks of buttons, left to right, above a caption that never widens it.
class FluentPanel : public Q3Frame
{
    Q_OBJECT

public:
    // The panel becomes a child of the ribbon and appends itself to its row; with a null ribbon it
    // stays on its own.
    FluentPanel(const QString &caption, FluentRibbon *ribbon);

    void addButton(QWidget *button);
    void startStack();
    void startRow();
    void setFrameColor(const QColor &color);
    QColor frameColor() const { return m_frameColor; }
    FluentPanelLabel *captionLabel() const { return m_caption; }
    QBoxLayout *stacksRow() const { return m_stacks; }

protected:
    void drawFrame(QPainter *painter) override;

private:
    QBoxLayout *m_layout = nullptr;
    QBoxLayout *m_stacks = nullptr;
    QBoxLayout *m_stack = nullptr;
    // The open row, null when buttons go straight into m_stack.
    QBoxLayout *m_row = nullptr;
    QColor m_frameColor;
    FluentPanelLabel *m_caption = nullptr;
};
