/*
 * Stacks a label, a progress bar and, if a cancel text is given, a button row in a dialog. The
 * running operation feeds setValue and polls wasCancelled; a click on the button just sets that
 * flag and leaves the dialog open.
 */
#include "widgets/AtriumProgressDialog.h"

#include "widgets/AtriumProgressBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AtriumProgressDialog::AtriumProgressDialog(const QString &labelText, const QString &cancelText, int totalSteps,
                                           QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(labelText, this);
    layout->addWidget(m_label);
    m_progressBar = new AtriumProgressBar(this);
    m_progressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_progressBar->setTotalSteps(totalSteps);
    layout->addWidget(m_progressBar);
    // With an empty text m_cancelButton stays null, so callers of cancelButton() must check for
    // that.
    if (!cancelText.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->addStretch();
        m_cancelButton = new QPushButton(cancelText, this);
        connect(m_cancelButton, &QPushButton::clicked, this, &AtriumProgressDialog::cancelClicked);
        row->addWidget(m_cancelButton);
        layout->addLayout(row);
    }
}

void AtriumProgressDialog::setValue(int value)
{
    // This paints at once but processes no input: a click on the cancel button is noticed only
    // when an event loop runs.
    m_progressBar->setProgress(value);
}

void AtriumProgressDialog::cancelClicked()
{
    m_cancelled = true;
}
