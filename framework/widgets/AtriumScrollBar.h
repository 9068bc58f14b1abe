#pragma once

#include <QScrollBar>

class QTimer;

// A scroll bar that emits move signals, repeating while held, when its arrows are pressed at
// the ends of its range, so that the view can move its window over longer content.
class AtriumScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    AtriumScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr, const char *name = nullptr);

    void setWheelEnabled(bool enabled) { m_wheelEnabled = enabled; }
    bool isWheelEnabled() const { return m_wheelEnabled; }
    void stopRepeat();
    int pendingAction() const { return m_pending; }
    // Starts the repeat of an action: one emission now, then after 500 ms and every 50 ms.
    void startRepeat(int action);
    QTimer *repeatTimer() const { return m_timer; }

public slots:
    void repeaterTimeout();
    void doEmit();

signals:
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();
    void moveUpPage();
    void moveDownPage();
    void moveLeftPage();
    void moveRightPage();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    int m_pending = 0;
    bool m_wheelEnabled = true;
    bool m_emitting = false;
};
