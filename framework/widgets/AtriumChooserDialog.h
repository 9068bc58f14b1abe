#pragma once

#include <QDialog>
#include <QList>
#include <QRadioButton>

// One installed version of the product, as the launcher found it.
struct AtriumInstallation {
    QString productName;
    int major = 0;
    int minor = 0;
    char revision = 0;
    // Major, a point, the minor as two digits and the revision letter, for example 4.12a.
    QString versionText() const;
};

// A radio button that stands for one installation.
class AtriumChooserRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    AtriumChooserRadioButton(const AtriumInstallation *installation, QWidget *parent = nullptr);

    const AtriumInstallation *installation() const { return m_installation; }

private:
    const AtriumInstallation *m_installation = nullptr;
};

// The launcher's choice among several installed versions.
class AtriumChooserDialog : public QDialog
{
    Q_OBJECT

public:
    AtriumChooserDialog(const QList<AtriumInstallation> &installations, QWidget *parent = nullptr);

    const AtriumInstallation *selectedInstallation() const { return m_selected; }
    QList<AtriumChooserRadioButton *> radioButtons() const { return m_buttons; }

public slots:
    void buttonClicked();
    void onCancel();
    void onOk();

private:
    QList<AtriumInstallation> m_installations;
    QList<AtriumChooserRadioButton *> m_buttons;
    const AtriumInstallation *m_selected = nullptr;
};
