/*
 * Wraps one build log in a dock window that sits at the bottom in every perspective, and hands the
 * locate commands on to that log.
 */
#include "navigation/FindWindow.h"

#include "build/BuildLog.h"

#include <QBoxLayout>
#include <QIcon>

FindWindow::FindWindow(QWidget *parent)
    : AtriumDockWindow(tr("Find Results"), QIcon(), QStringLiteral("FindWindow"), parent, "find-window")
    , m_results(new BuildLog(this, "find-results"))
{
    boxLayout()->addWidget(m_results);
}

QString FindWindow::defaultDockSite(const QString &) const
{
    return QStringLiteral("DockBottom");
}

void FindWindow::locateNext()
{
    m_results->locateNext();
}

void FindWindow::locatePrevious()
{
    m_results->locatePrevious();
}
