/*
 * Keeps one show/hide setting per perspective for a tool bar and moves visibility both ways
 * between bar and setting. applyPerspective reads the setting into the widget with signals
 * blocked; when the bar is shown or hidden otherwise, toolbarVisibilityChanged writes the new
 * state to the setting of the window's current perspective. Both go through
 * perspectiveShowSetting, which finds or creates the setting and caches it. setPerspectives has to
 * run before either of them for its default of shown to count.
 */
#include "widgets/AtriumToolBar.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "widgets/IAtriumWindow.h"

#include <QLayout>
#include <QMainWindow>

namespace {
// One flag for all tool bars, so setting it stops the recording in each of them at once.
bool g_suppressVisibilityRecording = false;
}

AtriumToolBar::AtriumToolBar(QMainWindow *mainWindow, const char *name)
    : Q3ToolBar(mainWindow, name)
{
    setUp();
    // Qt 6 draws the handle itself; the tool bar shows the move cursor over it.
    setCursor(Qt::SizeAllCursor);
}

AtriumToolBar::AtriumToolBar(const QString &label, QMainWindow *mainWindow, QWidget *parent, bool newLine,
                             const char *name, Qt::WindowFlags flags)
    : Q3ToolBar(label, mainWindow, parent, newLine, name, flags)
{
    setUp();
}

void AtriumToolBar::setUp()
{
    setCloseMode(Undocked);
    connect(this, &QToolBar::visibilityChanged, this, &AtriumToolBar::toolbarVisibilityChanged);
    setLayoutMargin(1);
    setLayoutSpacing(0);
    setDockMinimizedEnabled(false);
}

PropertyValue *AtriumToolBar::perspectiveShowSetting(const QString &perspective, bool defaultShown)
{
    // A cached pointer that has gone null, because its setting was destroyed, falls through to a
    // new lookup.
    if (EnvironmentPropertyValue *cached = m_showSettings.value(perspective))
        return cached;
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (!settings)
        return nullptr;
    // The title is part of the key, so it must be set before the first request. Title "Edit" and
    // perspective "Debug" give "Environment/Edit Toolbar/Perspectives/Debug/Show".
    const QString title = windowTitle();
    const QString name = QStringLiteral("Environment/%1 Toolbar/Perspectives/%2/Show").arg(title, perspective);
    EnvironmentPropertyValue *setting = settings->definedSetting(name);
    // defaultShown matters only here; a setting that already exists keeps its value.
    if (!setting)
        setting = settings->createSetting(std::make_unique<PropertyClass>(
            name, PropertyClass::Boolean, QString(), QStringLiteral("Perspective Settings"),
            QStringLiteral("Show %1 Toolbar").arg(title),
            QStringLiteral("Show or hide the %1 toolbar in the %2 perspective").arg(title, perspective),
            defaultShown ? QStringLiteral("Yes") : QStringLiteral("No"), 0));
    m_showSettings.insert(perspective, setting);
    return setting;
}

void AtriumToolBar::setPerspectives(const QString &names)
{
    // Empty parts are dropped, so "A,,B" gives A and B, but blanks beside a comma stay in the
    // name.
    for (const QString &name : names.split(u',', Qt::SkipEmptyParts))
        perspectiveShowSetting(name, true);
}

void AtriumToolBar::applyPerspective(const QString &perspective)
{
    PropertyValue *setting = perspectiveShowSetting(perspective, false);
    // Without the blocker, setVisible could emit visibilityChanged and record this change as if
    // the user had made it.
    const QSignalBlocker blocker(this);
    setVisible(setting && setting->boolValue());
}

void AtriumToolBar::setSuppressVisibilityRecording(bool suppress)
{
    g_suppressVisibilityRecording = suppress;
}

bool AtriumToolBar::isVisibilityRecordingSuppressed()
{
    return g_suppressVisibilityRecording;
}

void AtriumToolBar::toolbarVisibilityChanged(bool visible)
{
    if (g_suppressVisibilityRecording)
        return;
    IAtriumWindow *window = atriumWindow();
    if (!window)
        return;
    // A perspective not seen before gets a setting with default "No", which then takes the new
    // state at once.
    if (PropertyValue *setting = perspectiveShowSetting(window->currentPerspective(), false))
        setting->setValue(visible);
}

QWidget *createToolBarDecoration(QWidget *parent)
{
    auto *decoration = new QWidget(parent);
    if (parent) {
        // Takes over the parent's background so that the spacer does not stand out from it.
        decoration->setBackgroundRole(parent->backgroundRole());
        decoration->setAutoFillBackground(parent->autoFillBackground());
    }
    decoration->setFixedWidth(3);
    return decoration;
}
