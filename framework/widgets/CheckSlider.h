#pragma once

#include <QToolButton>

// An auto-raised button showing an on/off switch (with a third state) beside its text.
class CheckSlider : public QToolButton
{
    Q_OBJECT

public:
    explicit CheckSlider(QWidget *parent = nullptr, const char *name = nullptr);
    CheckSlider(const QString &text, QWidget *parent = nullptr, const char *name = nullptr);

    void setState(int state);
    int state() const { return m_state; }
    bool isChecked() const { return m_state != 0; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_state = 0;
};
