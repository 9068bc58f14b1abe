#pragma once

#include "shell/AtriumDockWindow.h"

// The stand-in for a dock window whose subsystem is not built yet: it has the window's
// caption, names and default place, so commands, settings, perspectives and scripts already
// find it, and says in its body what it will hold.
class PlaceholderDockWindow : public AtriumDockWindow
{
    Q_OBJECT

public:
    // The site applies in every perspective but the special one, which gets its own.
    PlaceholderDockWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                          const char *objectName, const QString &site, const QString &specialPerspective = QString(),
                          const QString &specialSite = QString());

    QString defaultDockSite(const QString &perspective) const override;

private:
    QString m_site;
    QString m_specialPerspective;
    QString m_specialSite;
};
