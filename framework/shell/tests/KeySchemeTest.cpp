/*
 * Follows keyboard shortcuts round their whole path: from command objects into a KeyMap, from the
 * map into an XML scheme file, and back from that file into a map, the commands or the GUIBuilder
 * catalogue. The scheme and conflict tests call static functions of Actions, which work on the
 * commands of the window that CommandOwner registers; the page and dialog tests drive widgets over
 * commands set up the same way. The action-table tests build a whole Actions object instead and
 * check its counts, lookups by code and links between actions. Parent object, user folder,
 * installation folder and crashTestEnabled are shared by the whole process, so a test that changes
 * one has to put it back before it ends.
 */
#include "shell/Actions.h"
#include "testsupport/FileSizeLimit.h"
#include "shell/AtriumAction.h"
#include "shell/DeferredAtriumAction.h"
#include "shell/KeyboardMapDialog.h"
#include "shell/KeyboardShortcutsWidget.h"
#include "shell/MeridixArgParse.h"
#include "base/Directories.h"
#include "properties/UserDirectories.h"
#include "shell/tests/ShellTestSupport.h"
#include "widgets/AtriumListView.h"
#include "widgets/KeySequenceEdit.h"
#include "widgets/qt3/Q3ListViewItem.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

#include <functional>
#include <memory>

namespace {

// A main window standing in for the IDE's: the commands are its children.
class CommandOwner
{
public:
    // keyMap(), applyKeyMap() and checkKeyConflicts() are given no window, so they depend on this
    // registration. Keep an owner alive for as long as a test calls them.
    CommandOwner() { Actions::setParentObject(&window); }
    // The destructor body runs before the window member is destroyed, so the registered pointer is
    // cleared while the window still exists.
    ~CommandOwner() { Actions::setParentObject(nullptr); }
    // The window owns the new action, so the returned pointer is borrowed and ends with the owner.
    // A null key or alternate leaves that slot as the constructor made it. A comma separates
    // chords of one sequence: "Ctrl+K, A" is a single shortcut of two chords, not two shortcuts.
    AtriumAction *add(const char *name, const char *key = nullptr, const char *alternate = nullptr)
    {
        auto *action = new AtriumAction(&window, name);
        if (key)
            action->setAccel(QKeySequence(QString::fromLatin1(key)));
        if (alternate)
            action->setSecondaryAccel(QKeySequence(QString::fromLatin1(alternate)));
        return action;
    }
    QWidget window;
};

// Gives a null string when the file can't be opened. That compares equal to an empty string, so a
// missing file and an empty one look the same to the caller.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}


} // namespace

TEST(KeySchemeTest, WrittenSchemeIsSortedEscapedAndReadsBack)
{
    CommandOwner owner;
    // Commands are added out of name order so that the expected text proves the sorting. Alpha has
    // only an alternate, two commands need XML escapes, and NoKeys must get no line at all.
    owner.add("Zeta", "Ctrl+Z");
    owner.add("Alpha", nullptr, "Ctrl+K, A");
    owner.add("Less", "Ctrl+<");
    owner.add("And&Quote\"", "Ctrl+&");
    owner.add("NoKeys");
    new Q3Action(&owner.window, "PlainQ3");
    KeyMap map;
    Actions::keyMap(map);
    // For a plain Q3Action only the first key reaches the file: F4 is written, F5 is dropped.
    map.insert(QStringLiteral("PlainQ3.primary"), QKeySequence(QStringLiteral("F4")));
    map.insert(QStringLiteral("PlainQ3.secondary"), QKeySequence(QStringLiteral("F5")));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keyboard.xml"));
    ASSERT_TRUE(Actions::writeKeyScheme(path, map));
    EXPECT_EQ(xmllintProblems(path), QString());
    // The comparison is exact down to the missing newline after the last tag.
    EXPECT_EQ(readAll(path), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<keyboard>\n"
                                            "  <keyscheme name=\"Default\">\n"
                                            "    <item name=\"Alpha\"><alt>Ctrl+K, A</alt></item>\n"
                                            "    <item name=\"And&amp;Quote&quot;\"><key>Ctrl+&amp;</key></item>\n"
                                            "    <item name=\"Less\"><key>Ctrl+&lt;</key></item>\n"
                                            "    <item name=\"PlainQ3\"><key>F4</key></item>\n"
                                            "    <item name=\"Zeta\"><key>Ctrl+Z</key></item>\n"
                                            "  </keyscheme>\n"
                                            "</keyboard>"));
    KeyMap read;
    ASSERT_TRUE(Actions::readKeyScheme(path, read));
    // The dropped F5 never comes back from the file, so it has to leave the original map before
    // the two can be equal. Equality also shows that keyMap() adds nothing for a command without
    // keys, since NoKeys isn't in the file.
    map.remove(QStringLiteral("PlainQ3.secondary"));
    EXPECT_EQ(read, map);
    // The start-up loader reads the same file into the catalogue.
    BuilderScope scope;
    ASSERT_TRUE(scope.builder.loadKeyScheme(path));
    // The catalogue names the first key "Less.key", where a KeyMap calls it "Less.primary".
    EXPECT_EQ(scope.builder.lookupText(QStringLiteral("Less.key")), QStringLiteral("Ctrl+<"));
}

TEST(KeySchemeTest, SchemeWithoutKeysHasTheFiveFixedLines)
{
    CommandOwner owner;
    owner.add("Nothing");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keyboard.xml"));
    ASSERT_TRUE(Actions::writeKeyScheme(path, KeyMap()));
    // XML declaration, two opening tags and two closing tags make five. A newline at the end would
    // add an empty sixth part to the split.
    EXPECT_EQ(readAll(path).split(QLatin1Char('\n')).size(), 5);
    EXPECT_EQ(xmllintProblems(path), QString());
}

TEST(KeySchemeTest, AFailedWriteLeavesTheOldSchemeIntact)
{
    CommandOwner owner;
    // The temporary byte array lives until the end of the full expression, so the name pointer is
    // valid only during the add() call. Each item line takes over 60 characters, so 200 of them
    // make a scheme of more than 12000, far past the limit of 512 set below.
    for (int i = 0; i < 200; ++i)
        owner.add(QStringLiteral("Command%1").arg(i).toLatin1().constData(), "Ctrl+Shift+Alt+F12");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keyboard.xml"));
    const QByteArray old = "<?xml version=\"1.0\"?><keyboard><keyscheme><item name=\"Old\"><key>F1</key></item>"
                           "</keyscheme></keyboard>";
    {
        // The inner block closes the file, which flushes the old text to disk before the writer
        // and the checks look at the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    KeyMap map;
    Actions::keyMap(map);
    {
        // The limit has a block of its own so that it covers the failing write and not the checks
        // after it.
        FileSizeLimit limit(512);
        EXPECT_FALSE(Actions::writeKeyScheme(path, map));
    }
    EXPECT_EQ(readAll(path).toUtf8(), old);
    // The failed write must not leave a partial or temporary file beside the old scheme either.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("keyboard.xml")});
    // A place that cannot take the file is a failure too.
    EXPECT_FALSE(Actions::writeKeyScheme(folder.filePath(QStringLiteral("keyboard.xml/inner.xml")), map));
}

TEST(KeySchemeTest, ReaderTakesFirstKeysWhereverTheyStand)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keyboard.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Help has its key inside conditional elements and a second key after it, Split has a comment
    // in the middle of its key text, and the last item has no name.
    file.write("<keyboard><keyscheme>"
               "<item name=\"Help\"><ifnot ATRIUM_NAME=\"x\"><key>Ctrl+F1</key></ifnot><if ATRIUM_NAME=\"x\"><key>F1</key>"
               "</if></item>"
               "<item name=\"Split\"><key>Ctrl+<!-- c -->K</key></item>"
               "<item><key>F9</key></item></keyscheme></keyboard>");
    // Closing flushes the text; the readers open the same path on their own.
    file.close();
    KeyMap map;
    ASSERT_TRUE(Actions::readKeyScheme(path, map));
    // This reader doesn't evaluate the conditions. It takes the first key it meets, Ctrl+F1, and
    // F1 is ignored.
    EXPECT_EQ(map.value(QStringLiteral("Help.primary")), QKeySequence(QStringLiteral("Ctrl+F1")));
    // The text on both sides of the comment is joined: "Ctrl+" and "K" give Ctrl+K.
    EXPECT_EQ(map.value(QStringLiteral("Split.primary")), QKeySequence(QStringLiteral("Ctrl+K")));
    // Help and Split make two entries; the F9 item is skipped because no command name goes with
    // it.
    EXPECT_EQ(map.size(), 2);
    // The start-up loader keeps only what survives preprocessing and the first text.
    BuilderScope scope;
    ASSERT_TRUE(scope.builder.loadKeyScheme(path));
    EXPECT_EQ(scope.builder.lookupText(QStringLiteral("Help.key")), QStringLiteral("Ctrl+F1"));
    // The same item gives a different result here, because the loader stops at the comment and
    // keeps the piece before it.
    EXPECT_EQ(scope.builder.lookupText(QStringLiteral("Split.key")), QStringLiteral("Ctrl+"));
    KeyMap none;
    // A missing file and a malformed one both return false, so a caller can tell them from a
    // scheme that holds no keys.
    EXPECT_FALSE(Actions::readKeyScheme(folder.filePath(QStringLiteral("absent.xml")), none));
    QFile broken(folder.filePath(QStringLiteral("broken.xml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<keyboard><item");
    broken.close();
    EXPECT_FALSE(Actions::readKeyScheme(broken.fileName(), none));
}

TEST(KeyMapTest, ApplyingAMapSetsAndClearsEveryKey)
{
    CommandOwner owner;
    AtriumAction *a = owner.add("A", "F2", "F3");
    AtriumAction *b = owner.add("B", "F4");
    // The map replaces the whole key assignment and isn't merged into it. It names neither A's
    // alternate nor B, so F3 and F4 must both be cleared.
    KeyMap map{{QStringLiteral("A.primary"), QKeySequence(QStringLiteral("Ctrl+1"))}};
    Actions::applyKeyMap(map);
    EXPECT_EQ(a->accel(), QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_TRUE(a->secondaryAccel().isEmpty());
    EXPECT_TRUE(b->accel().isEmpty());
}

TEST(KeyMapTest, ConflictsArePrefixesChordByChord)
{
    CommandOwner owner;
    owner.add("First", "Ctrl+K");
    owner.add("Second", "Ctrl+K");
    owner.add("Third", "Ctrl+K, Ctrl+C");
    owner.add("Free", "F8", "Ctrl+K");
    const QString report = Actions::checkKeyConflicts();
    // Each command is reported once, against the earliest one it clashes with: Third also clashes
    // with Second, but only First is named. Third counts because its first chord is all of First's
    // sequence, and Free counts through its alternate although F8 is unused elsewhere.
    EXPECT_EQ(report, QStringLiteral("Second conflicts with First (Ctrl+K and Ctrl+K)\n"
                                     "Third conflicts with First (Ctrl+K, Ctrl+C and Ctrl+K)\n"
                                     "Free conflicts with First (Ctrl+K and Ctrl+K)"));
    QStringList names;
    for (Q3Action *action : Actions::conflictingActions(QKeySequence(QStringLiteral("Ctrl+K, Ctrl+C")), false))
        names << action->objectName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}));
    // The flag picks the slot that is compared. With false, first keys are searched, so Free is
    // absent above although its alternate Ctrl+K is a prefix of the query; with true, alternates
    // are searched and Free is the only match.
    EXPECT_EQ(Actions::conflictingActions(QKeySequence(QStringLiteral("Ctrl+K")), true).size(), 1);
}

namespace {

// Clicks the button of that text in the next modal dialog once it has opened.
void answerNextDialog(const QString &button)
{
    // Must be called before the code that opens the dialog, because that call blocks and the timer
    // fires inside the dialog's own event loop. If no modal widget is up yet, the function arms
    // itself again and tries on the next pass. The button text has to include the mnemonic, as in
    // "&No".
    QTimer::singleShot(0, [button] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            answerNextDialog(button);
            return;
        }
        for (QPushButton *push : modal->findChildren<QPushButton *>())
            if (push->text() == button) {
                // Returning at once matters: the click may end the dialog, and the list of its
                // buttons must not be walked any further.
                push->click();
                return;
            }
        // Closing the dialog lets the blocked caller go on, so a wrong button text fails the test
        // instead of hanging it.
        ADD_FAILURE() << "no button " << button.toStdString();
        modal->close();
    });
}

} // namespace

TEST(KeyboardShortcutsWidgetTest, AssignRemoveAndFilter)
{
    CommandOwner owner;
    AtriumAction *copy = owner.add("EditCopy", "Ctrl+C", "Ctrl+Ins");
    AtriumAction *cut = owner.add("EditCut", "Ctrl+K");
    AtriumAction *comment = owner.add("EditComment", "Ctrl+K, Ctrl+C");
    owner.add("(hidden)");
    owner.add("CopyLines");
    KeyboardShortcutsWidget page;
    page.initializeWidget();
    QListWidget *list = page.commandList();
    // Five commands were added, but the one whose name starts with a parenthesis isn't offered.
    // The list is sorted, so CopyLines comes first although it was added last.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("CopyLines"));
    EXPECT_FALSE(page.removeButton()->isEnabled());
    EXPECT_FALSE(page.captureField()->isEnabled());
    EXPECT_FALSE(page.assignButton()->isEnabled());

    list->findItems(QStringLiteral("EditCopy"), Qt::MatchExactly).first()->setSelected(true);
    EXPECT_EQ(page.currentShortcutField()->text(), QStringLiteral("Ctrl+C or Ctrl+Ins"));
    EXPECT_TRUE(page.removeButton()->isEnabled());
    // Entering exactly what the command already has would change nothing, so there is nothing to
    // assign.
    page.captureField()->setText(QStringLiteral("Ctrl+C or Ctrl+Ins"));
    EXPECT_FALSE(page.assignButton()->isEnabled());
    page.captureField()->setText(QStringLiteral("Ctrl+K"));
    // EditCut holds the sequence itself; EditComment is listed because its sequence begins with
    // it.
    EXPECT_EQ(page.usedByField()->text(), QStringLiteral("EditCut, EditComment"));
    ASSERT_TRUE(page.assignButton()->isEnabled());
    page.assignClicked();
    // The new sequence replaces the first key and leaves the alternate alone. It is also taken
    // away from both commands that used it, so the assignment creates no conflict.
    EXPECT_EQ(copy->accel(), QKeySequence(QStringLiteral("Ctrl+K")));
    EXPECT_EQ(copy->secondaryAccel(), QKeySequence(QStringLiteral("Ctrl+Ins")));
    EXPECT_TRUE(cut->accel().isEmpty());
    EXPECT_TRUE(comment->accel().isEmpty());
    EXPECT_TRUE(page.modified);
    EXPECT_TRUE(page.captureField()->text().isEmpty());

    // One removal takes one key: the first key goes and Ctrl+Ins stays.
    page.removeClicked();
    EXPECT_TRUE(copy->accel().isEmpty());
    EXPECT_EQ(page.currentShortcutField()->text(), QStringLiteral("Ctrl+Ins"));

    // Words match in any order and without regard to case, and a command must contain all of them.
    // CopyLines lacks "edit"; EditCut and EditComment lack "copy".
    page.applyFilter(QStringLiteral("copy EDIT"));
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        if (!list->item(i)->isHidden())
            shown << list->item(i)->text();
    EXPECT_EQ(shown, QStringList{QStringLiteral("EditCopy")});
    // Filtering hides rows and doesn't remove them, so row numbers stay valid and an empty filter
    // shows them again.
    page.applyFilter(QString());
    EXPECT_FALSE(list->item(0)->isHidden());
    // No dialog is expected here. The assignment set modified, but only text waiting in the
    // capture field holds the page back.
    EXPECT_TRUE(page.canLeave());
    // A captured sequence not yet assigned: No keeps the page and the capture, Yes drops it.
    page.captureField()->setText(QStringLiteral("F11"));
    ASSERT_TRUE(page.assignButton()->isEnabled());
    answerNextDialog(QStringLiteral("&No"));
    EXPECT_FALSE(page.canLeave());
    EXPECT_EQ(page.captureField()->text(), QStringLiteral("F11"));
    answerNextDialog(QStringLiteral("&Yes"));
    EXPECT_TRUE(page.canLeave());
    EXPECT_TRUE(page.captureField()->text().isEmpty());
    // A page destroyed with modified set writes the user's keyboard file. This test sets up no
    // user folder of its own, so the flag is cleared first.
    page.modified = false;
}

TEST(KeyboardShortcutsWidgetTest, ChangedKeysAreSavedWhenThePageGoes)
{
    QTemporaryDir root;
    // Points the user folder at a temporary directory, so the page's saving stays inside the test.
    setRootUserDirectory(root.path());
    CommandOwner owner;
    AtriumAction *saved = owner.add("Saved", "F6");
    {
        KeyboardShortcutsWidget page;
        // An untouched page must not create a user file when it is destroyed.
        page.initializeWidget();
    }
    EXPECT_FALSE(QFileInfo::exists(userKeyboardFile()));
    {
        KeyboardShortcutsWidget page;
        page.initializeWidget();
        // Setting the flag by hand is enough, since the destructor saves the keys the commands
        // hold at that moment, here F6 for Saved.
        page.modified = true;
    }
    ASSERT_TRUE(QFileInfo::exists(userKeyboardFile()));
    EXPECT_EQ(xmllintProblems(userKeyboardFile()), QString());
    KeyMap map;
    ASSERT_TRUE(Actions::readKeyScheme(userKeyboardFile(), map));
    EXPECT_EQ(map.value(QStringLiteral("Saved.primary")), QKeySequence(QStringLiteral("F6")));
    // A user folder that cannot take the file: the keys stay in force and the log says so.
    QTemporaryDir blocked;
    setRootUserDirectory(blocked.path());
    // A directory now stands where the file should go, so the write is bound to fail.
    ASSERT_TRUE(QDir().mkpath(userKeyboardFile()));
    CapturedTrace trace(2u);
    {
        KeyboardShortcutsWidget page;
        page.initializeWidget();
        page.modified = true;
    }
    const std::string report = trace.finish();
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(report.rfind("warning: KeyboardShortcutsWidget: can't write '", 0), 0u) << report;
    EXPECT_TRUE(QFileInfo(userKeyboardFile()).isDir());
    EXPECT_EQ(saved->accel(), QKeySequence(QStringLiteral("F6")));
    // Drops the path before the temporary directories are deleted at the end of the test.
    setRootUserDirectory(QString());
}

TEST(KeyboardShortcutsWidgetTest, ResetBringsBackTheInstalledKeys)
{
    QTemporaryDir root;
    setRootUserDirectory(root.path());
    QTemporaryDir installation;
    const QString savedInstallation = installationDirectory();
    ASSERT_TRUE(QDir().mkpath(installation.filePath(QStringLiteral("bin"))));
    setInstallationDirectory(installation.filePath(QStringLiteral("bin/program")), 1);
    // ASSERT macros need a function that returns void, and a failure inside leaves only this
    // lambda, not the test. The text is flushed when the QFile goes out of scope.
    auto write = [](const QString &path, const QByteArray &text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Three states are kept apart here: installed F5 with alternate Ctrl+F5, user file F6, and
    // Other with keys that the installed scheme doesn't mention.
    write(KeyboardShortcutsWidget::installedKeySchemeFile(),
          "<keyboard><keyscheme><item name=\"Go\"><key>F5</key><alt>Ctrl+F5</alt></item></keyscheme></keyboard>");
    write(userKeyboardFile(), "<keyboard><keyscheme><item name=\"Go\"><key>F6</key></item></keyscheme></keyboard>");
    CommandOwner owner;
    AtriumAction *go = owner.add("Go", "F6");
    AtriumAction *other = owner.add("Other", "F7", "F8");
    {
        KeyboardShortcutsWidget page;
        page.initializeWidget();
        // With the flag set, the page would write a user file on destruction, so the reset has to
        // clear it as well as delete the file.
        page.modified = true;
        answerNextDialog(QStringLiteral("&No"));
        page.resetClicked();
        EXPECT_EQ(go->accel(), QKeySequence(QStringLiteral("F6")));
        EXPECT_TRUE(QFileInfo::exists(userKeyboardFile()));
        answerNextDialog(QStringLiteral("&Yes"));
        page.resetClicked();
        EXPECT_FALSE(page.modified);
    }
    // Nothing is written when the page goes after a reset, so the next start uses the installed keys.
    EXPECT_FALSE(QFileInfo::exists(userKeyboardFile()));
    EXPECT_EQ(go->accel(), QKeySequence(QStringLiteral("F5")));
    EXPECT_EQ(go->secondaryAccel(), QKeySequence(QStringLiteral("Ctrl+F5")));
    // The installed scheme is applied as a complete map, so a command it leaves out loses both of
    // its keys.
    EXPECT_TRUE(other->accel().isEmpty());
    EXPECT_TRUE(other->secondaryAccel().isEmpty());
    // An installed scheme that does not read leaves keys and user file as they were.
    write(userKeyboardFile(), "<keyboard/>");
    write(KeyboardShortcutsWidget::installedKeySchemeFile(), "<keyboard><item");
    {
        KeyboardShortcutsWidget page;
        page.initializeWidget();
        // Even a confirmed reset may touch nothing until the installed scheme has been read
        // successfully; deleting the user file first would lose it here.
        answerNextDialog(QStringLiteral("&Yes"));
        page.resetClicked();
    }
    EXPECT_TRUE(QFileInfo::exists(userKeyboardFile()));
    EXPECT_EQ(go->accel(), QKeySequence(QStringLiteral("F5")));
    // The setter takes a program path while installationDirectory() gives a folder, so the saved
    // folder gets "/bin/program" added before it is passed back.
    setInstallationDirectory(savedInstallation.isEmpty() ? QStringLiteral("/nonexistent/bin/program")
                                                         : savedInstallation + QStringLiteral("/bin/program"),
                             1);
    setRootUserDirectory(QString());
}

TEST(KeyboardMapTest, ListsEveryShortcutAndReportsEscapedTexts)
{
    CommandOwner owner;
    AtriumAction *both = owner.add("Both", "F2", "F3");
    // The text holds markup characters and a literal "%1", which has to come through unchanged;
    // building the report with chained QString::arg() calls would replace it.
    both->setMenuText(QStringLiteral("&Save <all> \"%1\""));
    both->setText(QStringLiteral("Save\u00b7all"));
    both->setStatusTip(QStringLiteral("it's"));
    owner.add("None");
    owner.add("unnamed");
    owner.add("(perWindow)");
    KeyboardMapDialog dialog(&owner.window);
    QStringList rows;
    for (Q3ListViewItem *row = dialog.listView()->firstChild(); row; row = row->nextSibling())
        rows << row->text(0) + QLatin1Char('|') + row->text(2);
    // Sorting takes the list's own row order out of the comparison.
    rows.sort();
    // A command with two keys has one row for each, and one without keys still gets a row.
    // "unnamed" and "(perWindow)" are left out of the list, yet the report below does include
    // "(perWindow)".
    EXPECT_EQ(rows, (QStringList{QStringLiteral("  Both|F2"), QStringLiteral("  Both|F3"), QStringLiteral("  None|")}));
    EXPECT_EQ(KeyboardMapDialog::keymapReport(),
              QStringLiteral("<item name=\"Both\">\n  <menu>&amp;Save &lt;all&gt; &quot;%1&quot;</menu>\n"
                             "  <text>Save&middot;all</text>\n  <tip>it&apos;s</tip>\n</item>\n"
                             "<item name=\"None\">\n  <menu></menu>\n  <text></text>\n  <tip></tip>\n</item>\n"
                             "<item name=\"(perWindow)\">\n  <menu></menu>\n  <text></text>\n  <tip></tip>\n</item>\n"));
    dialog.generateReport();
    EXPECT_EQ(QApplication::clipboard()->text(), KeyboardMapDialog::keymapReport());
}

TEST(ActionTableTest, CommandsKindsArraysAndPartners)
{
    BuilderScope scope;
    QWidget window;
    Actions table(&window);
    EXPECT_EQ(table.actions().size(), 466);
    EXPECT_EQ(table.crashTest(), nullptr);
    EXPECT_EQ(Actions::findAction(QStringLiteral("OutlineWindowStructureView")), nullptr);
    EXPECT_NE(GUIBuilder::findObject(QStringLiteral("OutlineWindowStructureView")), nullptr);
    EXPECT_EQ(table.buildAction(14)->objectName(), QStringLiteral("BackgroundBuildBuildProject"));
    EXPECT_EQ(table.buildAction(7)->objectName(), QStringLiteral("BuildBuildProject"));
    EXPECT_NE(qobject_cast<DeferredAtriumAction *>(table.action(QStringLiteral("WindowCloseTab"))), nullptr);
    // Gaps in the code range and a negative code give null, so callers must check the result
    // before using it.
    for (int code : {9, 15, 25, 47, 57, -1})
        EXPECT_EQ(table.sourceControlAction(code), nullptr) << code;
    EXPECT_EQ(table.sourceControlAction(56)->objectName(), QStringLiteral("SourceControlGetImmediateRecursive"));
    int filled = 0;
    // Each comparison adds 0 or 1, which counts the codes that have a command.
    for (int code = 0; code < Actions::sourceControlCount; ++code)
        filled += table.sourceControlAction(code) != nullptr;
    EXPECT_EQ(filled, 36);
    // In both pairs checked, the shift partner sits 32 codes higher: 0 with 32 and 16 with 48.
    EXPECT_EQ(table.sourceControlAction(0)->shiftAction(), table.sourceControlAction(32));
    EXPECT_EQ(table.sourceControlAction(16)->shiftAction(), table.sourceControlAction(48));
    EXPECT_EQ(table.action(QStringLiteral("Debug.Go"))->shiftAction(), table.action(QStringLiteral("DebugResetActive")));
    EXPECT_TRUE(table.action(QStringLiteral("Debug.StepOver"))->focusesWindowOnActivate());
    EXPECT_FALSE(table.action(QStringLiteral("Debug.Go"))->focusesWindowOnActivate());
    for (int digit = 0; digit < Actions::argumentCount; ++digit)
        EXPECT_EQ(table.argumentAction(digit)->objectName(), QStringLiteral("EditSetArgument%1").arg(digit));
    EXPECT_EQ(table.argumentAction(10), nullptr);
    // The variable is stored as written and not expanded when the table is built.
    EXPECT_EQ(table.action(QStringLiteral("OpenAtriumDirectory"))->argumentText(), QStringLiteral("$(AtriumDir)"));
    // Shared pictures are one picture; commands marked without one have none.
    EXPECT_EQ(table.action(QStringLiteral("EditPaste"))->icon().pixmap(16, 16).toImage(),
              table.action(QStringLiteral("EditPasteAsHTML"))->icon().pixmap(16, 16).toImage());
    // QIcon has no equality operator, so the pictures are compared as rendered images. This pair
    // must differ, or the equal pair above would prove nothing.
    EXPECT_NE(table.action(QStringLiteral("EditPaste"))->icon().pixmap(16, 16).toImage(),
              table.action(QStringLiteral("EditCut"))->icon().pixmap(16, 16).toImage());
    EXPECT_TRUE(table.action(QStringLiteral("FileSaveAs"))->icon().isNull());
    // The text-size choices exclude each other.
    AtriumAction *largest = table.action(QStringLiteral("BrowserLargestTextSize"));
    AtriumAction *smallest = table.action(QStringLiteral("BrowserSmallestTextSize"));
    // Largest has to be on first; otherwise it would be off anyway and the check would pass
    // without the group doing its work.
    largest->setOn(true);
    smallest->setOn(true);
    EXPECT_FALSE(largest->isOn());
    EXPECT_EQ(table.browserTextSizeGroup()->actions().size(), 5);
}

TEST(ActionTableTest, CrashTestPairOnlyOnRequest)
{
    BuilderScope scope;
    crashTestEnabled = true;
    QWidget window;
    Actions table(&window);
    // The flag is read while the table is built, so it can be cleared right afterwards. It must
    // happen before the ASSERT, which could leave the test and keep the flag on for later tests.
    crashTestEnabled = false;
    ASSERT_NE(table.crashTest(), nullptr);
    // The usual 466 commands and the extra pair make 468.
    EXPECT_EQ(table.actions().size(), 468);
    EXPECT_EQ(table.actions().last(), table.crashTest2());
}

TEST(KeySchemeTest, AnInvalidUserSchemeFallsBackToTheInstalledOne)
{
    QTemporaryDir folder;
    const QString user = folder.filePath(QStringLiteral("user.xml"));
    const QString installed = folder.filePath(QStringLiteral("installed.xml"));
    auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(installed, "<keyboard><keyscheme><item name=\"Go\"><key>F5</key></item></keyscheme></keyboard>");
    // An absent user file is normal and falls back silently, while one that exists but doesn't
    // parse falls back with a warning. An empty file counts as broken, not as absent.
    const struct {
        const char *userText;
        const char *key;
        bool warned;
    } cases[] = {
        {nullptr, "F5", false},
        {"<keyboard><keyscheme><item name=\"Go\"><key>F6</key></item></keyscheme></keyboard>", "F6", false},
        {"<keyboard><keyscheme><item name=\"Go\">", "F5", true},
        {"", "F5", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userText ? c.userText : "no user file");
        // Clears away the file of the previous case, so a case with null text really has no user
        // file.
        QFile::remove(user);
        if (c.userText)
            write(user, c.userText);
        // A new builder for each case keeps a Go.key loaded earlier from answering the lookup.
        BuilderScope scope;
        CapturedTrace trace(2u);
        EXPECT_TRUE(scope.builder.loadStartupKeyScheme(user, installed));
        const std::string report = trace.finish();
        EXPECT_EQ(scope.builder.lookupText(QStringLiteral("Go.key")), QString::fromLatin1(c.key));
        EXPECT_EQ(report.rfind("warning: GUIBuilder::loadKeyScheme(): '", 0) == 0, c.warned) << report;
    }
    BuilderScope scope;
    // The last case left an empty user file behind, so with the installed scheme absent too there
    // is nothing to load and the call fails.
    EXPECT_FALSE(scope.builder.loadStartupKeyScheme(user, folder.filePath(QStringLiteral("absent.xml"))));
}
