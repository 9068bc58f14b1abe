/*
 * Support for widget tests that need a modal dialog driven, settings supplied or a main window
 * present. The modal helper queues its work on the Qt event loop, so it is armed before the
 * blocking exec() call. The settings scope and the fake window are set up by construction and
 * undone by destruction, so a test keeps them alive as locals while its widgets run.
 */
#pragma once

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/tests/EnvironmentTestSupport.h"
#include "widgets/IAtriumWindow.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs the action on the next modal widget once it has opened (the caller then runs exec()).
inline void onNextModal(std::function<void(QWidget *)> action)
{
    // The zero timer fires only once an event loop runs, normally the one inside exec(). If no
    // modal widget is active by then, the function queues itself again and polls on the next pass.
    QTimer::singleShot(0, [action] {
        if (QWidget *modal = QApplication::activeModalWidget())
            action(modal);
        else
            onNextModal(action);
    });
}

// A settings registry in a temporary user folder, with helpers that register test settings.
class SettingsScope
{
public:
    SettingsScope()
        : settings(false)
    {
    }

    EnvironmentPropertyValue *define(const QString &name, int type, const QString &defaultValue)
    {
        // The name serves as both the third and the fifth constructor argument, and the group
        // under which the value is registered below is the same "Test" text.
        auto *value = settings.createSetting(std::make_unique<PropertyClass>(name, type, QStringLiteral("Test"),
                                                                             QStringLiteral("Test"), name, QString(),
                                                                             defaultValue, 0));
        settings.registerSetting(QStringLiteral("Test"), value);
        return value;
    }
    EnvironmentPropertyValue *boolean(const QString &name, bool on)
    {
        // Booleans are stored as text: true becomes "Yes" and false becomes "No".
        return define(name, PropertyClass::Boolean, on ? QStringLiteral("Yes") : QStringLiteral("No"));
    }

    // Declared before settings so that it is constructed first and destroyed last; swapping the
    // two would build the registry before the temporary folder exists.
    UserFolderScope folder;
    EnvironmentSettings settings;
};

// A main window stand-in that records what the widgets ask of it.
class FakeAtriumWindow : public IAtriumWindow
{
public:
    FakeAtriumWindow() { setAtriumWindow(this); }
    // Resets to null rather than to an earlier window, so fakes must not overlap in lifetime.
    ~FakeAtriumWindow() override { setAtriumWindow(nullptr); }

    QWidget *widget() override { return &window; }
    bool usesBigPixmaps() const override { return bigPixmaps; }
    void externalBrowserShowURL(const QString &url) override { openedUrls << url; }
    QString buildConfiguration() const override { return configuration; }
    void setBuildConfiguration(const QString &name) override { configuration = name; }
    void closeActiveMenu() override { ++menuCloses; }
    void focusWindow(QWidget *focused) override { focusedWindow = focused; }
    void updateGUI(QWidget *) override {}
    QString currentPerspective() const override { return perspective; }

    QWidget window;
    bool bigPixmaps = false;
    QStringList openedUrls;
    QString configuration = QStringLiteral("Debug");
    int menuCloses = 0;
    QWidget *focusedWindow = nullptr;
    QString perspective = QStringLiteral("Edit");
};
