/*
 * Lets the user pick one of several installed versions. The constructor makes one radio button per
 * installation, reads the product and version kept in QSettings under the target number's prefix,
 * and checks the matching button. Clicks then move the selection pointer. OK writes the selection
 * back under the same prefix and closes with 1, while Cancel closes with 0 and stores nothing.
 */
#include "widgets/AtriumChooserDialog.h"

#include "base/ProductIdentity.h"
#include "properties/AtriumInstallations.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

// The label is built from the installation straight away, so the pointer must not be null.
AtriumChooserRadioButton::AtriumChooserRadioButton(const InstalledVersion *installation, QWidget *parent)
    : QRadioButton(installation->productName + u' ' + installation->version.toString(), parent)
    , m_installation(installation)
{
    setObjectName(QStringLiteral("meridix-chooser-radio-button"));
}

AtriumChooserDialog::AtriumChooserDialog(const AtriumInstallations *installations, int targetNumber, QWidget *parent)
    : QDialog(parent)
    , m_installations(installations)
    , m_targetNumber(targetNumber)
{
    setObjectName(QStringLiteral("meridix-chooser-dialog"));
    setModal(true);
    setWindowTitle(QString::fromUtf8(productName()) + QStringLiteral(" Launcher"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *label = new QLabel(QStringLiteral("<p>There are multiple versions of Tessaly installed, please select which "
                                            "version of you want to use.</p>"),
                             this);
    label->setWordWrap(true);
    layout->addWidget(label);

    auto *group = new QGroupBox(QStringLiteral("Select Installation"), this);
    auto *column = new QVBoxLayout(group);
    // A null list counts as an empty one: the dialog then has no radio buttons and the selection
    // stays null.
    const int count = m_installations ? m_installations->count() : 0;
    for (int i = 0; i < count; ++i) {
        auto *button = new AtriumChooserRadioButton(m_installations->at(i), group);
        connect(button, &QRadioButton::clicked, this, &AtriumChooserDialog::buttonClicked);
        column->addWidget(button);
        m_buttons.append(button);
    }
    layout->addWidget(group);

    const QString prefix = AtriumInstallations::lastSelectedPrefix(m_targetNumber);
    QSettings settings;
    const QString product = settings.value(prefix + QStringLiteral("Product")).toString();
    const QString version = settings.value(prefix + QStringLiteral("Version")).toString();
    // The first button is the fallback when nothing is stored or the stored version is no longer
    // installed. Product and version must both match.
    AtriumChooserRadioButton *preselected = m_buttons.isEmpty() ? nullptr : m_buttons.first();
    for (AtriumChooserRadioButton *button : std::as_const(m_buttons)) {
        const InstalledVersion *installation = button->installation();
        if (installation->productName == product && installation->version.toString() == version)
            preselected = button;
    }
    if (preselected) {
        // setChecked() does not emit clicked(), so buttonClicked() does not run and the selection
        // has to be set by hand here.
        preselected->setChecked(true);
        m_selected = preselected->installation();
    }

    layout->addStretch();
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addItem(new QSpacerItem(150, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &AtriumChooserDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, &AtriumChooserDialog::onCancel);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

void AtriumChooserDialog::buttonClicked()
{
    // A direct call has no sender; the cast then gives null and the selection is kept.
    if (auto *button = qobject_cast<AtriumChooserRadioButton *>(sender()))
        m_selected = button->installation();
}

void AtriumChooserDialog::onCancel()
{
    // The selection is not cleared, so a caller must look at the dialog's result before using
    // selectedInstallation().
    done(0);
}

void AtriumChooserDialog::onOk()
{
    // Without a selection nothing is stored, yet the dialog still closes with 1.
    if (m_selected) {
        const QString prefix = AtriumInstallations::lastSelectedPrefix(m_targetNumber);
        QSettings settings;
        settings.setValue(prefix + QStringLiteral("Product"), m_selected->productName);
        settings.setValue(prefix + QStringLiteral("Version"), m_selected->version.toString());
    }
    done(1);
}
