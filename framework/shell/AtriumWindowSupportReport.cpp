// Help > Support Report: the report is gathered behind a progress dialog that can cancel it,
// then shown in a new untitled editor; nothing is sent anywhere.
#include "shell/AtriumWindow.h"

#include "base/Directories.h"
#include "base/HException.h"
#include "build/DiagnosticParser.h"
#include "build/ExportBuilder.h"
#include "build/Idler.h"
#include "editor/CodeEdit.h"
#include "packages/PackageSystem.h"
#include "project/ProjectSystem.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "shell/CrashDumpListing.h"
#include "shell/ShellSettings.h"
#include "shell/SupportReport.h"
#include "widgets/AtriumProgressDialog.h"

#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace {

// The commands a build of the project would run, recorded instead of run.
QStringList buildCommandLines(ProjectSystem *system, ProjectElement *project, const QString &configuration,
                              DiagnosticParser *parser)
{
    // The one builder handed to the build, hence the count of 1 below; it keeps the command lines
    // that are returned at the end.
    ExportBuilder builder(parser);
    Builder *builders[] = {&builder};
    Idler idler;
    const PropertyValue *noUnity = environmentSetting("Environment/Build/Disable Unity Build");
    // The setting adds 1024 to the usual 10, which makes 1034. A setting that is not found counts
    // as off.
    const quint32 flags = noUnity && noUnity->boolValue() ? 1034 : 10;
    try {
        system->build(project, configuration, 1, builders, &idler, flags, true, false);
    } catch (const HException &) {
        // The report shows what was recorded before the failure.
    }
    return builder.commandLines();
}

} // namespace

// Works in three steps: gather the items, describe the solution, write everything. Nothing reaches
// the stream before the last step, so a false return leaves it as it was.
bool AtriumWindow::writeSupportReport(QTextStream &stream)
{
    // Without a package system among the window's children the report gets an empty package list.
    auto *packages = findChild<PackageSystem *>();
    SupportReport report(installationDirectory(), EnvironmentSettings::instance(),
                         packages ? packages->packages() : QList<PackageSystemPackageInfo>());
    {
        AtriumProgressDialog progress(QStringLiteral("Generating Report"), QStringLiteral("Cancel"), report.itemCount(),
                                      this, Qt::WindowFlags::fromInt(0x02000803));
        progress.setWindowModality(Qt::WindowModal);
        progress.show();
        // Called back with the number of items done. Serving events here lets the dialog repaint
        // and take a click on Cancel, and returning false then asks the gathering to stop.
        const bool gathered = report.gather([&progress](int done) {
            progress.setValue(done);
            QCoreApplication::processEvents();
            return !progress.wasCancelled();
        });
        // The inner block ends the dialog's life before the build commands are recorded.
        if (!gathered)
            return false;
    }

    SupportReportSolution solution;
    solution.solutionPath = m_loadedSolutionPath;
    ProjectSystem *system = projectSystem();
    // Without a loaded solution no project is asked for. The project part is then skipped, while
    // the build configuration and the crash dumps are still written.
    ProjectElement *project = m_loadedSolutionPath.isEmpty() ? nullptr : activeProjectElement();
    if (project && system) {
        solution.hasActiveProject = true;
        solution.activeProject = system->projectName(project);
        solution.targetProcessor =
            system->propertyValueByName(project, QStringLiteral("Target"), QStringLiteral("Common"));
        // Owned here, so the parser outlives the builder that uses it inside buildCommandLines.
        const std::unique_ptr<DiagnosticParser> parser(newDiagnosticParser());
        solution.buildCommandLines = buildCommandLines(system, project, buildConfiguration(), parser.get());
    }
    solution.buildConfiguration = buildConfiguration();
    report.write(stream, solution, listCrashDumps());
    return true;
}

void AtriumWindow::helpSupportReportClicked()
{
    QString text;
    QTextStream stream(&text, QIODevice::WriteOnly);
    // The editor is created after this test, so a cancelled report leaves no empty document
    // behind.
    if (!writeSupportReport(stream))
        return;
    stream.flush();
    CodeEdit *editor = newUntitledEditor(QStringLiteral("Report%1.txt"));
    editor->setPlainText(text);
    setState(0);
}
