/*
 * Drives actions, menu items and sliders that are bound to a setting and checks both directions: a
 * changed setting updates the widget, and using the widget writes the setting. The tests share a
 * fixture that installs a private registry as the global instance and puts the old one back at the
 * end of its scope, so it is declared before the widgets that use it. Actions follow their setting
 * with no wiring in the test, while menu items and sliders hear of a change through the builder,
 * whose slot is connected to the registry's change signal.
 */
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "properties/UserDirectories.h"
#include "shell/AtriumWindow.h"
#include "shell/PropertyAction.h"
#include "shell/PropertyValueAction.h"
#include "shell/tests/ShellTestSupport.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumSlider.h"
#include "widgets/MenuTitle.h"
#include "widgets/WidgetStrip.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

// A settings registry of its own with three settings: a Boolean, an enumeration and a range.
class SettingsScope
{
public:
    // The old instance is read in the initialiser list, before the body replaces it. The user
    // directory is redirected to the temporary folder before the new registry is created.
    SettingsScope()
        : m_previous(EnvironmentSettings::instance())
    {
        setRootUserDirectory(m_root.path());
        settings = std::make_unique<EnvironmentSettings>(false);
        EnvironmentSettings::setInstance(settings.get());
        settings->setSaveEnabled(false);
        flag = settings->createSetting(std::make_unique<PropertyClass>(
            QStringLiteral("Test/Flag"), QStringLiteral("Page"), QStringLiteral("Group"), QStringLiteral("Flag Title"),
            QStringLiteral("Flag description"), false, 0));
        settings->registerSetting(QStringLiteral("Page"), flag);
        choice = settings->createSetting(std::make_unique<PropertyClass>(
            QStringLiteral("Test/Choice"), int(PropertyClass::Enumeration),
            QStringList{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")}, QStringLiteral("Page"),
            QStringLiteral("Group"), QStringLiteral("Choice Title"), QStringLiteral("Choice description"),
            QStringLiteral("Red"), 0));
        settings->registerSetting(QStringLiteral("Page"), choice);
        // The bounds 1 and 16 and the default 4 are what the slider test expects to find on its
        // slider.
        range = settings->createSetting(std::make_unique<PropertyClass>(
            QStringLiteral("Test/Threads"), int(PropertyClass::IntegerRange), 1, 16, QStringLiteral("Page"),
            QStringLiteral("Group"), QStringLiteral("Threads"), QStringLiteral("Builder threads"), 4,
            0));
        settings->registerSetting(QStringLiteral("Page"), range);
    }
    // The old instance goes back before the registry is destroyed, so the global pointer does not
    // dangle. The temporary folder is still there while this body runs, because members are
    // destroyed after it.
    ~SettingsScope()
    {
        EnvironmentSettings::setInstance(m_previous);
        settings.reset();
        setRootUserDirectory(QString());
    }
    SettingsScope(const SettingsScope &) = delete;
    SettingsScope &operator=(const SettingsScope &) = delete;

    // Owns the registry. The raw pointers below come from it and must not be used after it is
    // reset.
    std::unique_ptr<EnvironmentSettings> settings;
    PropertyValue *flag = nullptr;
    PropertyValue *choice = nullptr;
    PropertyValue *range = nullptr;

private:
    EnvironmentSettings *m_previous = nullptr;
    QTemporaryDir m_root;
};

} // namespace

TEST(SettingsBoundTest, PropertyActionsFollowAndWriteTheirSetting)
{
    SettingsScope scope;
    QWidget owner;
    PropertyAction action(scope.flag, &owner, "FlagCommand");
    EXPECT_EQ(action.text(), QStringLiteral("Flag Title"));
    EXPECT_EQ(action.statusTip(), QStringLiteral("Flag description"));
    EXPECT_TRUE(action.isCheckable());
    EXPECT_FALSE(action.isOn());
    WidgetStrip strip;
    QToolButton *button = action.addToStrip(&strip, false);
    scope.flag->setValue(true);
    EXPECT_TRUE(action.isOn());
    EXPECT_TRUE(button->isChecked());
    // The button is checked at this point, so the click turns it off, and the change travels from
    // button to action to setting.
    button->click();
    EXPECT_FALSE(scope.flag->boolValue());
    EXPECT_FALSE(action.isOn());
}

TEST(SettingsBoundTest, ValueActionsInAnExclusiveGroupFollowTheSetting)
{
    SettingsScope scope;
    QWidget owner;
    // Declared after its parent, so it is destroyed first and leaves the parent's child list; the
    // other order would make the parent delete a stack object.
    QActionGroup group(&owner);
    group.setExclusive(true);
    QList<PropertyValueAction *> actions;
    for (const char *value : {"Red", "Green", "Blue"}) {
        auto *action = new PropertyValueAction(scope.choice, QString::fromLatin1(value), QString::fromLatin1(value),
                                               QKeySequence(), &owner, value);
        action->setToggleAction(true);
        group.addAction(action);
        actions << action;
    }
    EXPECT_EQ(actions.at(0)->statusTip(), QStringLiteral("Choice description"));
    scope.choice->setValue(QStringLiteral("Green"));
    EXPECT_TRUE(actions.at(1)->isOn());
    scope.choice->setValue(QStringLiteral("Blue"));
    EXPECT_TRUE(actions.at(2)->isOn());
    EXPECT_FALSE(actions.at(1)->isOn());
    // Purple matches none of the three actions. The action that was on, Blue, stays on instead of
    // the group being cleared.
    scope.choice->setValue(QStringLiteral("Purple"));
    EXPECT_TRUE(actions.at(2)->isOn());
    actions.at(0)->setOn(true);
    EXPECT_EQ(scope.choice->getValue(), QStringLiteral("Red"));
}

TEST(PropertyMenuTest, BooleanItemsToggleAndFollowTheSetting)
{
    SettingsScope scope;
    BuilderScope builder;
    // Without this connection the builder would not hear of setValue, and the item's check mark
    // would stay as it was.
    QObject::connect(scope.settings.get(), &EnvironmentSettings::settingChanged, &builder.builder,
                     &GUIBuilder::environmentSettingChanged);
    // The window is not passed to the builder, yet the hover text further down is expected in its
    // status bar.
    AtriumWindow window;
    auto menu = std::make_unique<AtriumPopupMenu>();
    // With an empty title a Boolean gives a single item that takes its text from the setting.
    builder.builder.populatePropertyMenu(menu.get(), scope.flag, QString());
    ASSERT_EQ(menu->actions().size(), 1);
    QAction *item = menu->actions().first();
    EXPECT_EQ(item->text(), QStringLiteral("Flag Title"));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(scope.flag->boolValue());
    scope.flag->setValue(false);
    EXPECT_FALSE(item->isChecked());
    scope.flag->setValue(true);
    EXPECT_TRUE(item->isChecked());
    emit item->hovered();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Flag description"));
    // A destroyed menu is forgotten; later changes do not reach it.
    menu.reset();
    // No expectation follows: the step passes if the change does not touch the deleted item.
    scope.flag->setValue(false);
    // Nothing is built on a tool bar or strip.
    WidgetStrip strip;
    builder.builder.populatePropertyMenu(&strip, scope.range, QStringLiteral("Threads"));
    EXPECT_TRUE(strip.findChildren<QSlider *>().isEmpty());
}

TEST(PropertyMenuTest, ChoicesGetATitleAndTheGroup)
{
    SettingsScope scope;
    BuilderScope builder;
    AtriumPopupMenu menu;
    builder.builder.populatePropertyMenu(&menu, scope.choice, QStringLiteral("Colour"));
    // One title plus the three choices makes four, so index 1 is the first choice, Red, which is
    // also the current value.
    ASSERT_EQ(menu.actions().size(), 4);
    EXPECT_NE(menu.findChild<MenuTitle *>(), nullptr);
    EXPECT_EQ(menu.actions().at(1)->text(), QStringLiteral("Red"));
    EXPECT_TRUE(menu.actions().at(1)->isChecked());
    AtriumPopupMenu boolWithTitle;
    builder.builder.populatePropertyMenu(&boolWithTitle, scope.flag, QStringLiteral("Flag"));
    // The same Boolean that gave one action without a title gives three with one.
    EXPECT_EQ(boolWithTitle.actions().size(), 3);
}

TEST(PropertyMenuTest, SlidersWriteTheSettingAndFollowIt)
{
    SettingsScope scope;
    BuilderScope builder;
    QObject::connect(scope.settings.get(), &EnvironmentSettings::settingChanged, &builder.builder,
                     &GUIBuilder::environmentSettingChanged);
    auto menu = std::make_unique<AtriumPopupMenu>();
    builder.builder.populatePropertyMenu(menu.get(), scope.range, QStringLiteral("Threads"));
    auto *slider = menu->findChild<QSlider *>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 16);
    EXPECT_EQ(slider->value(), 4);
    auto *strip = menu->findChild<AtriumSlider *>();
    EXPECT_EQ(strip->increaseButton()->toolTip(), QStringLiteral("More threads (better performance)"));
    // Moving the slider writes the setting, and the badge in the menu title shows the new number.
    slider->setValue(9);
    EXPECT_EQ(scope.range->intValue(), 9);
    EXPECT_EQ(menu->findChild<MenuTitle *>()->badgeText(), QStringLiteral("9"));
    scope.range->setValue(12);
    EXPECT_EQ(slider->value(), 12);
    // A rebuilt menu's old slider is dropped; changes of any setting go on without it.
    menu.reset();
    scope.flag->setValue(true);
    // The pointer is now only a stale address. The builder must not act on it, so the setting
    // keeps 12 and does not become 3.
    builder.builder.setSliderValue(slider, 3);
    EXPECT_EQ(scope.range->intValue(), 12);
}
