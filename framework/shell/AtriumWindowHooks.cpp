// The window's hooks that the product window answers for its target and debugger, with the
// answers a window without one gives, and the small operations other parts call.
#include "shell/AtriumWindow.h"

#include "packages/PackageSystem.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "shell/AtriumWindowParts.h"
#include "shell/HUD.h"
#include "shell/ShellSettings.h"
#include "widgets/EnvironmentOptionsDialog.h"

#include <QUuid>

bool AtriumWindow::hasTargetCapability(unsigned) const
{
    return true;
}

ObjectFileInterface *AtriumWindow::newObjectFile(const Path &, int)
{
    return nullptr;
}

void AtriumWindow::deleteObjectFile(ObjectFileInterface *)
{
    // This layer makes no readers, so it has none to free.
}

bool AtriumWindow::startDebugging(ProjectElement *, const QString &, int)
{
    return false;
}

bool AtriumWindow::executeProgram(ProjectElement *, const QString &)
{
    return false;
}

bool AtriumWindow::verifyProgram(ProjectElement *, const QString &)
{
    return false;
}

void AtriumWindow::stepExecution(bool, bool)
{
}

void AtriumWindow::stepOutOf(ZEZARFrame *)
{
}

bool AtriumWindow::queryStopDebugger(int)
{
    // Nothing is being debugged without a product window, so nothing needs stopping.
    return true;
}

bool AtriumWindow::hideProjectTemplate(const QString &, const QString &, const QString &) const
{
    return false;
}

void AtriumWindow::prepareNewProjectDialog(NewProjectDialog *)
{
}

void AtriumWindow::buildConfigurationChanged(ProjectElement *, const QString &)
{
}

void AtriumWindow::refreshProperties(ProjectItem *, PropertyValueList *)
{
}

EnvironmentOptionsDialog *AtriumWindow::newEnvironmentOptionsDialog()
{
    return new EnvironmentOptionsDialog(this, EnvironmentSettings::instance());
}

HUD *AtriumWindow::newHUD()
{
    auto *hud = new HUD(this, QUuid::createUuid());
    hud->hide();
    return hud;
}

bool AtriumWindow::hasExtraTools() const
{
    return m_parts && !m_parts->extraTools.isEmpty();
}

void AtriumWindow::applyChangedSettings()
{
    const QString destination = QStringLiteral("Environment/Package/Destination Directory");
    if (!m_changedSettings.contains(destination))
        return;
    const PropertyValue *value = environmentSetting("Environment/Package/Destination Directory");
    auto *packages = findChild<PackageSystem *>();
    if (value && packages)
        packages->setDestinationDirectory(PropertyClassList::expandAllMacros(value->value()));
}
