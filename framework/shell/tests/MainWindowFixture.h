#pragma once

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "properties/UserDirectories.h"
#include "shell/AtriumDockWindow.h"
#include "shell/AtriumStringProvider.h"
#include "shell/DockWindowTable.h"
#include "shell/FluentRibbon.h"
#include "shell/GUIBuilder.h"
#include "shell/StringProvider.h"
#include "shell/WorkspaceLayout.h"
#include "shell/tests/InstalledEnvironment.h"
#include "shell/tests/ShellTestSupport.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A main window of the test's own type over the installed definition, keyboard scheme and
// settings catalogue, with user files in a folder of the test's own; settings are never saved.
template <typename Window>
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        setRootUserDirectory(folder.path());
        ASSERT_TRUE(installed.open(definitionFile()));
    }
    void TearDown() override
    {
        clearDockWindowList();
        window.reset();
        FluentRibbon::setMainRibbon(nullptr);
        installed.close();
        setRootUserDirectory(QString());
    }

    virtual QString definitionFile() { return stagedFile("atrium.xml"); }

    // The window as the start-up brings it up, up to the layout restore.
    Window &start(const DockWindowTable::WindowFactory &factory = {},
                  const QString &perspective = QStringLiteral("Welcome"))
    {
        window = std::make_unique<Window>();
        window->constructWindow();
        return bringUp(factory, perspective);
    }
    // The rest of that order for a window the test constructed itself.
    Window &bringUp(const DockWindowTable::WindowFactory &factory = {},
                    const QString &perspective = QStringLiteral("Welcome"))
    {
        docks.create(window.get(), factory);
        window->createActions();
        window->setState(0);
        setDockWindowList(window->template findChildren<AtriumDockWindow *>());
        window->setDisplayEnabled(true);
        window->setPerspective(perspective);
        return *window;
    }

    void set(const char *key, const QString &value) { installed.set(key, value); }

    QTemporaryDir folder;
    InstalledEnvironment installed;
    GUIBuilder &builder = installed.builder;
    std::unique_ptr<EnvironmentSettings> &settings = installed.settings;
    std::unique_ptr<Window> window;
    DockWindowTable docks;
};
