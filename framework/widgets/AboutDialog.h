#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The frameless about box: the about image with the product texts and an OK button on it.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_text; }
    QPushButton *okButton() const { return m_ok; }

private:
    QLabel *m_text = nullptr;
    QPushButton *m_ok = nullptr;
};

// The rich text of the about box; a version that is null leaves its line out.
QString aboutText(const char *gnuVersion, const char *clangVersion);
