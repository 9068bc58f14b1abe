#pragma once

#include "widgets/AtriumFrame.h"

#include <QMap>
#include <QPointer>
#include <vector>

class MessageBoxTitleLabel;
class QEventLoop;
class QLabel;
class QToolButton;

// The window switcher: a popup of one button per window in most-recently-used order. Tab and
// Shift+Tab move the check while a modifier is held; releasing the modifiers focuses the
// checked window.
class WindowSelector : public AtriumFrame
{
    Q_OBJECT

public:
    // The step is +1 for the next-window command and -1 for the previous-window command.
    WindowSelector(QWidget *parent, const char *name, int step);
    ~WindowSelector() override;

    // Shows the selector application-modal over its parent until it closes.
    void exec();
    void closeSelector();
    bool inLoop() const { return m_inLoop; }

    int currentIndex() const { return m_current; }
    int rowCount() const { return m_rows; }
    const std::vector<QToolButton *> &buttons() const { return m_buttons; }
    QWidget *windowOf(QToolButton *button) const { return m_windows.value(button); }
    QString heading() const;
    QString pathText() const;
    QString typeText() const;

public slots:
    void updateInfoFrame();
    void switchFocus();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void select(int index);
    void focusAndClose(QWidget *window);

    bool m_inLoop = false;
    std::vector<QToolButton *> m_buttons;
    QMap<QToolButton *, QPointer<QWidget>> m_windows;
    int m_current = 0;
    int m_rows = 0;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_pathLabel = nullptr;
    MessageBoxTitleLabel *m_heading = nullptr;
    QEventLoop *m_loop = nullptr;
};
