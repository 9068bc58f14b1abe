#pragma once

#include <QLineEdit>

// A field that records a keyboard shortcut: each key press adds one chord, up to four.
class KeySequenceEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit KeySequenceEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
};
