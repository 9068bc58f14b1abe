#include "help/HelpSystem.h"

#include <QFileInfo>

HelpSystem::HelpSystem(QObject *mainWindow)
    : QObject(mainWindow)
{
    setObjectName(QStringLiteral("help-system"));
}

void HelpSystem::addContentsFile(const QString &path)
{
    if (!m_contentsFiles.contains(path, Qt::CaseSensitive))
        m_contentsFiles.append(path);
}

void HelpSystem::initialize()
{
    m_available.clear();
    for (const QString &file : std::as_const(m_contentsFiles))
        if (QFileInfo(file).isFile())
            m_available.append(file);
}
