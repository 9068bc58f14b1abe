/*
 * These tests drive the environment settings registry from creating a setting to the bytes it
 * leaves on disk. A setting takes its definition from a property class, the XML catalogue or an
 * installation definition, reads its text from a store on first use and writes changes back to
 * that store. Store 0 holds the email address in the root file and store 1 holds the settings
 * proper in the product file. Both are written by an explicit save, by the timer or when the
 * registry is destroyed. Most tests therefore prepare files first, build a registry as a local
 * object and compare whole files afterwards.
 */
#include "properties/EnvironmentSettings.h"

#include "EnvironmentTestSupport.h"
#include "PropertyTestSupport.h"
#include "base/Directories.h"
#include "base/Settings.h"
#include "preprocessor/XmlPP.h"
#include "project/PackageLinks.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValueList.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <memory>

namespace {

// Only the name, page and default matter to these tests, so the descriptive texts are fixed. The
// page decides visibility: "(Internal)" or an empty page keeps a setting out of findSetting. The
// result is passed on as a unique_ptr, so the caller of createSetting keeps no ownership of the
// class.
std::unique_ptr<PropertyClass> stringClass(const QString &name, const QString &page, const QString &defaultText)
{
    return std::make_unique<PropertyClass>(name, PropertyClass::String, page, QStringLiteral("Group"),
                                           QStringLiteral("Title"), QStringLiteral("Description"), defaultText, 0);
}

// The folder scope is a fixture member, so it outlives the registries declared inside a test body.
// That order matters because a registry writes its files while it is being destroyed.
class EnvironmentSettingsTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no registry runs without a
    // valid folder.
    void SetUp() override { ASSERT_TRUE(user.folder.isValid()); }

    UserFolderScope user;
};

} // namespace

TEST_F(EnvironmentSettingsTest, ValuesReadLazilyAndWriteThrough)
{
    ASSERT_TRUE(writeBytes(user.productFile(), settingsFileText({{"Environment/Stored", "from file"}})));
    EnvironmentSettings settings(false);
    EXPECT_EQ(EnvironmentSettings::instance(), &settings);
    auto *stored = settings.createSetting(stringClass("Environment/Stored", "General", "default"));
    auto *unset = settings.createSetting(stringClass("Environment/Unset", "General", "default"));
    // Creating a setting does not read the store. This flag is what lets the next step change the
    // store and still be seen.
    EXPECT_FALSE(stored->isLoaded());

    // The file changes before the first read: the value reads what the store holds then.
    settings.settingsStore(1)->setValue("Environment/Stored", "in store");
    EXPECT_EQ(stored->propertyValue(), QStringLiteral("in store"));
    EXPECT_TRUE(stored->isLoaded());
    // The first read cached the text, so a change made directly in the store goes unnoticed by the
    // value.
    settings.settingsStore(1)->setValue("Environment/Stored", "later");
    EXPECT_EQ(stored->propertyValue(), QStringLiteral("in store"));
    EXPECT_EQ(unset->propertyValue(), QStringLiteral("default"));

    // Setting a value updates the store at once, with no save in between; only the file waits for
    // a save.
    stored->setPropertyValue("mine");
    EXPECT_EQ(settings.settingsStore(1)->value("Environment/Stored"), QStringLiteral("mine"));
    // At its default a setting has no entry.
    stored->setPropertyValue("default");
    // A null string means that the store has no entry, which is different from an entry holding
    // empty text. The value itself still reads as its default.
    EXPECT_TRUE(settings.settingsStore(1)->value("Environment/Stored").isNull());
    EXPECT_EQ(stored->value(), QStringLiteral("default"));

    stored->setValue(QStringLiteral("x"));
    // Clearing removes both the stored text and the cached copy, so the next read starts over and
    // ends at the default instead of "x".
    stored->clearStoredValue();
    EXPECT_FALSE(stored->isLoaded());
    EXPECT_EQ(stored->value(), QStringLiteral("default"));
}

// The registry signal carries the setting's name and the value's own signal carries the value
// object. Both must fire together, once for a real change and not at all when the text stays the
// same.
TEST_F(EnvironmentSettingsTest, ChangesSignalOnceAndOnlyForRealChanges)
{
    EnvironmentSettings settings(false);
    auto *value = settings.createSetting(stringClass("Text Editor/Thing", "Text Editor", "a"));
    QStringList registrySpy;
    QList<EnvironmentPropertyValue *> valueSpy;
    QObject::connect(&settings, &EnvironmentSettings::settingChanged, [&](const QString &name) { registrySpy.append(name); });
    QObject::connect(value, &EnvironmentPropertyValue::changed, [&](EnvironmentPropertyValue *v) { valueSpy.append(v); });

    // The rows run in order on one setting whose default is "a", so each starts from the text the
    // row before it left. Setting "a" first changes nothing; "b" signals once and is stored; "b"
    // again is silent; "a" signals and removes the entry; the empty text is again a change,
    // because it differs from the default.
    struct Case
    {
        const char *text;
        int emitted;
        const char *stored; // null: no entry
    } cases[] = {
        {"a", 0, nullptr},
        {"b", 1, "b"},
        {"b", 0, "b"},
        {"a", 1, nullptr},
        {"", 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The spies are emptied for each row, so the sizes below count that row's signals alone.
        registrySpy.clear();
        valueSpy.clear();
        value->setPropertyValue(QString::fromUtf8(c.text));
        // The size checks are fatal because the at(0) calls below would index an empty list if a
        // signal were missing.
        ASSERT_EQ(registrySpy.size(), c.emitted);
        ASSERT_EQ(valueSpy.size(), c.emitted);
        if (c.emitted) {
            EXPECT_EQ(registrySpy.at(0), QStringLiteral("Text Editor/Thing"));
            EXPECT_EQ(valueSpy.at(0), value);
        }
        const QString stored = settings.settingsStore(1)->value("Text Editor/Thing");
        if (c.stored) {
            EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        } else {
            EXPECT_TRUE(stored.isNull());
        }
    }
}

// There are two lookups: findSetting and the page lists cover visible settings, while
// definedSetting also reaches those on the internal page or on no page.
TEST_F(EnvironmentSettingsTest, PagesAndNamesHoldOnlyVisibleSettings)
{
    EnvironmentSettings settings(false);
    auto *visible = settings.createSetting(stringClass("Environment/Visible", "Environment", ""));
    auto *internal = settings.createSetting(stringClass("Environment/Internal", "(Internal)", ""));
    auto *pageless = settings.createSetting(stringClass("Environment/Pageless", "", ""));
    // This reuses a name on another page. The by-name lookup then gives the newer setting, yet the
    // first one stays on its own page, so page lists and name lookup can disagree for a duplicate
    // name.
    auto *replacement = settings.createSetting(stringClass("Environment/Visible", "Other", ""));

    EXPECT_EQ(settings.findSetting("Environment/Visible"), replacement);
    EXPECT_EQ(settings.findSetting("Environment/Internal"), nullptr);
    EXPECT_EQ(settings.findSetting("Environment/Pageless"), nullptr);
    // Neither "(Internal)" nor the empty page appears as a page name.
    EXPECT_EQ(settings.pageNames(), textList({"Environment", "Other"}));
    ASSERT_NE(settings.pageSettings("Environment"), nullptr);
    EXPECT_EQ(settings.pageSettings("Environment")->size(), 1);
    EXPECT_EQ(settings.pageSettings("Environment")->at(0), visible);
    EXPECT_EQ(settings.definedSetting("Environment/Internal"), internal);
    EXPECT_EQ(settings.definedSetting("Environment/Pageless"), pageless);

    // An internal setting is still stored and read back in the next run.
    internal->setPropertyValue("kept");
    EXPECT_TRUE(settings.saveSettings());
    // The second registry stands for the next program run, so the first gives up its place as the
    // current instance before the second is built.
    EnvironmentSettings::setInstance(nullptr);
    EnvironmentSettings next(false);
    auto *again = next.createSetting(stringClass("Environment/Internal", "(Internal)", ""));
    EXPECT_EQ(again->value(), QStringLiteral("kept"));
    // The pointer is put back before the locals go. They are destroyed in reverse order, so next
    // goes first while settings is registered again.
    EnvironmentSettings::setInstance(&settings);
}

// A value can be built directly, without createSetting. It then registers itself, but its creator
// keeps ownership, so its destructor has to take it out of the registry again.
TEST_F(EnvironmentSettingsTest, ValueMadeByOtherCodeLeavesTheRegistryWhenDeleted)
{
    EnvironmentSettings settings(false);
    // The class is declared outside the block because the value only receives a pointer to it and
    // must not outlive it.
    PropertyClass pc("Environment/Own", PropertyClass::String, "Environment", "G", "T", "D", "", 0);
    {
        // The constructor gets only the class and the store index, no registry, and yet the lookup
        // finds this stack object straight away.
        EnvironmentPropertyValue value(&pc, 1);
        EXPECT_EQ(settings.findSetting("Environment/Own"), &value);
    }
    EXPECT_EQ(settings.findSetting("Environment/Own"), nullptr);
    // The page itself stays behind with an empty list; only the entry is gone. Dereferencing
    // pageSettings here relies on that.
    EXPECT_EQ(settings.pageSettings("Environment")->size(), 0);
    // This call works on the registry's values, so it must no longer come across the one that was
    // just destroyed.
    settings.dropCachedValues();
}

// The inner scope stands for one program run. Nothing in it calls saveSettings, so the two files
// can only come from the registry's destruction at the closing brace.
TEST_F(EnvironmentSettingsTest, SaveAtExitWritesBothFiles)
{
    {
        EnvironmentSettings settings(false);
        auto *value = settings.createSetting(stringClass("Environment/B", "Environment", ""));
        auto *other = settings.createSetting(stringClass("Environment/A & <more>", "Environment", ""));
        value->setPropertyValue("two < three");
        other->setPropertyValue("x");
        settings.setEmailAddress("user@example.com");
        // The changes are in the stores already, but the product file does not exist yet. The
        // helper reports an absent file as "<missing>".
        EXPECT_EQ(fileBytes(user.productFile()), QByteArray("<missing>"));
    }
    EXPECT_EQ(fileBytes(user.rootFile()), settingsFileText({{"/Email Address", "user@example.com"}}));
    // The expected text has the entries in name order, A before B, although B was created and set
    // first. In names and values "&" and "<" are escaped while ">" stays as it is, so "two <
    // three" is written as "two &lt; three".
    EXPECT_EQ(fileBytes(user.productFile()),
              settingsFileText({{"Environment/A &amp; &lt;more>", "x"}, {"Environment/B", "two &lt; three"}}));

    // A new registry reads the files back, which shows that the escaping is undone on load.
    EnvironmentSettings next(false);
    EXPECT_EQ(next.emailAddress(), QStringLiteral("user@example.com"));
    auto *value = next.createSetting(stringClass("Environment/B", "Environment", ""));
    EXPECT_EQ(value->value(), QStringLiteral("two < three"));
}

// The constructor argument decides whether there is a save timer: true creates one that repeats
// every 60000 ms, false leaves saveTimer null.
TEST_F(EnvironmentSettingsTest, SaveTimerSyncsBothStores)
{
    // Qt timers need an application object for their events. It is declared before the registry,
    // so it is destroyed after the registry and its timer.
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance()) {
        // QCoreApplication takes argc by reference and needs argc and argv to stay valid for its
        // whole life, hence the static storage.
        static int argc = 1;
        static char name[] = "properties_tests";
        static char *argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    EnvironmentSettings settings(true);
    QTimer *timer = settings.saveTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->objectName(), QStringLiteral("environment-settings-save-timer"));
    EXPECT_EQ(timer->interval(), 60000);
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
    // As a child object the timer is deleted by the registry, so nobody else may delete it.
    EXPECT_EQ(timer->parent(), &settings);
    EXPECT_EQ(EnvironmentSettings(false).saveTimer(), nullptr);

    auto *value = settings.createSetting(stringClass("Environment/Ticked", "Environment", ""));
    value->setPropertyValue("first");
    settings.setEmailAddress("a@b");
    // Ten milliseconds replace the minute between ticks, so the waits below finish quickly.
    // Setting the interval of a running timer restarts it with the new period.
    timer->setInterval(10);
    // The files are waited for one after the other, since they belong to separate stores and need
    // not be complete at the same moment.
    ASSERT_TRUE(waitFor([&] { return fileBytes(user.productFile()) == settingsFileText({{"Environment/Ticked", "first"}}); }));
    ASSERT_TRUE(waitFor([&] { return fileBytes(user.rootFile()) == settingsFileText({{"/Email Address", "a@b"}}); }));

    // Ticks go on: a second change reaches the file too.
    value->setPropertyValue("second");
    ASSERT_TRUE(waitFor([&] { return fileBytes(user.productFile()) == settingsFileText({{"Environment/Ticked", "second"}}); }));

    // With saving off the ticks write nothing.
    settings.setSavingEnabled(false);
    value->setPropertyValue("third");
    // Three counted timeouts show that the timer kept running. The unchanged file is therefore due
    // to the saving switch and not to a stopped timer.
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, [&] { ++ticks; });
    ASSERT_TRUE(waitFor([&] { return ticks >= 3; }));
    EXPECT_EQ(fileBytes(user.productFile()), settingsFileText({{"Environment/Ticked", "second"}}));
    settings.setSavingEnabled(true);
}

// With saving off the registry still works in memory, but neither saves, resets, command line
// settings nor its destruction may touch the files. Both files are compared byte for byte with
// what was there at the start.
TEST_F(EnvironmentSettingsTest, SavingOffWritesNothingEvenAtExit)
{
    const QByteArray product = settingsFileText({{"Environment/Kept", "old"}, {"Environment/Main Window/State", "Normal"}});
    const QByteArray root = settingsFileText({{"/Email Address", "old@example.com"}});
    ASSERT_TRUE(writeBytes(user.productFile(), product));
    ASSERT_TRUE(writeBytes(user.rootFile(), root));
    {
        EnvironmentSettings settings(false);
        // Saving is switched off before the first change, so nothing can reach the files earlier
        // on.
        settings.setSavingEnabled(false);
        auto *kept = settings.createSetting(stringClass("Environment/Kept", "Environment", ""));
        auto *fresh = settings.createSetting(stringClass("Environment/Fresh", "Environment", ""));
        EXPECT_EQ(kept->value(), QStringLiteral("old"));
        kept->setPropertyValue("new");
        fresh->setPropertyValue("made");
        settings.setEmailAddress("new@example.com");
        settings.setUserSetting("Environment/From Command Line", "1");
        // Saving reports success even though it writes nothing; callers cannot use the result to
        // tell whether a file was written.
        EXPECT_TRUE(settings.saveSettings());
        settings.restoreDefaultsMatching("Environment/Main Window/*");
        EXPECT_EQ(fileBytes(user.productFile()), product);
        // The reset does act in memory: kept goes from "new" to its empty default, while the
        // product file still says "old".
        settings.restoreDefaults();
        EXPECT_EQ(kept->value(), QString());
        EXPECT_EQ(fileBytes(user.productFile()), product);
        EXPECT_EQ(fileBytes(user.rootFile()), root);
    }
    EXPECT_EQ(fileBytes(user.productFile()), product);
    EXPECT_EQ(fileBytes(user.rootFile()), root);
    // Replacing a file can leave a backup or a new copy beside it. Neither may appear, since the
    // file must not be replaced at all.
    EXPECT_FALSE(QFile::exists(user.productFile() + ".bak"));
    EXPECT_FALSE(QFile::exists(user.productFile() + ".new"));
}

// Each row applies one kind of reset to the same two files and checks the files, the values
// already read and the email address, so that a reset of one store cannot quietly affect the
// other.
TEST_F(EnvironmentSettingsTest, RestoringDefaultsTouchesOnlyTheStoreNamed)
{
    const QByteArray product = settingsFileText({{"Environment/Kept", "old"},
                                                 {"Environment/Main Window/Geometry", "1,2,3,4"},
                                                 {"Environment/Main Window/State", "Normal"}});
    const QByteArray root = settingsFileText({{"/Email Address", "me@example.com"}});
    // The product and root members hold the file contents expected after the reset, not the input.
    // A full reset removes the file, whereas a pattern reset that matches every entry leaves a
    // settings file with no entries. With store 1 reset, kept falls back from "old" to "default"
    // and the email stays; index 2 names no store, so everything stays.
    struct Case
    {
        const char *label;
        std::function<void(EnvironmentSettings &)> restore;
        QByteArray product;
        QByteArray root;
        const char *kept;
        const char *email;
    } cases[] = {
        {"product store", [](EnvironmentSettings &s) { s.restoreDefaults(1); }, "<missing>", root, "default", "me@example.com"},
        {"root store", [](EnvironmentSettings &s) { s.restoreDefaults(0); }, product, "<missing>", "old", ""},
        {"both stores", [](EnvironmentSettings &s) { s.restoreDefaults(); }, "<missing>", "<missing>", "default", ""},
        {"window settings", [](EnvironmentSettings &s) { s.restoreDefaultsMatching("Environment/Main Window/*"); },
         settingsFileText({{"Environment/Kept", "old"}}), root, "old", "me@example.com"},
        {"pattern in the root store only", [](EnvironmentSettings &s) { s.restoreDefaultsMatching("*", 0); },
         product, settingsFileText({}), "old", ""},
        {"no such store", [](EnvironmentSettings &s) { s.restoreDefaults(2); }, product, root, "old", "me@example.com"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(writeBytes(user.productFile(), product));
        ASSERT_TRUE(writeBytes(user.rootFile(), root));
        // Backups left by the previous row are removed, so each row starts from the same two
        // files.
        QFile::remove(user.productFile() + ".bak");
        QFile::remove(user.rootFile() + ".bak");
        EnvironmentSettings settings(false);
        auto *kept = settings.createSetting(stringClass("Environment/Kept", "Environment", "default"));
        auto *state = settings.createSetting(stringClass("Environment/Main Window/State", "(Internal)", "Maximized"));
        // Reading both values before the reset puts them in the cache. The checks after it thus
        // also prove that a reset drops cached text and not just the stored entry.
        ASSERT_EQ(kept->value(), QStringLiteral("old"));
        ASSERT_EQ(state->value(), QStringLiteral("Normal"));
        c.restore(settings);
        // The save after the reset must not bring back what was removed, so the files are compared
        // only after it.
        EXPECT_TRUE(settings.saveSettings());
        EXPECT_EQ(fileBytes(user.productFile()), c.product);
        EXPECT_EQ(fileBytes(user.rootFile()), c.root);
        EXPECT_EQ(kept->value(), QString::fromUtf8(c.kept));
        EXPECT_EQ(settings.emailAddress(), QString::fromUtf8(c.email));
        // The hidden window setting follows its store too.
        EXPECT_EQ(state->value(), fileBytes(user.productFile()).contains("Normal") ? QStringLiteral("Normal")
                                                                                   : QStringLiteral("Maximized"));
    }
    // The reset keeps the old file as the backup.
    ASSERT_TRUE(writeBytes(user.productFile(), product));
    EnvironmentSettings settings(false);
    settings.restoreDefaults(1);
    EXPECT_EQ(fileBytes(user.productFile() + ".bak"), product);
}

// Two registries share one file as two running programs would. A save has to merge: it writes this
// registry's own changes and takes over those the other has written since.
TEST_F(EnvironmentSettingsTest, TwoRegistriesOnOneFileLoseNoUpdates)
{
    EnvironmentSettings first(false);
    EnvironmentSettings second(false);
    auto make = [](EnvironmentSettings &settings, const char *name, const char *page) {
        return settings.createSetting(stringClass(QString::fromUtf8(name), QString::fromUtf8(page), "d"));
    };
    auto *firstShared = make(first, "Environment/Shared", "Environment");
    auto *firstHidden = make(first, "Environment/Hidden", "(Internal)");
    auto *firstOwn = make(first, "Environment/First", "Environment");
    auto *secondShared = make(second, "Environment/Shared", "Environment");
    auto *secondHidden = make(second, "Environment/Hidden", "(Internal)");
    auto *secondOwn = make(second, "Environment/Second", "Environment");
    // Both values are read now so that the first registry holds cached defaults. The later saves
    // must replace them with the second registry's texts.
    EXPECT_EQ(firstShared->value(), QStringLiteral("d"));
    EXPECT_EQ(firstHidden->value(), QStringLiteral("d"));

    firstOwn->setPropertyValue("1");
    secondShared->setPropertyValue("from second");
    secondHidden->setPropertyValue("hidden from second");
    secondOwn->setPropertyValue("2");
    // The order matters. The first save writes First, the second adds its three entries to what is
    // there, and the third lets the first registry pick those up, since it last met the file
    // before they existed.
    first.saveSettings();
    second.saveSettings();
    first.saveSettings();

    // Each registry sees the other's changes, hidden ones included, and none was lost.
    EXPECT_EQ(firstShared->value(), QStringLiteral("from second"));
    EXPECT_EQ(firstHidden->value(), QStringLiteral("hidden from second"));
    EXPECT_EQ(secondOwn->value(), QStringLiteral("2"));
    EXPECT_EQ(fileBytes(user.productFile()),
              settingsFileText({{"Environment/First", "1"}, {"Environment/Hidden", "hidden from second"},
                                {"Environment/Second", "2"}, {"Environment/Shared", "from second"}}));

    // Our stale text is not written back: the first registry changes only what it changes.
    firstHidden->setPropertyValue("d");
    first.saveSettings();
    second.saveSettings();
    EXPECT_EQ(secondHidden->value(), QStringLiteral("d"));
    EXPECT_EQ(secondShared->value(), QStringLiteral("from second"));
    EXPECT_EQ(fileBytes(user.productFile()),
              settingsFileText({{"Environment/First", "1"}, {"Environment/Second", "2"}, {"Environment/Shared", "from second"}}));
}

// Run as a child process by the test below; does nothing in a normal run.
TEST(EnvironmentSettingsChild, SetsOneSettingAndExits)
{
    // The variable both switches the test on and names the folder to use. It is a plain TEST
    // without the fixture, because it has to work in the parent's folder and not in one of its
    // own.
    const QString root = qEnvironmentVariable("ATRIUM_SETTINGS_CHILD_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "only run as a child process";
    // The directory is set before the registry is built, so that its stores use the parent's
    // files.
    setRootUserDirectory(root);
    {
        // No save is called. The registry writes both values when this scope ends, which is why
        // the directory is reset only after the closing brace.
        EnvironmentSettings settings(false);
        auto *value = settings.createSetting(stringClass("Environment/Child", "Environment", "d"));
        auto *shared = settings.createSetting(stringClass("Environment/Shared", "Environment", "d"));
        EXPECT_EQ(shared->value(), QStringLiteral("before"));
        value->setPropertyValue(qEnvironmentVariable("ATRIUM_SETTINGS_CHILD_VALUE"));
        shared->setPropertyValue("child");
    }
    setRootUserDirectory(QString());
}

// The parent holds an unsaved change and two cached values while a real second process rewrites
// the same file. Its save must then keep its own change and accept both of the child's.
TEST_F(EnvironmentSettingsTest, AnotherProcessSharesTheFile)
{
    ASSERT_TRUE(writeBytes(user.productFile(), settingsFileText({{"Environment/Shared", "before"}})));
    EnvironmentSettings settings(false);
    auto *mine = settings.createSetting(stringClass("Environment/Parent", "Environment", "d"));
    auto *child = settings.createSetting(stringClass("Environment/Child", "Environment", "d"));
    auto *shared = settings.createSetting(stringClass("Environment/Shared", "Environment", "d"));
    EXPECT_EQ(child->value(), QStringLiteral("d"));
    EXPECT_EQ(shared->value(), QStringLiteral("before"));
    // This stays in memory while the child runs, so the child writes the file without ever seeing
    // "parent".
    mine->setPropertyValue("parent");

    QProcess process;
    // Starting from the system environment keeps what the test program needs to run; only the two
    // variables are added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ATRIUM_SETTINGS_CHILD_ROOT", user.folder.path());
    environment.insert("ATRIUM_SETTINGS_CHILD_VALUE", "from child");
    process.setProcessEnvironment(environment);
    // On Linux this link points to the running test program. The program starts itself again, and
    // the filter limits the new process to the one child test.
    process.start(QFile::symLinkTarget("/proc/self/exe"),
                  {"--gtest_filter=EnvironmentSettingsChild.SetsOneSettingAndExits"});
    ASSERT_TRUE(process.waitForFinished(30000));
    // The exit status comes first because an exit code means something only after a normal exit.
    // The child's failed expectations arrive here as a nonzero code.
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();

    // The merge goes by what each side changed: Parent was changed here and is written, while
    // Shared was only read here as "before" and so takes the child's text.
    EXPECT_TRUE(settings.saveSettings());
    EXPECT_EQ(child->value(), QStringLiteral("from child"));
    EXPECT_EQ(shared->value(), QStringLiteral("child"));
    EXPECT_EQ(fileBytes(user.productFile()),
              settingsFileText({{"Environment/Child", "from child"}, {"Environment/Parent", "parent"},
                                {"Environment/Shared", "child"}}));
}

// A setting given by name goes to store 1 and behaves like any other change: the cached text is
// replaced and the signal fires.
TEST_F(EnvironmentSettingsTest, CommandLineSettingsGoToTheProductStore)
{
    EnvironmentSettings settings(false);
    auto *value = settings.createSetting(stringClass("Environment/Given", "Environment", "d"));
    // Reading first fills the cache with "d", so the later check shows that the cached value is
    // replaced.
    EXPECT_EQ(value->value(), QStringLiteral("d"));
    QStringList spy;
    QObject::connect(&settings, &EnvironmentSettings::settingChanged, [&](const QString &name) { spy.append(name); });
    settings.setUserSetting("Environment/Given", "on the command line");
    EXPECT_EQ(spy, textList({"Environment/Given"}));
    EXPECT_EQ(value->value(), QStringLiteral("on the command line"));
    EXPECT_EQ(settings.settingsStore(1)->value("Environment/Given"), QStringLiteral("on the command line"));
    EXPECT_EQ(settings.settingsStore(0)->value("Environment/Given"), QString());
    // Only indexes 0 and 1 name a store. Anything else gives null, so a caller with an unchecked
    // index must test the result.
    EXPECT_EQ(settings.settingsStore(2), nullptr);
    EXPECT_EQ(settings.settingsStore(-1), nullptr);
}

// A command code selects its setting by position, from 0 for Commit to 8 for Get. The test defines
// no setting itself, yet each code yields one.
TEST_F(EnvironmentSettingsTest, ImmediateSourceControlSettings)
{
    EnvironmentSettings settings(false);
    const char *names[] = {"Commit", "Update", "Revert", "Lock", "Unlock", "Add", "Remove", "Resolved", "Get"};
    for (int code = 0; code < 9; ++code) {
        SCOPED_TRACE(code);
        EnvironmentPropertyValue *value = sourceControlImmediateSetting(code);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->propertyClass()->name(),
                  QStringLiteral("Environment/Source Code Control/Immediate ") + QLatin1String(names[code]));
        EXPECT_EQ(value->propertyClass()->type(), int(PropertyClass::Boolean));
        EXPECT_EQ(value->storeIndex(), 1);
        // The bits 0x10 and 0x20 do not affect the choice: code 3 with 0x30 added is 0x33 and
        // still gives the Lock setting. Bit 0x40 is not ignored, as the null result for 0x40 below
        // shows.
        EXPECT_EQ(sourceControlImmediateSetting(code | 0x10), value);
        EXPECT_EQ(sourceControlImmediateSetting(code | 0x30), value);
    }
    // Nine is the first code past the list. It and negative codes give null instead of a
    // neighbouring setting.
    EXPECT_EQ(sourceControlImmediateSetting(9), nullptr);
    EXPECT_EQ(sourceControlImmediateSetting(-1), nullptr);
    EXPECT_EQ(sourceControlImmediateSetting(0x40), nullptr);
}

namespace {

// The directory is a string literal fixed when the tests are compiled, so the path does not depend
// on the working directory.
QString stagedCatalogue()
{
    return QStringLiteral(ATRIUM_STAGE_BIN) + QStringLiteral("/environment.xml");
}

// Names without a setting add nothing, and a name listed twice counts twice. The count equals the
// size of the list only if each name in it is defined.
int definedCount(const EnvironmentSettings &settings, const QStringList &names)
{
    int count = 0;
    for (const QString &name : names)
        count += settings.definedSetting(name) ? 1 : 0;
    return count;
}

// The names are read straight from the catalogue, independently of the registry, so the two can be
// compared. On a read failure the list is empty, which the caller's size check turns into a failed
// test.
QStringList catalogueNames(const QString &fileName)
{
    XmlPP preprocessor;
    QStringList names;
    if (!preprocessor.processFile(fileName, QString(), true))
        return names;
    const QDomNodeList items = preprocessor.document.elementsByTagName(QStringLiteral("item"));
    // An item without a name attribute adds an empty string instead of being skipped, so the list
    // has one entry per item element.
    for (int i = 0; i < items.size(); ++i)
        names.append(items.at(i).toElement().attribute(QStringLiteral("name")));
    return names;
}

} // namespace

TEST_F(EnvironmentSettingsTest, DefinesEveryCatalogueSetting)
{
    // The text provider goes in before the settings are defined. Without one they are defined but
    // not registered by name, as the next test shows.
    StringProvider::install(std::make_unique<CatalogueStringProvider>(stagedCatalogue()));
    EnvironmentSettings settings(false);
    settings.setCatalogueFileName(stagedCatalogue());
    settings.initialise();

    const QStringList names = catalogueNames(stagedCatalogue());
    ASSERT_EQ(names.size(), 415);
    EXPECT_EQ(definedCount(settings, names), 415);
    // All 415 catalogue names are defined, but the by-name map has only 393 entries, since hidden
    // settings such as the main window state stay out of it. Adding an item to the catalogue means
    // adjusting these counts.
    EXPECT_EQ(settings.settingsByName().size(), 393);

    // A type of -1 and a null default mean that the column is not checked for that row. An empty
    // default text is checked, so it is not the same as null.
    struct Case
    {
        const char *name;
        int type;
        bool registered;
        const char *defaultText;
    } cases[] = {
        {"Environment/Main Window/State", PropertyClass::String, false, "Maximized"},
        {"Environment/Bookmark Default Fill", PropertyClass::Enumeration, false, "Green"},
        {"Find Window/Show Options", PropertyClass::Boolean, false, "No"},
        {"Environment/Active Atrium Theme", PropertyClass::String, false, ""},
        {"Text Editor/Find/Match Case", PropertyClass::Boolean, true, nullptr},
        {"Environment/Macros/Global Macros", PropertyClass::StringList, true, nullptr},
        {"Terminal Emulator/Communications/Port", 17, true, nullptr},
        {"Environment/Internet/HTTP Proxy Server", -1, true, ""},
        {"Environment/Internet/HTTP Proxy Port", -1, true, "0"},
        {"Environment/Source Code Control/Immediate Get", PropertyClass::Boolean, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentPropertyValue *value = settings.definedSetting(QString::fromUtf8(c.name));
        ASSERT_NE(value, nullptr);
        if (c.type >= 0) {
            EXPECT_EQ(value->propertyClass()->type(), c.type);
        }
        // This compares objects, not just presence: a registered setting must be the very one that
        // definedSetting returned, and for a hidden one the lookup must not lead to it.
        EXPECT_EQ(settings.findSetting(QString::fromUtf8(c.name)) == value, c.registered);
        if (c.defaultText) {
            EXPECT_EQ(value->propertyClass()->defaultValue(), QString::fromUtf8(c.defaultText));
        }
        EXPECT_EQ(value->storeIndex(), 1);
    }
    const PropertyClass *fill = settings.definedSetting("Environment/Bookmark Default Fill")->propertyClass();
    EXPECT_EQ(fill->enumerates().size(), 20);
    EXPECT_EQ(fill->enumerates().value(10), QStringLiteral("Dark Red"));

    // Columns the code sets over the catalogue.
    const PropertyClass *timeout = settings.definedSetting("Environment/Error Display Timeout")->propertyClass();
    EXPECT_EQ(timeout->minimum(), 2);
    EXPECT_EQ(timeout->maximum(), 10);
    EXPECT_EQ(timeout->specialValueText(), QStringLiteral("None"));
    EXPECT_EQ(timeout->suffix(), QStringLiteral("seconds"));
    // This default is built from the user's documents directory at run time, so it cannot come
    // from the catalogue as fixed text.
    EXPECT_EQ(settings.solutionDirectory->propertyClass()->defaultValue(),
              documentsDirectory() + QStringLiteral("/Velkor Ambrel for RISC-V Projects/"));

    // The members and families code reads directly.
    EXPECT_EQ(settings.findMatchCase, settings.findSetting("Text Editor/Find/Match Case"));
    EXPECT_NE(settings.globalMacrosSetting, nullptr);
    EXPECT_NE(settings.useContentDeliveryNetwork, nullptr);
    EXPECT_NE(settings.tooltipUnsignedDecimal, nullptr);
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(language);
        // The settings of one language come as a sequence in a fixed order, in which position 3 is
        // the indent mode; for language 2 that is C and C++.
        for (EnvironmentPropertyValue *value : settings.indentSettings(language))
            EXPECT_NE(value, nullptr);
        EXPECT_EQ(settings.indentTabSize[language]->propertyClass()->type(), int(PropertyClass::IntegerRange));
        EXPECT_EQ(settings.indentContextLines[language]->propertyClass()->maximum(), 100);
    }
    EXPECT_EQ(settings.indentSettings(2)[3]->propertyClass()->name(), QStringLiteral("Text Editor/Indent/C and C++/Indent Mode"));
    for (int window = 0; window < 7; ++window) {
        EXPECT_NE(settings.showAddressColumn[window], nullptr);
        EXPECT_NE(settings.showMemberFunctions[window], nullptr);
    }
    // The first index of these arrays is the window. The name check pins index 4 to Watch2Window,
    // so reordering the windows would be noticed.
    EXPECT_EQ(settings.showTypeColumn[4]->propertyClass()->name(), QStringLiteral("Environment/Watch2Window/Show Type Column"));
}

// No text provider is installed here, unlike in the tests around it. The settings are still
// defined and give their defaults through definedSetting, but the by-name map stays empty.
TEST_F(EnvironmentSettingsTest, WithoutTextProviderNothingIsRegistered)
{
    EnvironmentSettings settings(false);
    settings.setCatalogueFileName(stagedCatalogue());
    settings.defineSettings();
    EXPECT_TRUE(settings.settingsByName().isEmpty());
    ASSERT_NE(settings.definedSetting("Text Editor/Find/Match Case"), nullptr);
    EXPECT_EQ(settings.definedSetting("Environment/Main Window/State")->value(), QStringLiteral("Maximized"));
}

TEST_F(EnvironmentSettingsTest, ConvenienceReadersFollowTheirSettings)
{
    StringProvider::install(std::make_unique<CatalogueStringProvider>(stagedCatalogue()));
    EnvironmentSettings settings(false);
    settings.setCatalogueFileName(stagedCatalogue());
    settings.defineSettings();
    // The codes are mostly number bases, 2, 8, 10 and 16, with 1 for ASCII and 11 for unsigned
    // decimal beside them. Each is paired with the member that its reader should consult.
    struct Case
    {
        int code;
        EnvironmentPropertyValue *value;
    } cases[] = {
        {1, settings.tooltipAscii},   {2, settings.tooltipBinary},          {8, settings.tooltipOctal},
        {10, settings.tooltipDecimal}, {11, settings.tooltipUnsignedDecimal}, {16, settings.tooltipHexadecimal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_NE(c.value, nullptr);
        // Each setting is switched both ways, so the answer cannot come from a default that
        // happens to match.
        c.value->setValue(true);
        EXPECT_TRUE(extendedTooltipShowsFormat(c.code));
        c.value->setValue(false);
        EXPECT_FALSE(extendedTooltipShowsFormat(c.code));
        c.value->setValue(true);
    }
    // The loop left all six settings on, so false for 3 and 0 means that these codes are unknown
    // and not that their format is off.
    EXPECT_FALSE(extendedTooltipShowsFormat(3));
    EXPECT_FALSE(extendedTooltipShowsFormat(0));

    // Regular expressions and match case get opposite values, so a reader that consulted the wrong
    // one of the two would fail.
    settings.findUseRegExp->setValue(true);
    settings.findMatchCase->setValue(false);
    EXPECT_TRUE(findUseRegExpSetting());
    EXPECT_FALSE(findMatchCaseSetting());
    settings.findMatchWholeWord->setValue(true);
    EXPECT_TRUE(findMatchWholeWordSetting());
}

TEST_F(EnvironmentSettingsTest, CurrentPackageListUrlFollowsThePackageSettings)
{
    // The first check needs a process without a registry, so the test is skipped if one is still
    // active from elsewhere.
    if (EnvironmentSettings::instance())
        GTEST_SKIP() << "another settings registry is active";
    // Without a registry both settings read as unset.
    EXPECT_EQ(currentPackageListUrl(), QString::fromLatin1(defaultPackageSourceUrl));

    StringProvider::install(std::make_unique<CatalogueStringProvider>(stagedCatalogue()));
    EnvironmentSettings settings(false);
    // The rows below change settings only to steer the URL, so nothing of them needs to reach the
    // files.
    settings.setSavingEnabled(false);
    settings.setCatalogueFileName(stagedCatalogue());
    settings.defineSettings();
    ASSERT_NE(settings.useContentDeliveryNetwork, nullptr);
    EnvironmentPropertyValue *source = settings.definedSetting("Environment/Package/Source URL");
    ASSERT_NE(source, nullptr);

    const QString local = QStringLiteral("file:///srv/packages/list.xml");
    // A source URL that is set wins in both rows, whatever the delivery network switch says;
    // without one both rows give the default URL.
    struct Case
    {
        bool contentDeliveryNetwork;
        QString sourceUrl;
        QString expected;
    } cases[] = {
        {false, QString(), QString::fromLatin1(defaultPackageSourceUrl)},
        {true, QString(), QString::fromLatin1(defaultPackageSourceUrl)},
        {true, local, local},
        {false, local, local},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contentDeliveryNetwork);
        SCOPED_TRACE(c.sourceUrl.toStdString());
        settings.useContentDeliveryNetwork->setValue(c.contentDeliveryNetwork);
        source->setPropertyValue(c.sourceUrl);
        EXPECT_EQ(settings.useContentDeliveryNetwork->boolValue(), c.contentDeliveryNetwork);
        EXPECT_EQ(currentPackageListUrl(), c.expected);
        // The same two inputs go to packageListUrl directly, so the registry version is held to
        // the function that takes them as arguments.
        EXPECT_EQ(currentPackageListUrl(), packageListUrl(c.sourceUrl, c.contentDeliveryNetwork));
    }
}

// Definitions can meet a setting that already exists or name a new one. The four settings created
// first cover the former: two with a stored value, one without and one internal.
TEST_F(EnvironmentSettingsTest, SettingDefinitionsFromXml)
{
    ASSERT_TRUE(writeBytes(user.productFile(), settingsFileText({{"Environment/Existing", "user choice"},
                                                                  {"Environment/Defaulted", "user kept"}})));
    EnvironmentSettings settings(false);
    auto *existing = settings.createSetting(stringClass("Environment/Existing", "Environment", "d"));
    auto *defaulted = settings.createSetting(stringClass("Environment/Defaulted", "Environment", "d"));
    auto *unstored = settings.createSetting(stringClass("Environment/Unstored", "Environment", "d"));
    auto *internal = settings.createSetting(stringClass("Environment/Internal", "(Internal)", "d"));

    QDomDocument document;
    // The entries cover existing settings, a definition nested in a group, each type name, one
    // unknown type and one empty name. They are read in a single pass, so a bad entry must not
    // stop the ones after it.
    ASSERT_TRUE(document.setContent(QStringLiteral(R"x(<root>
  <environment-setting name="Environment/Existing" value="installation value" type="boolean"/>
  <environment-setting name="Environment/Defaulted" default-value="new default"/>
  <environment-setting name="Environment/Unstored" default-value="new default"/>
  <environment-setting name="Environment/Internal" value="x" type="string" page="Mine"/>
  <group>
    <environment-setting name="New/String" type="string" page="Lab" group="G" title="T" description="D" default-value="s"/>
  </group>
  <environment-setting name="New/Range" type="integer" page="Lab" minimum-value="1" maximum-value="9" default-value="0x10" special-value-text="Off" suffix="ms"/>
  <environment-setting name="New/Integer" type="integer" page="Lab" minimum-value="1" default-value="0x10"/>
  <environment-setting name="New/Boolean" type="boolean" page="Lab"/>
  <environment-setting name="New/File" type="filepath" page="Lab"/>
  <environment-setting name="New/Dir" type="dirpath" page="Lab"/>
  <environment-setting name="New/Dirs" type="dirpaths" page="Lab"/>
  <environment-setting name="New/Hidden" type="string" page="(Internal)" default-value="h"/>
  <environment-setting name="New/Capital" type="Boolean" page="Lab"/>
  <environment-setting name="" type="string" page="Lab"/>
</root>)x")));
    // The capture has to start before the definitions are read, as the message about the unknown
    // type is written during that call.
    CapturedTrace trace(0x1);
    settings.readSettingDefinitions(document);
    const std::string log = trace.finish();
    // Type names are case sensitive: "boolean" is accepted below while "Boolean" is reported and
    // defines nothing.
    EXPECT_NE(log.find("unknown environment setting type: Boolean"), std::string::npos) << log;

    // The installation's value is applied at every start; a default leaves a stored value alone.
    EXPECT_EQ(existing->value(), QStringLiteral("installation value"));
    EXPECT_EQ(defaulted->value(), QStringLiteral("user kept"));
    // The definition replaces the default in the class even though the stored text still wins.
    // Unstored has no such text, so the new default shows through at once.
    EXPECT_EQ(defaulted->propertyClass()->defaultValue(), QStringLiteral("new default"));
    EXPECT_EQ(unstored->value(), QStringLiteral("new default"));
    // The by-name lookup does not see the internal setting, so the definition makes a second,
    // visible one under the same name on page "Mine". The first keeps its "d".
    EXPECT_EQ(internal->value(), QStringLiteral("d"));
    PropertyValue *second = settings.findSetting("Environment/Internal");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->propertyClass()->page(), QStringLiteral("Mine"));

    // The expected minimum and maximum show when bounds count. New/Range has both, 1 and 9, and
    // becomes an integer range; New/Integer has only a minimum, becomes a plain integer and keeps
    // 0 for both. The default "0x10" ends up as "0" for the range but stays as text for the plain
    // integer, and a boolean without a default gets "No".
    struct Case
    {
        const char *name;
        int type;
        const char *defaultText;
        int minimum;
        int maximum;
    } cases[] = {
        {"New/String", PropertyClass::String, "s", 0, 0},
        {"New/Range", PropertyClass::IntegerRange, "0", 1, 9},
        {"New/Integer", PropertyClass::Integer, "0x10", 0, 0},
        {"New/Boolean", PropertyClass::Boolean, "No", 0, 0},
        {"New/File", PropertyClass::FileName, "", 0, 0},
        {"New/Dir", PropertyClass::DirPath, "", 0, 0},
        {"New/Dirs", PropertyClass::DirPathList, "", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PropertyValue *value = settings.findSetting(QString::fromUtf8(c.name));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->propertyClass()->type(), c.type);
        EXPECT_EQ(value->propertyClass()->defaultValue(), QString::fromUtf8(c.defaultText));
        EXPECT_EQ(value->propertyClass()->minimum(), c.minimum);
        EXPECT_EQ(value->propertyClass()->maximum(), c.maximum);
        EXPECT_EQ(value->propertyClass()->page(), QStringLiteral("Lab"));
    }
    const PropertyClass *range = settings.findSetting("New/Range")->propertyClass();
    EXPECT_EQ(range->specialValueText(), QStringLiteral("Off"));
    EXPECT_EQ(range->suffix(), QStringLiteral("ms"));
    EXPECT_EQ(settings.findSetting("New/Capital"), nullptr);
    // An unknown type leaves no trace in either lookup, whereas New/Hidden is missing only from
    // the visible one and still gives its default.
    EXPECT_EQ(settings.definedSetting("New/Capital"), nullptr);
    EXPECT_EQ(settings.findSetting("New/Hidden"), nullptr);
    ASSERT_NE(settings.definedSetting("New/Hidden"), nullptr);
    EXPECT_EQ(settings.definedSetting("New/Hidden")->value(), QStringLiteral("h"));
    EXPECT_EQ(settings.findSetting(""), nullptr);
}
