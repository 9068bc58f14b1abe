// The one reader of the active project's program that the symbol, call-graph and memory-usage
// views share: reading debug information is expensive, so a reader serves every request for
// its level or a shallower one.
#include "shell/AtriumWindow.h"

#include "project/ProjectSystem.h"

#include <QFileInfo>

#include <utility>

ObjectFileInterface *AtriumWindow::activeObjectFile(int level)
{
    const quint8 wanted = quint8(qBound(0, level, 255));
    if (m_activeObjectFile && wanted >= m_activeObjectFileLevel)
        return m_activeObjectFile;
    const QString path = activeExecutablePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return m_activeObjectFile;
    ObjectFileInterface *reader = newObjectFile(Path(path), wanted);
    // A program that cannot be read leaves the reader the views already have.
    if (!reader)
        return m_activeObjectFile;
    if (m_activeObjectFile)
        m_replacedObjectFiles.append(m_activeObjectFile);
    m_activeObjectFile = reader;
    m_activeObjectFileLevel = wanted;
    return m_activeObjectFile;
}

QString AtriumWindow::activeExecutablePath()
{
    return executableOutputPath(activeProjectElement(), buildConfiguration());
}

QString AtriumWindow::executableOutputPath(ProjectElement *node, const QString &configuration)
{
    ProjectSystem *system = projectSystem();
    // Output folders are named by the configuration; without one no program is made.
    if (!node || !system || configuration.isEmpty() || !system->isExecutable(node, configuration))
        return QString();
    return system->outputFile(node, configuration, true);
}

void AtriumWindow::releaseObjectFiles()
{
    const QList<ObjectFileInterface *> replaced = std::exchange(m_replacedObjectFiles, {});
    for (ObjectFileInterface *reader : replaced)
        deleteObjectFile(reader);
    if (ObjectFileInterface *reader = std::exchange(m_activeObjectFile, nullptr))
        deleteObjectFile(reader);
    m_activeObjectFileLevel = 0;
}
