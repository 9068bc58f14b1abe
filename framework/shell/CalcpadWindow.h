#pragma once

#include "shell/CalcpadState.h"
#include "shell/AtriumDockWindow.h"

class CalcpadDisplay;
class QLineEdit;
class QPlainTextEdit;

// The reverse-Polish programmer's calculator: a stack display above a console. A typed line
// applies whole or not at all.
class CalcpadWindow : public AtriumDockWindow
{
    Q_OBJECT

public:
    CalcpadWindow(QWidget *parent, const QString &caption, const QString &helpId, const char *name,
                  const QPixmap &icon);

    QString defaultDockSite(const QString &perspective) const override;
    const CalcpadState &state() const { return m_state; }
    CalcpadDisplay *display() const { return m_display; }
    QString consoleText() const;

public slots:
    void inputReady(const QString &line);
    // One word; false, with the failure printed, when it fails.
    bool process(const QString &word);
    void buttonClicked();

private:
    void print(const QString &text);
    // The display shows a copy of the state: mode, width and the stack, top first.
    void showState();

    CalcpadState m_state;
    CalcpadDisplay *m_display = nullptr;
    QPlainTextEdit *m_output = nullptr;
    QLineEdit *m_input = nullptr;
    QString m_failure;
};
