/*
 * Shows a status-bar icon while the package system lists updates, with their names in the tooltip.
 * setPackageSystem ties refresh to the system's signal and also calls it directly, so the icon is
 * right without waiting for a change.
 */
#include "packages/PackageUpdateIcon.h"

#include "packages/PackageSystem.h"
#include "widgets/EmbeddedImages.h"

#include <QStatusBar>

PackageUpdateIcon::PackageUpdateIcon(QStatusBar *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("PackageUpdateIcon"));
    setPixmap(embeddedPixmap(EmbeddedImage::Update));
    hide();
}

void PackageUpdateIcon::setPackageSystem(PackageSystem *system)
{
    // Otherwise the previous system would go on triggering refreshes.
    if (m_system)
        disconnect(m_system, nullptr, this, nullptr);
    m_system = system;
    if (system)
        connect(system, &PackageSystem::packageListChanged, this, &PackageUpdateIcon::refresh);
    refresh();
}

void PackageUpdateIcon::refresh()
{
    // The QPointer becomes null when the system is destroyed, which then counts as no updates.
    const QStringList updates = m_system ? m_system->availableUpdates() : QStringList();
    setToolTip(updates.isEmpty() ? QString() : QStringLiteral("Package updates: %1").arg(updates.join(QStringLiteral(", "))));
    setVisible(!updates.isEmpty());
}
