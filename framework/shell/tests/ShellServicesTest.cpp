/*
 * Runs shell services against temporary files, a pseudo-terminal and recording subclasses, then
 * compares the outcome with exact texts, counts and call orders. It covers merging an installation
 * configuration into the interface definition, applying a theme, serial port input and output,
 * listing crash dumps, source line lookup, opening files, expanding templates and filling a
 * history menu. Tests that need settings install their own registry and user directory, and put
 * the previous instance back before they destroy theirs. Several tests run as a sequence in which
 * later expectations depend on values, files or counters left by earlier steps.
 */
#include "base/HException.h"
#include "base/Path.h"
#include "editor/ColorSchemeNames.h"
#include "help/HtmlStyleSheets.h"
#include "navigation/HistoryManager.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/InstallationConfiguration.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "properties/UserDirectories.h"
#include "shell/AtriumWindow.h"
#include "shell/CodeTemplateTarget.h"
#include "shell/CrashDumpListing.h"
#include "shell/FileAction.h"
#include "shell/HistoryMenu.h"
#include "shell/SerialTerminalWidgetIOImplementation.h"
#include "shell/ThemeSettings.h"
#include "shell/tests/ShellTestSupport.h"
#include "testsupport/PtyPair.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/EmbeddedImages.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <utime.h>

#include <memory>

namespace {

// Replaces whatever the file held, since WriteOnly truncates; tests use this to change a file
// between two reads. The text is on disk on return because the local QFile closes in its
// destructor. The fatal assertion needs a void function and leaves only this helper, not the
// calling test.
void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Joins the names of a menu's direct child elements in document order, for example "Options,F".
// Comments are skipped because only elements are walked. If several menus carry the same name,
// their items run together in one list.
QString menuItems(const QDomDocument &document, const QString &menu)
{
    QStringList names;
    const QDomNodeList menus = document.elementsByTagName(QStringLiteral("definemenu"));
    for (int i = 0; i < menus.count(); ++i) {
        const QDomElement element = menus.item(i).toElement();
        if (element.attribute(QStringLiteral("name")) != menu)
            continue;
        for (QDomElement item = element.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
            names << item.attribute(QStringLiteral("name"));
    }
    return names.join(QLatin1Char(','));
}

// Logs requests to open files instead of carrying them out, so a test can compare the whole list
// at once.
class RecordingWindow : public AtriumWindow
{
public:
    QStringList opened;
    // The state is appended after a slash, so a.c opened with state 0 is logged as its path
    // followed by "/0".
    void openFile(const Path &path, int state) override { opened << path.toString() + QLatin1Char('/') + QString::number(state); }
    void openTextFile(const Path &path, int, const QString &codec, const QPixmap &, WindowGroup *group) override
    {
        // An empty codec and a null group add nothing, which leaves just "text " and the path.
        opened << QStringLiteral("text ") + path.toString() + (codec.isEmpty() ? QString() : codec)
                      + (group ? QStringLiteral(" in group") : QString());
    }
    // Counts the call and still does the real lookup, so a test can tell whether a line came from
    // text already held or needed a new search.
    QString findSourceFile(const Path &file) override
    {
        ++lookups;
        return AtriumWindow::findSourceFile(file);
    }
    CodeTemplateTarget *activeTemplateTarget() override { return target; }
    // Null stands for no active editor. The window only borrows the pointer.
    CodeTemplateTarget *target = nullptr;
    int lookups = 0;
};

// Logs each call in order, because the order of the editing steps is what the template test
// checks.
class RecordingEditor : public CodeTemplateTarget
{
public:
    QStringList steps;
    void beginCommand() override { steps << QStringLiteral("begin"); }
    void clearSelection() override { steps << QStringLiteral("clear"); }
    void expandTemplate(const QString &expansion) override { steps << QStringLiteral("expand ") + expansion; }
    void endCommand() override { steps << QStringLiteral("end"); }
};

} // namespace

TEST(InstallationConfigurationTest, ConfigurationChangesTheDefinitionInPlace)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("config.xml"));
    // Each element tries one rule: insertion before an item with a comment in between, both insert
    // attributes at once, an anchor that does not exist, a menu the definition lacks, a dialog
    // without an action, and windows with and without a style.
    writeText(config, "<!DOCTYPE Atrium_Configuration_File><configuration>"
                      "<messagescheme name=\"Default\"><item name=\"Extra\"><text>added</text></item></messagescheme>"
                      "<definemenu name=\"Help\" insert-before=\"About\"><item name=\"A\"/><item name=\"B\"/><!-- c -->"
                      "<item name=\"C\"/></definemenu>"
                      "<definemenu name=\"Help\" insert-after=\"About\" insert-before=\"Ignored\"><item name=\"D\"/>"
                      "<item name=\"E\"/></definemenu>"
                      "<definemenu name=\"Tools\" insert-after=\"Nowhere\"><item name=\"F\"/></definemenu>"
                      "<definemenu name=\"Absent\"><item name=\"G\"/></definemenu>"
                      "<dialog name=\"d\" url=\"u\" open-action=\"OpenD\"/><dialog name=\"no-action\" url=\"u\"/>"
                      "<window name=\"w\" url=\"u\" style=\"s\"/><window name=\"plain\" url=\"v\"/>"
                      "</configuration>");
    InstallationConfiguration configuration;
    ASSERT_TRUE(configuration.loadFile(config, nullptr));
    QDomDocument definition;
    ASSERT_TRUE(definition.setContent(QStringLiteral(
        "<atrium><definemenu name=\"Help\"><item name=\"Index\"/><item name=\"About\"/></definemenu>"
        "<definemenu name=\"Tools\"><item name=\"Options\"/></definemenu>"
        "<messagescheme name=\"Default\"><item name=\"Base\"><text>base</text></item></messagescheme></atrium>")));
    configuration.applyToInterface(definition);
    // Insertion before an anchor reverses the items: A goes before About, B before A and C before
    // B. Insertion after an anchor keeps their order, giving D then E. Where both attributes are
    // present, insert-after wins.
    EXPECT_EQ(menuItems(definition, QStringLiteral("Help")), QStringLiteral("Index,C,B,A,About,D,E"));
    // The anchor "Nowhere" is not found, so F goes to the end of the menu.
    EXPECT_EQ(menuItems(definition, QStringLiteral("Tools")), QStringLiteral("Options,F"));
    // Seven items in Help, two in Tools and two in the message scheme make eleven. G is not among
    // them, because its menu is absent from the definition.
    EXPECT_EQ(definition.elementsByTagName(QStringLiteral("item")).count(), 11);
    const QDomElement dialogs = definition.documentElement().lastChildElement();
    EXPECT_EQ(dialogs.tagName(), QStringLiteral("windows"));
    // Two dialogs were configured, but the one without an open-action is left out.
    EXPECT_EQ(definition.elementsByTagName(QStringLiteral("dialog")).count(), 1);
    const QDomNodeList windows = definition.elementsByTagName(QStringLiteral("window"));
    ASSERT_EQ(windows.count(), 2);
    EXPECT_EQ(windows.item(0).toElement().attribute(QStringLiteral("style")), QStringLiteral("s"));
    // A window configured without a style gets no attribute at all, not an empty one.
    EXPECT_FALSE(windows.item(1).toElement().hasAttribute(QStringLiteral("style")));
    // The merged items reach the catalogue of a loaded definition.
    InstallationConfiguration empty;
    // QDomDocument copies share their nodes, so a deep clone is needed; with a plain copy the
    // comparison below would hold whatever was changed.
    QDomDocument unchanged = definition.cloneNode(true).toDocument();
    empty.applyToInterface(unchanged);
    EXPECT_EQ(unchanged.toString(), definition.toString());
}

TEST(ThemeTest, ChosenThemeSuppliesStyleSheetsMacrosAndSettings)
{
    QTemporaryDir root;
    setRootUserDirectory(root.path());
    EnvironmentSettings *previous = EnvironmentSettings::instance();
    auto settings = std::make_unique<EnvironmentSettings>(false);
    EnvironmentSettings::setInstance(settings.get());
    settings->setSaveEnabled(false);
    // Creates and registers a text setting with an empty default, using its name as its title too.
    auto addText = [&settings](const char *name) {
        PropertyValue *value = settings->createSetting(std::make_unique<PropertyClass>(
            QString::fromLatin1(name), int(PropertyClass::String), QStringLiteral("Page"), QStringLiteral("Group"),
            QString::fromLatin1(name), QString(), QString(), 0));
        settings->registerSetting(QStringLiteral("Page"), value);
        return value;
    };
    // The list starts with one entry; reading the themes file is expected to replace it with the
    // theme names found there.
    PropertyValue *theme = settings->createSetting(std::make_unique<PropertyClass>(
        QStringLiteral("Environment/Atrium Theme"), int(PropertyClass::Enumeration),
        QStringList{QStringLiteral("Operating System Default")}, QStringLiteral("Page"), QStringLiteral("Group"),
        QStringLiteral("Theme"), QString(), QStringLiteral("Operating System Default"), 0));
    settings->registerSetting(QStringLiteral("Page"), theme);
    PropertyValue *active = addText("Environment/Active Atrium Theme");
    PropertyValue *darkScheme = addText("Text Editor/Dark Color Scheme");
    PropertyValue *lightScheme = addText("Text Editor/Color Scheme V4");
    setAvailableColorSchemes({QStringLiteral("Default"), QStringLiteral("Night")});

    QTemporaryDir themes;
    // Light defines no macros. Dark is marked as the default and has three: a plain value, one
    // that refers to another macro, and one with no value.
    writeText(themes.filePath(QStringLiteral("themes.xml")),
              "<!DOCTYPE Atrium_Theme_File><themes><theme name=\"Light\" editor-color-scheme=\"Default\"/>"
              "<theme name=\"Dark\" default=\"1\" qt-style-sheet=\"dark.qss\" html-style-sheet=\"dark.css\""
              " svg-icon-style-sheet=\"icons.css\" icon-set=\"DARK\" editor-color-scheme=\"Night\""
              " macros=\"Accent=#123456;LinkColor=$(Accent);Empty\"/></themes>");
    writeText(themes.filePath(QStringLiteral("dark.css")), "a { color: $(LinkColor); }");
    writeText(themes.filePath(QStringLiteral("icons.css")), "path { fill: $(Accent); }");

    // The system default resolves to Light here although Dark carries the default mark, while an
    // unknown name falls back to the marked theme. Light defines no LinkColor, so the colour
    // expected for it does not come from the file. For Dark, $(Accent) is expanded to #123456.
    const struct {
        const char *wanted;
        const char *applied;
        const char *link;
    } cases[] = {{"Operating System Default", "Light", "#419dd5"}, {"Unknown", "Dark", "#123456"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wanted);
        theme->setValue(QString::fromLatin1(c.wanted));
        // A fresh record for each case keeps one theme's macros from showing up in the next.
        ThemeSettings record;
        ASSERT_TRUE(readTheme(themes.path(), *settings, record));
        EXPECT_EQ(active->getValue(), QString::fromLatin1(c.applied));
        EXPECT_EQ(record.macros.value(QStringLiteral("LinkColor")), QString::fromLatin1(c.link));
    }
    ThemeSettings record;
    theme->setValue(QStringLiteral("Dark"));
    ASSERT_TRUE(readTheme(themes.path(), *settings, record));
    // This one is a path, not content: dark.qss is never written, and reading the theme still
    // succeeds.
    EXPECT_EQ(record.qtStyleSheet, themes.filePath(QStringLiteral("dark.qss")));
    // Here the file's content is stored with macros expanded in two steps, from $(LinkColor) to
    // $(Accent) to #123456.
    EXPECT_EQ(record.htmlStyleSheet, QStringLiteral("a { color: #123456; }"));
    // The icon style sheet is stored as content too, but its macros are left unexpanded.
    EXPECT_EQ(record.svgIconStyleSheet, QStringLiteral("path { fill: $(Accent); }"));
    EXPECT_EQ(styleSheetOverride(QStringLiteral("file:///x/dov/styles/theme.css")), record.htmlStyleSheet);
    EXPECT_TRUE(darkIconSet());
    EXPECT_EQ(darkScheme->getValue(), QStringLiteral("Night"));
    // The light theme's scheme went to the ordinary key when the light theme was applied.
    EXPECT_EQ(lightScheme->getValue(), QStringLiteral("Default"));
    // A macro written without an equals sign is still recorded under its name.
    EXPECT_TRUE(record.macros.contains(QStringLiteral("Empty")));
    EXPECT_EQ(theme->propertyClass()->enumerates(), (QStringList{QStringLiteral("Light"), QStringLiteral("Dark")}));
    // The flag is global and not part of the record, so it is cleared by hand.
    setDarkIconSet(false);

    // A wrong document type is an error and throws, whereas the right type with no themes in it
    // just returns false.
    writeText(themes.filePath(QStringLiteral("themes.xml")), "<!DOCTYPE Other><themes/>");
    EXPECT_THROW(readTheme(themes.path(), *settings, record), HException);
    writeText(themes.filePath(QStringLiteral("themes.xml")), "<!DOCTYPE Atrium_Theme_File><themes/>");
    EXPECT_FALSE(readTheme(themes.path(), *settings, record));
    // The installed themes file is of the right type and names a default.
    EXPECT_EQ(xmllintProblems(stagedFile("themes/themes.xml")), QString());
    theme->setValue(QStringLiteral("Operating System Default"));
    ThemeSettings installed;
    ASSERT_TRUE(readTheme(stagedFile("themes"), *settings, installed));
    EXPECT_EQ(active->getValue(), QStringLiteral("Light"));
    EnvironmentSettings::setInstance(previous);
    settings.reset();
    setRootUserDirectory(QString());
}

TEST(SerialTerminalTest, SettingTextsBecomePortParameters)
{
    // Takes baud, parity, stop bits, data bits and flow control in that order. Each check fills in
    // one text and leaves the others empty.
    auto parameters = [](const char *baud, const char *parity, const char *stop, const char *data, const char *flow) {
        return SerialPortParameters::fromTexts(QString::fromLatin1(baud), QString::fromLatin1(parity),
                                               QString::fromLatin1(stop), QString::fromLatin1(data),
                                               QString::fromLatin1(flow));
    };
    EXPECT_EQ(parameters("115200", "", "", "", "").baud, 115200);
    // A rate that is not accepted falls back to 9600 and is not rounded to a near one.
    EXPECT_EQ(parameters("14400", "", "", "", "").baud, 9600);
    EXPECT_EQ(parameters("", "Even", "", "", "").parity, 1);
    EXPECT_EQ(parameters("", "odd", "", "", "").parity, 0);
    // The field holds a code, not a number of bits: "1.5" gives 1 and "2" gives 2.
    EXPECT_EQ(parameters("", "", "1.5", "", "").stopBits, 1);
    EXPECT_EQ(parameters("", "", "2", "", "").stopBits, 2);
    EXPECT_EQ(parameters("", "", "", "7", "").dataBits, 7);
    // Nine data bits are not accepted, and the result is 8.
    EXPECT_EQ(parameters("", "", "", "9", "").dataBits, 8);
    EXPECT_EQ(parameters("", "", "", "", "Xon/Xoff").flowControl, 1);
    EXPECT_EQ(parameters("", "", "", "", "Hardware").flowControl, 2);
    EXPECT_EQ(parameters("", "", "", "", "none").flowControl, 0);
}

TEST(SerialTerminalTest, BytesGoBothWaysWithoutWaiting)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialTerminalWidgetIOImplementation channel;
    channel.portName = pty.slaveName;
    channel.parameters.baud = 115200;
    ASSERT_TRUE(channel.open(3));
    EXPECT_TRUE(channel.isOpen());
    // Nothing has been sent yet, so the read must return -1 at once and not wait for input.
    EXPECT_EQ(channel.readByte(), -1);
    EXPECT_EQ(channel.writeByte('A'), 'A');
    EXPECT_EQ(pty.receive(1), std::string("A"));
    pty.send("z");
    int byte = -1;
    // A byte may take a moment to cross the pseudo-terminal. The loop tries up to 200 times with 5
    // ms pauses, about a second in all, and stops at the first byte.
    for (int i = 0; i < 200 && byte < 0; ++i) {
        byte = channel.readByte();
        if (byte < 0)
            QTest::qWait(5);
    }
    EXPECT_EQ(byte, 'z');
    EXPECT_TRUE(channel.close());
    EXPECT_FALSE(channel.isOpen());
    // Writing to a closed channel returns -1, where a successful write returns the byte itself.
    EXPECT_EQ(channel.writeByte('B'), -1);
    SerialTerminalWidgetIOImplementation missing;
    missing.portName = QStringLiteral("/dev/no-such-serial-port");
    try {
        missing.open(3);
        // Reached only if open returns normally; without it the test would pass when no exception
        // is thrown.
        ADD_FAILURE() << "opened a missing port";
    } catch (const HException &error) {
        EXPECT_NE(error.message.find("open error"), std::string::npos) << error.message;
        // 2 is the system's error number ENOENT, for a path that does not exist.
        EXPECT_NE(error.message.find("(2)"), std::string::npos) << error.message;
    }
    EXPECT_FALSE(missing.isOpen());
}

TEST(CrashDumpListingTest, DumpsAreListedOldestFirst)
{
    QTemporaryDir folder;
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(listCrashDumps(folder.filePath(QStringLiteral("none"))).isEmpty());
    // The newer dump is written first and also sorts first by name, so only ordering by time can
    // produce the expected list.
    writeText(folder.filePath(QStringLiteral("new.dmp")), "1234");
    writeText(folder.filePath(QStringLiteral("old.dmp")), "12");
    writeText(folder.filePath(QStringLiteral("notes.txt")), "x");
    // The name has the right ending, but a folder must not be listed as a dump.
    QDir(folder.path()).mkdir(QStringLiteral("folder.dmp"));
    // Both files are written within moments of each other, so their times are set explicitly, 60
    // seconds apart.
    const utimbuf older{1700000000, 1700000000};
    const utimbuf newer{1700000060, 1700000060};
    utime(QFile::encodeName(folder.filePath(QStringLiteral("old.dmp"))).constData(), &older);
    utime(QFile::encodeName(folder.filePath(QStringLiteral("new.dmp"))).constData(), &newer);
    const QStringList lines = listCrashDumps(folder.path());
    ASSERT_EQ(lines.size(), 2);
    // The expected date and time are built in local time, so the check does not depend on the
    // machine's time zone.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000);
    EXPECT_EQ(lines.at(0), when.date().toString(Qt::ISODate) + QLatin1Char(' ') + when.time().toString(Qt::ISODate)
                               + QStringLiteral("  2  ") + folder.filePath(QStringLiteral("old.dmp")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("  4  ") + folder.filePath(QStringLiteral("new.dmp"))));
}

TEST(MainWindowLayerTest, PerspectivesAndSourceLines)
{
    RecordingWindow window;
    const QStringList builtIn{QStringLiteral("Welcome"), QStringLiteral("Standard"), QStringLiteral("Debug")};
    EXPECT_EQ(AtriumWindow::builtInPerspectives(), builtIn);
    {
        // User perspectives follow in their stored order; a built-in name is listed again.
        QTemporaryDir root;
        setRootUserDirectory(root.path());
        EnvironmentSettings *previous = EnvironmentSettings::instance();
        auto settings = std::make_unique<EnvironmentSettings>(false);
        EnvironmentSettings::setInstance(settings.get());
        settings->setSaveEnabled(false);
        PropertyValue *perspectives = settings->createSetting(std::make_unique<PropertyClass>(
            QStringLiteral("Environment/Perspectives"), int(PropertyClass::StringList), QStringLiteral("Page"),
            QStringLiteral("Group"), QStringLiteral("Perspectives"), QString(), QString(), 0));
        settings->registerSetting(QStringLiteral("Page"), perspectives);
        EXPECT_EQ(window.perspectiveNames(), builtIn);
        // Semicolons separate the names and a backslash keeps one as text, so this holds three
        // entries, the last being "A;B".
        perspectives->setValue(QStringLiteral("Tracing;Debug;A\\;B"));
        EXPECT_EQ(window.perspectiveNames(),
                  (builtIn + QStringList{QStringLiteral("Tracing"), QStringLiteral("Debug"), QStringLiteral("A;B")}));
        EnvironmentSettings::setInstance(previous);
        settings.reset();
        setRootUserDirectory(QString());
    }
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("main.c"));
    writeText(source, "int a;\nint b;\n");
    EXPECT_EQ(window.sourceLineText(Path(source), 0), QString());
    EXPECT_EQ(window.lookups, 0);
    EXPECT_EQ(window.sourceLineText(Path(source), 2), QStringLiteral("int b;"));
    writeText(source, "changed\n");
    EXPECT_EQ(window.sourceLineText(Path(source), 1), QStringLiteral("int a;"));
    EXPECT_EQ(window.lookups, 1);
    EXPECT_EQ(window.sourceLineText(Path(source), 5), QString());
    EXPECT_EQ(window.lookups, 2);
    EXPECT_EQ(window.sourceLineText(Path(folder.filePath(QStringLiteral("gone.c"))), 1), QString());
    EXPECT_EQ(window.sourceLineText(Path(source), 1), QStringLiteral("changed"));
}

TEST(MainWindowLayerTest, FileActionsAndTemplatesGoThroughTheMainWindow)
{
    RecordingWindow window;
    QTemporaryDir folder;
    FileAction action(&window, QFileInfo(folder.filePath(QStringLiteral("a.c"))), "FileA");
    action.open();
    action.openWithTextEditor();
    EXPECT_EQ(window.opened, (QStringList{folder.filePath(QStringLiteral("a.c")) + QStringLiteral("/0"),
                                          QStringLiteral("text ") + folder.filePath(QStringLiteral("a.c"))}));
    BuilderScope scope;
    // The expansion contains a backslash followed by n, not a line break; the expected step below
    // has a real line break in its place.
    ASSERT_TRUE(scope.loadDefinitionText(QStringLiteral(
        "<atrium><definemenu name=\"T\"><template name=\"loop\"><expansion>for (;;)\\n{}</expansion></template>"
        "</definemenu></atrium>")));
    AtriumPopupMenu menu;
    scope.builder.buildWidget(&menu, QStringLiteral("T"));
    // No target is set yet, so this trigger must do nothing. The recorded steps later come from
    // the second trigger alone.
    menu.actions().first()->trigger();
    RecordingEditor editor;
    window.target = &editor;
    menu.actions().first()->trigger();
    EXPECT_EQ(editor.steps, (QStringList{QStringLiteral("begin"), QStringLiteral("clear"),
                                         QStringLiteral("expand for (;;)\n{}"), QStringLiteral("end")}));
}

TEST(HistoryMenuTest, FillsFromItsHistoryWhenShownAndRegistersByName)
{
    HistoryManager history;
    BookmarkPresenter presenter;
    // The limit of 2 is smaller than the number of files added below, so the oldest one has to
    // drop out.
    HistoryMenu menu(&history, nullptr, &presenter, nullptr, "RecentFilesMenu", 2, nullptr);
    EXPECT_EQ(GUIBuilder::findObject(QStringLiteral("RecentFilesMenu")), &menu);
    // With an empty history the menu gets a single placeholder item instead of staying empty.
    menu.populateMenu();
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("(No History)"));
    for (const char *file : {"/a/one.c", "/a/two.c", "/a/three.c"})
        history.addOrReplace(Bookmark(QString::fromLatin1(file), -1, -1, QString(), 0));
    // Stands for opening the menu, which refills it. The placeholder goes, and the newest files
    // come first: three.c, then two.c, with one.c past the limit.
    emit menu.aboutToShow();
    QStringList texts;
    for (QAction *item : menu.actions())
        texts << item->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("three.c"), QStringLiteral("two.c")}));
    // A menu with a null name must leave the registration of the first one alone.
    HistoryMenu unnamed(&history, nullptr, &presenter, nullptr, nullptr, 20, nullptr);
    EXPECT_EQ(GUIBuilder::findObject(QStringLiteral("RecentFilesMenu")), &menu);
}
