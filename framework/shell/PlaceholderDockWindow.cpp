/*
 * Fills a dock window with one centred, greyed label naming the window, and chooses its dock site
 * by perspective.
 */
#include "shell/PlaceholderDockWindow.h"

#include <QBoxLayout>
#include <QLabel>

PlaceholderDockWindow::PlaceholderDockWindow(const QString &caption, const QIcon &icon, const QString &name,
                                             QWidget *parent, const char *objectName, const QString &site,
                                             const QString &specialPerspective, const QString &specialSite)
    : AtriumDockWindow(caption, icon, name, parent, objectName)
    , m_site(site)
    , m_specialPerspective(specialPerspective)
    , m_specialSite(specialSite)
{
    auto *label = new QLabel(QStringLiteral("%1 is not available in this build.").arg(windowTitle()), this);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    boxLayout()->addWidget(label, 100);
}

QString PlaceholderDockWindow::defaultDockSite(const QString &perspective) const
{
    // The emptiness test matters when no special perspective was given: an empty perspective name
    // would otherwise match and return the empty special site instead of m_site.
    if (!m_specialPerspective.isEmpty() && perspective == m_specialPerspective)
        return m_specialSite;
    return m_site;
}
