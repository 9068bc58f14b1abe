#include "widgets/AtriumChooserDialog.h"

#include "base/ProductIdentity.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

QString AtriumInstallation::versionText() const
{
    QString text = QStringLiteral("%1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
    if (revision)
        text += QChar::fromLatin1(revision);
    return text;
}

AtriumChooserRadioButton::AtriumChooserRadioButton(const AtriumInstallation *installation, QWidget *parent)
    : QRadioButton(installation->productName + u' ' + installation->versionText(), parent)
    , m_installation(installation)
{
    setObjectName(QStringLiteral("meridix-chooser-radio-button"));
}

AtriumChooserDialog::AtriumChooserDialog(const QList<AtriumInstallation> &installations, QWidget *parent)
    : QDialog(parent)
    , m_installations(installations)
{
    setObjectName(QStringLiteral("meridix-chooser-dialog"));
    setModal(true);
    setWindowTitle(QString::fromUtf8(productName()) + QStringLiteral(" Launcher"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Several installations were found. Choose the one to start."), this));
    auto *group = new QGroupBox(QStringLiteral("Select Installation"), this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Product"), group), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Version"), group), 0, 1);
    for (int i = 0; i < m_installations.size(); ++i) {
        auto *button = new AtriumChooserRadioButton(&m_installations.at(i), group);
        connect(button, &QRadioButton::clicked, this, &AtriumChooserDialog::buttonClicked);
        grid->addWidget(button, i + 1, 0, 1, 2);
        m_buttons.append(button);
    }
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AtriumChooserDialog::onOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &AtriumChooserDialog::onCancel);
    layout->addWidget(buttons);
}

void AtriumChooserDialog::buttonClicked()
{
    if (auto *button = qobject_cast<AtriumChooserRadioButton *>(sender()))
        m_selected = button->installation();
}

void AtriumChooserDialog::onCancel()
{
    done(0);
}

void AtriumChooserDialog::onOk()
{
    if (m_selected) {
        QSettings settings;
        settings.setValue(QStringLiteral("Product"), m_selected->productName);
        settings.setValue(QStringLiteral("Version"), m_selected->versionText());
    }
    done(1);
}
