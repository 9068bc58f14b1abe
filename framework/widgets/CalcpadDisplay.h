#pragma once

#include <QList>
#include <QWidget>

// The stack display of the calculator pad: badges for the mode and the word width, then the
// entries nearest the top of the stack, the top one on the bottom line.
class CalcpadDisplay : public QWidget
{
    Q_OBJECT

public:
    enum Mode { Float = 1, Binary = 2, Decimal = 10, Hexadecimal = 16 };

    explicit CalcpadDisplay(QWidget *parent = nullptr);

    void setWordWidth(int bits);
    int wordWidth() const { return m_wordWidth; }
    void setMode(int mode);
    int mode() const { return m_mode; }
    // The cells, the top of the stack first.
    void setStack(const QList<qint64> &cells);
    const QList<qint64> &stack() const { return m_stack; }
    // A cell as the display writes it in the current mode and width.
    QString cellText(qint64 cell) const;
    QString modeText() const;
    // Where the cells go, the top of the stack first: as many lines of that height as fit, the
    // spare height split above and below, the top of the stack on the bottom line.
    static QList<QRect> cellRects(const QSize &size, int lineHeight, int cells);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_wordWidth = 32;
    int m_mode = Hexadecimal;
    QList<qint64> m_stack;
};
