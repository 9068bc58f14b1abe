#pragma once

#include <QDialog>

class QPixmap;

// A question with "to all" answers: the buttons come from a fixed table chosen by a bit mask,
// and the result is the bit of the clicked button.
class AtriumCheckMessageBox : public QDialog
{
    Q_OBJECT

public:
    enum Answer {
        Yes = 0x001,
        YesToAll = 0x002,
        Ok = 0x004,
        Retry = 0x008,
        No = 0x010,
        NoToAll = 0x020,
        Ignore = 0x040,
        IgnoreAll = 0x080,
        Cancel = 0x100,
    };

    AtriumCheckMessageBox(QWidget *parent, const QString &caption, const QString &text, const QPixmap &icon,
                          int buttonMask, int defaultBit);

    static int ask(QWidget *parent, const QString &caption, const QString &text, const QPixmap &icon, int buttonMask,
                   int defaultBit);

public slots:
    void buttonClicked(int bit);
};
