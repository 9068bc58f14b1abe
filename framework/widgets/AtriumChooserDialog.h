#pragma once

#include <QDialog>
#include <QList>
#include <QRadioButton>

class AtriumInstallations;
struct InstalledVersion;

// A radio button that stands for one installation.
class AtriumChooserRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    // The installation is not owned.
    AtriumChooserRadioButton(const InstalledVersion *installation, QWidget *parent = nullptr);

    const InstalledVersion *installation() const { return m_installation; }

private:
    const InstalledVersion *m_installation = nullptr;
};

// The launcher's choice among several installed versions; it preselects and remembers the
// choice made last time for the target number. Launching the choice is the caller's.
class AtriumChooserDialog : public QDialog
{
    Q_OBJECT

public:
    // The installations are not owned and must outlive the dialog.
    AtriumChooserDialog(const AtriumInstallations *installations, int targetNumber, QWidget *parent = nullptr);

    const InstalledVersion *selectedInstallation() const { return m_selected; }
    QList<AtriumChooserRadioButton *> radioButtons() const { return m_buttons; }

public slots:
    void buttonClicked();
    void onCancel();
    void onOk();

private:
    const AtriumInstallations *m_installations = nullptr;
    int m_targetNumber = 0;
    QList<AtriumChooserRadioButton *> m_buttons;
    const InstalledVersion *m_selected = nullptr;
};
