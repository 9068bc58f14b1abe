#include "build/AtriumProjectLoadProgress.h"

#include "build/BuildLog.h"
#include "build/BuildLogItem.h"

#include <QCoreApplication>

namespace {

// The unit the card counts in: projects, files or folders; steps have no unit of their own.
quint32 unitBits(int kind)
{
    switch (kind) {
    case ProjectLoadProgressInterface::ProjectsStage:
        return BuildLogItem::ProgressProjects;
    case ProjectLoadProgressInterface::FilesStage:
        return BuildLogItem::ProgressFiles;
    case ProjectLoadProgressInterface::FoldersStage:
        return BuildLogItem::ProgressFolders;
    default:
        return 0;
    }
}

// Timed, not counted in enclosing groups, no result badge when finished.
// 0x2000 has no name of its own; the stage groups carry it as the loader always has.
constexpr quint32 outerStageFlags = BuildLogItem::NoResultBadge | BuildLogItem::Timed | BuildLogItem::NotCounted | 0x2000;
constexpr quint32 innerStageFlags = BuildLogItem::NoResultBadge | BuildLogItem::NotCounted | 0x2000;

} // namespace

AtriumProjectLoadProgress::AtriumProjectLoadProgress(BuildLog *log)
    : m_log(log)
{
}

void AtriumProjectLoadProgress::beginStage(const QString &text, int kind)
{
    ++m_depth;
    if (!m_log)
        return;
    if (m_depth == 1)
        m_stageRow = m_log->beginGroup(text, int(unitBits(kind) | outerStageFlags), -1);
    else
        m_log->beginGroup(text, int(innerStageFlags), -1);
}

void AtriumProjectLoadProgress::endStage()
{
    if (m_log)
        m_log->endGroup(QString(), QString());
    --m_depth;
}

void AtriumProjectLoadProgress::message(const QString &text)
{
    if (m_log)
        m_log->addMessage(text);
    m_messages.append(text);
}

void AtriumProjectLoadProgress::setProgress(int done, int total)
{
    if (!m_stageRow)
        return;
    BuildLogItem::setTaskTotal(m_stageRow, total);
    BuildLogItem::setTaskDone(m_stageRow, done);
}

void AtriumProjectLoadProgress::keepAlive()
{
    QCoreApplication::processEvents();
}
