#pragma once

#include <QObject>

class QHelpEvent;
class QRect;
class QWidget;

namespace QTx {

// A tool-tip filter in the Qt 3 manner: the widget's tool-tip events ask maybeTip what to show
// for the position, and a key press hides the tip.
class ToolTip : public QObject
{
public:
    explicit ToolTip(QWidget *widget);

    QWidget *parentWidget() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void maybeTip(const QPoint &position) = 0;
    // Only meaningful inside maybeTip: the tip is placed at the event being handled.
    void tip(const QRect &rect, const QString &text);

private:
    QHelpEvent *m_current = nullptr;
};

} // namespace QTx
