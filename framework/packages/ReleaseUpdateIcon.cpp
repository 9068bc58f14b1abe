/*
 * Starts hidden; setNewerRelease stores the version and calls the virtual refresh, which derives
 * both the tooltip and the visibility from whether that string is empty.
 */
#include "packages/ReleaseUpdateIcon.h"

#include "widgets/EmbeddedImages.h"

#include <QStatusBar>

ReleaseUpdateIcon::ReleaseUpdateIcon(QStatusBar *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("ReleaseUpdateIcon"));
    setPixmap(embeddedPixmap(EmbeddedImage::Update));
    hide();
}

void ReleaseUpdateIcon::setNewerRelease(const QString &version)
{
    m_release = version;
    refresh();
}

void ReleaseUpdateIcon::refresh()
{
    setToolTip(m_release.isEmpty() ? QString() : QStringLiteral("Release %1 is available").arg(m_release));
    setVisible(!m_release.isEmpty());
}
