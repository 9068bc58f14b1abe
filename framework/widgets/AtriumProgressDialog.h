#pragma once

#include <QDialog>

class AtriumProgressBar;
class QLabel;
class QPushButton;

// A text, a progress bar and an optional cancel button that the long operation polls.
class AtriumProgressDialog : public QDialog
{
    Q_OBJECT

public:
    AtriumProgressDialog(const QString &labelText, const QString &cancelText, int totalSteps,
                         QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    bool wasCancelled() const { return m_cancelled; }
    AtriumProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void setValue(int value);
    void cancelClicked();

private:
    QLabel *m_label = nullptr;
    AtriumProgressBar *m_progressBar = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_cancelled = false;
};
