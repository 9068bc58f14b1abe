/*
 * Makes sure a "Hello" project exists in the given folder and puts it at hand in the project
 * history. create checks that the template is there, accepts a project file that already exists,
 * and otherwise lets write build the project in memory and save it. Whether write failed or merely
 * came second is told by two things together: the target file exists and the error text is empty.
 */
#include "SampleProject.h"

#include "base/Directories.h"
#include "base/ProductIdentity.h"
#include "navigation/Bookmark.h"
#include "navigation/HistoryManager.h"
#include "project/ProjectElement.h"
#include "project/ProjectTemplates.h"
#include "properties/PropertyClassList.h"
#include "zezar/ZEZARProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

const char kTemplateName[] = "ZEZAR_FLASH_EXE";
// The start code asks the history for this same number when it looks for the last project, so the
// two must agree.
constexpr int kProjectHistoryKind = 7;

void enterInHistory(HistoryManager &history, const QString &file)
{
    Bookmark entry(file, -1, -1, QStringLiteral("Hello"), kProjectHistoryKind);
    entry.setCategory(QStringLiteral("Sample"));
    history.addOrReplace(entry);
}

} // namespace

SampleProject::SampleProject(const QString &templatesFile, const QString &directory)
    : m_templatesFile(templatesFile)
    , m_directory(directory)
{
}

QString SampleProject::defaultDirectory()
{
    return documentsDirectory() + QLatin1Char('/') + QString::fromUtf8(applicationDisplayName())
           + QStringLiteral(" Projects/Hello");
}

QString SampleProject::projectFile() const
{
    return m_directory + QStringLiteral("/Hello.qoProject");
}

SampleProject::Outcome SampleProject::create(HistoryManager &history)
{
    m_error.clear();
    ProjectTemplates templates(PropertyClassList::expandAllMacros(m_templatesFile));
    // Tested before anything is touched, so a missing template leaves both the folder and the
    // history as they were.
    if (!templates.findTemplate(QString::fromLatin1(kTemplateName)))
        return NoTemplate;
    const QString target = projectFile();
    if (QFileInfo::exists(target)) {
        enterInHistory(history, target);
        return AlreadyThere;
    }
    if (!write(target)) {
        // Somebody made the file meanwhile: theirs stays, and it is the sample now.
        if (QFileInfo::exists(target) && m_error.isEmpty()) {
            enterInHistory(history, target);
            return AlreadyThere;
        }
        return Failed;
    }
    enterInHistory(history, target);
    return Written;
}

bool SampleProject::write(const QString &target)
{
    if (!QDir().mkpath(m_directory)) {
        m_error = QStringLiteral("cannot make the folder %1").arg(m_directory);
        return false;
    }
    ZEZARProjectSystem system(m_templatesFile, QStringList(), false, false);
    ProjectElement *solution = system.newSolution(QStringLiteral("Hello"), m_directory, true);
    ProjectElement *project =
        system.createProject(solution, QStringLiteral("Hello"), m_directory, QStringLiteral("Executable"));
    ProjectTemplates templates(PropertyClassList::expandAllMacros(m_templatesFile));
    templates.instantiateProject(solution, project, templates.findTemplate(QString::fromLatin1(kTemplateName)),
                                 QStringList());
    system.setPropertyByName(project, QStringLiteral("debug_target_connection"), QString(), QStringLiteral("Simulator"));
    // Written under a name of its own, then linked to the real name: the link fails rather than
    // replace a file that appeared in the meantime.
    const QString fresh = target + QStringLiteral(".new-sample");
    // A copy left by an interrupted run would otherwise be in the way.
    QFile::remove(fresh);
    if (!system.saveProjectFileAs(solution, fresh)) {
        m_error = system.saveErrorText();
        QFile::remove(fresh);
        return false;
    }
    const bool linked = ::link(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) == 0;
    // Saved at once, because removing the file below may change errno.
    const int linkError = errno;
    QFile::remove(fresh);
    // EEXIST leaves the error text empty, which create reads as a project made by somebody else
    // and not as a failure.
    if (!linked && linkError != EEXIST)
        m_error = QString::fromLocal8Bit(std::strerror(linkError));
    system.closeSolution();
    return linked;
}
