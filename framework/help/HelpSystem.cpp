/*
 * Keeps a list of contents descriptions and turns each one into the path of the binary file beside
 * it, which the contents window then loads. Adding a path loads nothing by itself. The list is
 * read in initialize, so a path added later waits for the next call.
 */
#include "help/HelpSystem.h"

#include "help/HelpContentsWindow.h"

#include <QFileInfo>
#include <QWidget>

HelpSystem::HelpSystem(QWidget *mainWindow)
    : QObject(mainWindow)
{
    setObjectName(QStringLiteral("help-system"));
    m_contents = new HelpContentsWindow(mainWindow);
}

HelpContentsWindow *HelpSystem::contentsWindow() const
{
    return m_contents.data();
}

void HelpSystem::addContentsFile(const QString &path)
{
    if (!m_contentsFiles.contains(path, Qt::CaseSensitive))
        m_contentsFiles.append(path);
}

QString HelpSystem::binaryContentsPath(const QString &descriptionPath)
{
    const QFileInfo description(descriptionPath);
    const QString name = description.fileName();
    // Cuts at the first dot, so "a.b.xml" gives "a.bin".
    return description.path() + QLatin1Char('/') + name.left(name.indexOf(QLatin1Char('.'))) + QStringLiteral(".bin");
}

void HelpSystem::initialize()
{
    m_available.clear();
    // The QPointer is null once the window has been deleted.
    if (m_contents)
        m_contents->clearContents();
    for (const QString &file : std::as_const(m_contentsFiles)) {
        const QString binary = binaryContentsPath(file);
        if (!QFileInfo(binary).isFile())
            continue;
        m_available.append(binary);
        if (m_contents)
            m_contents->loadContentsFile(binary);
    }
    if (m_contents)
        m_contents->populatePackages();
}
