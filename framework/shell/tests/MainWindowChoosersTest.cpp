// The main window's dock menu (the "ViewMenu" over the tool-bar areas) and its file chooser's
// filters and multi-file choice, over the installed definition.
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "shell/tests/MainWindowFixture.h"
#include "testsupport/TestFiles.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/FileDialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {

// Adds nothing to AtriumWindow; it is the concrete window type that the fixture below is
// instantiated with.
class ChoosersWindow : public AtriumWindow
{
};

// Gives null when there is no Actions instance. The tests here use the result without a check, so
// the names they pass must be ones that action() knows.
AtriumAction *command(const char *name)
{
    return Actions::instance() ? Actions::instance()->action(QString::fromLatin1(name)) : nullptr;
}

// Runs the check on the popup or modal dialog once it is up; the check closes it.
void whenPopup(const std::function<void(QMenu *)> &check)
{
    // A zero timer fires only when an event loop next runs, so whenPopup() has to be called before
    // the call that opens the menu. If no QMenu is the active popup at that moment, the check is
    // skipped and the caller's variables keep their starting values.
    QTimer::singleShot(0, [check] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            check(menu);
    });
}

// Works like whenPopup(), but looks for the active modal widget. The check must accept or reject
// the dialog, or the call that opened it doesn't return.
void whenChooser(const std::function<void(QFileDialog *)> &check)
{
    QTimer::singleShot(0, [check] {
        if (auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            check(chooser);
    });
}

QStringList entryNames(QMenu *menu)
{
    QStringList names;
    // Entries without an object name are listed by their text, so they still count when two
    // openings of the menu are compared.
    for (QAction *entry : menu->actions())
        if (!entry->isSeparator())
            names.append(entry->objectName().isEmpty() ? entry->text() : entry->objectName());
    return names;
}

// Searches depth first: an entry's own name is tested before its submenu is entered, and null
// means that no level holds the name.
QAction *findEntry(QMenu *menu, const QString &name)
{
    for (QAction *entry : menu->actions()) {
        if (entry->objectName() == name)
            return entry;
        // An entry whose menu is the one being searched is not entered, as the recursion would
        // otherwise never end.
        if (entry->menu() && entry->menu() != menu)
            if (QAction *below = findEntry(entry->menu(), name))
                return below;
    }
    return nullptr;
}

} // namespace

class MainWindowChoosersTest : public MainWindowFixture<ChoosersWindow>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Started here, after the base set-up, so each test finds the window already built.
        start();
    }
};

// ---- the dock menu

TEST_F(MainWindowChoosersTest, TheDockMenuIsTheViewMenuBuiltOnceWithItsFirstEntryActive)
{
    window->show();
    EXPECT_EQ(window->dockMenu(), nullptr) << "made on first use";
    QStringList first;
    QStringList second;
    QString caption;
    QString active;
    // The lambda writes to the locals by reference while showDockMenu() is still running, so they
    // are filled by the time that call returns.
    whenPopup([&](QMenu *menu) {
        caption = menu->windowTitle();
        first = entryNames(menu);
        active = menu->activeAction() ? menu->activeAction()->objectName() : QString();
        menu->close();
    });
    EXPECT_TRUE(window->showDockMenu(window->mapToGlobal(QPoint(20, 20))));
    // Kept so that the second opening can be compared by identity, not just by content.
    AtriumPopupMenu *menu = window->dockMenu();
    ASSERT_NE(menu, nullptr);
    whenPopup([&](QMenu *shown) {
        second = entryNames(shown);
        shown->close();
    });
    EXPECT_TRUE(window->showDockMenu(window->mapToGlobal(QPoint(20, 20))));
    EXPECT_EQ(window->dockMenu(), menu) << "kept for the session";
    EXPECT_EQ(window->findChildren<AtriumPopupMenu *>(QStringLiteral("ViewMenu")).size(), 1);
    EXPECT_EQ(caption, QStringLiteral("View"));
    // Must stop the test on failure, because first() below needs a list that isn't empty.
    ASSERT_GE(first.size(), 10);
    EXPECT_EQ(first.first(), QStringLiteral("ViewRefresh"));
    EXPECT_TRUE(first.contains(QStringLiteral("ViewToggleDocks")));
    EXPECT_EQ(second, first) << "filled once, not again on each use";
    EXPECT_EQ(active, QStringLiteral("ViewRefresh"));
}

TEST_F(MainWindowChoosersTest, TheDockMenuHidesItsEntriesKeysOnlyWhileItIsShown)
{
    window->show();
    window->activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so the key clicks below
    // depend on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        const char *command;
        const char *key;
    } rows[] = {{"ViewRefresh", "Ctrl+Alt+F7"}, {"ToggleTimeStatus", "Ctrl+Alt+F8"}};
    for (const auto &row : rows)
        command(row.command)->setShortcut(QKeySequence(QString::fromLatin1(row.key)));
    QStringList keysWhileShown;
    whenPopup([&](QMenu *menu) {
        for (const auto &row : rows) {
            QAction *entry = findEntry(menu, QString::fromLatin1(row.command));
            // A missing entry gets a text of its own; left empty, it would look the same as an
            // entry whose key is hidden, and the comparison below would pass.
            keysWhileShown << (entry ? entry->shortcut().toString() : QStringLiteral("<missing>"));
        }
        menu->close();
    });
    window->showDockMenu(window->mapToGlobal(QPoint(20, 20)));
    EXPECT_EQ(keysWhileShown, (QStringList{QString(), QString()})) << "an entry in a submenu too";
    // The offscreen platform leaves the closed popup the active window; a desktop hands the
    // activation back to the main window.
    QApplication::setActiveWindow(window.get());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.command);
        AtriumAction *action = command(row.command);
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(row.key)));
        QSignalSpy triggered(action, &QAction::triggered);
        const QKeySequence key(QString::fromLatin1(row.key));
        // key[0] is the sole key combination in the sequence. "Ctrl+Alt+F7" is sent as Key_F7 with
        // the Control and Alt modifiers.
        QTest::keyClick(window.get(), Qt::Key(key[0].key()), key[0].keyboardModifiers());
        EXPECT_EQ(triggered.count(), 1) << "the key still works once the menu is gone";
    }
}

TEST_F(MainWindowChoosersTest, AContextRequestOverAToolBarBringsUpTheDockMenu)
{
    window->show();
    QToolBar *bar = nullptr;
    // findChildren() also returns tool bars nested deeper in the window, so the parent is compared
    // to pick one that the window holds directly.
    for (QToolBar *candidate : window->findChildren<QToolBar *>())
        if (candidate->parentWidget() == window.get()) {
            bar = candidate;
            break;
        }
    ASSERT_NE(bar, nullptr);
    bar->show();
    QString caption;
    whenPopup([&](QMenu *menu) {
        caption = menu->windowTitle();
        menu->close();
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), bar->mapToGlobal(QPoint(2, 2)));
    // sendEvent() is synchronous, so the menu has been shown, read and closed by the time the
    // caption is checked.
    QApplication::sendEvent(bar, &request);
    EXPECT_EQ(caption, QStringLiteral("View"));
    EXPECT_TRUE(request.isAccepted());
}

TEST_F(MainWindowChoosersTest, AContextRequestOverTheMenuBarIsNotTheDockAreas)
{
    window->show();
    QMenuBar *bar = window->menuBar();
    ASSERT_NE(bar, nullptr);
    // geometry() is relative to the bar's parent, and the point is used below as a position in the
    // window itself, which is also the receiver of the event.
    const QPoint inside = bar->geometry().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, inside, window->mapToGlobal(inside));
    QApplication::sendEvent(window.get(), &request);
    // The menu is made on first use, so a null pointer shows that it was never opened. No
    // whenPopup() is armed here, and a menu that did open would have nothing to close it.
    EXPECT_EQ(window->dockMenu(), nullptr);
    EXPECT_FALSE(request.isAccepted());
}

// ---- the file chooser's filters

TEST_F(MainWindowChoosersTest, AnAddedFilterShowsItsTitleAndPatternsAndMayBecomeTheDefault)
{
    FileDialog *chooser = window->fileChooser();
    ASSERT_NE(chooser, nullptr);
    const QString defaultBefore = window->fileDialogDefaultFilter();
    window->addFileDialogFilter(QStringLiteral("*.ld;*.lds"), QStringLiteral("Linker Scripts"), false);
    // The title and patterns are joined as "Linker Scripts (*.ld;*.lds)". Splitting at the double
    // semicolon leaves the single one between the two patterns alone.
    EXPECT_TRUE(chooser->filterText().split(QStringLiteral(";;")).contains(QStringLiteral("Linker Scripts (*.ld;*.lds)")))
        << chooser->filterText().toStdString();
    EXPECT_EQ(window->fileDialogDefaultFilter(), defaultBefore);

    // Counted after the first filter is in. Adding the same patterns again replaces the title and
    // keeps this count, while "*.svd" below raises it by one.
    const int count = chooser->filterCount();
    window->addFileDialogFilter(QStringLiteral("*.ld;*.lds"), QStringLiteral("GNU Linker Scripts"), true);
    EXPECT_EQ(chooser->filterCount(), count) << "kept under its patterns, so one entry";
    EXPECT_EQ(window->fileDialogDefaultFilter(), QStringLiteral("*.ld;*.lds"));
    // The default is held as bare patterns, whereas initialFilter() gives the full entry with its
    // title, here the newer one.
    EXPECT_EQ(chooser->initialFilter(QString()), QStringLiteral("GNU Linker Scripts (*.ld;*.lds)"));

    window->addFileDialogFilter(QStringLiteral("*.svd"), QStringLiteral("Register Descriptions"), true);
    // Read through the Qt property, so the default must also be reachable under this property
    // name.
    EXPECT_EQ(window->property("fileDialogDefaultFilter").toString(), QStringLiteral("*.svd"));
    EXPECT_EQ(chooser->filterCount(), count + 1);
}

// ---- choosing files

TEST_F(MainWindowChoosersTest, ChooseFilesStartsInTheGivenTheChoosersOrTheHomeDirectory)
{
    QTemporaryDir given;
    QTemporaryDir remembered;
    ASSERT_TRUE(given.isValid() && remembered.isValid());
    // In the first row both directories are set and differ, which shows that the caller's
    // directory wins over the chooser's own.
    const struct {
        const char *name;
        QString directory;
        QString chooserDirectory;
        QString expected;
    } cases[] = {
        {"given", given.path(), remembered.path(), given.path()},
        {"the chooser's", QString(), remembered.path(), remembered.path()},
        {"home", QString(), QString(), QDir::homePath()},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Set again for each row, because the window is shared and a directory from the row before
        // would otherwise decide the "home" case.
        window->setFileDialogInitialDirectory(entry.chooserDirectory);
        QString started;
        whenChooser([&](QFileDialog *chooser) {
            started = chooser->directory().absolutePath();
            chooser->reject();
        });
        EXPECT_TRUE(window->chooseFiles(entry.directory, QString(), QStringLiteral("Add Files"), QString()).isEmpty())
            << "cancelled";
        // Canonical paths are compared because a temporary directory may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(started).canonicalPath(), QDir(entry.expected).canonicalPath());
    }
}

TEST_F(MainWindowChoosersTest, ChooseFilesHandsBackSeveralExistingFilesUnderTheCallersTexts)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList files{folder.filePath(QStringLiteral("a.c")), folder.filePath(QStringLiteral("b.c"))};
    for (const QString &file : files)
        ASSERT_NO_FATAL_FAILURE(writeFile(file, "int x;\n"));
    window->addFileDialogFilter(QStringLiteral("*.c"), QStringLiteral("C Sources"), false);
    QString caption;
    QString acceptText;
    QString filter;
    // No file mode has this value, so the check at the end fails if the dialog was never seen.
    int mode = -1;
    whenChooser([&](QFileDialog *chooser) {
        caption = chooser->windowTitle();
        acceptText = chooser->labelText(QFileDialog::Accept);
        filter = chooser->selectedNameFilter();
        mode = chooser->fileMode();
        // Qt's file dialog takes several quoted names, separated by spaces, as a multiple choice,
        // so this one call picks both files.
        chooser->selectFile(QStringLiteral("\"a.c\" \"b.c\""));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(chooser, "accept");
    });
    QStringList chosen = window->chooseFiles(folder.path(), QStringLiteral("*.c"), QStringLiteral("Add Existing Files"),
                                             QStringLiteral("Add"));
    // The order in which the dialog returns the files is not part of the check; the expected list
    // is already in sorted order.
    chosen.sort();
    EXPECT_EQ(chosen, files);
    EXPECT_EQ(caption, QStringLiteral("Add Existing Files"));
    EXPECT_EQ(acceptText, QStringLiteral("Add"));
    EXPECT_TRUE(filter.endsWith(QStringLiteral("(*.c)"))) << filter.toStdString();
    EXPECT_EQ(mode, int(QFileDialog::ExistingFiles));
    EXPECT_EQ(QDir(window->fileDialogInitialDirectory()).canonicalPath(), QDir(folder.path()).canonicalPath())
        << "the chooser remembers where files were chosen";
}
