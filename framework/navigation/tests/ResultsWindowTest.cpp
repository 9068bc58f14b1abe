/*
 * Checks how the result lists of the references and find windows are stepped through, and how
 * replacements are sent on to an editor. A fake main window, registered with setAtriumWindow(),
 * hands out one recording editor for any path, so a test can compare opened places and requested
 * edits as plain strings. The fixture fills the log with one file group and two matches before
 * each test. The tests then choose a current row, call the click handlers directly and read back
 * the marks on the matches and the locate index.
 */
#include "base/Path.h"
#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "navigation/FindWindow.h"
#include "navigation/ReferencesWindow.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumListView.h"
#include "widgets/Edit.h"
#include "widgets/IAtriumWindow.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Records what the references window asks of the editor.
class RecordingEditor : public Edit
{
public:
    bool readOnly() const override { return refuse; }
    int lineCount() const override { return 10; }
    int size() const override { return 100; }
    Path fileName() const override { return Path(QStringLiteral("/src/a.c")); }
    void setSelection(int lineFrom, int columnFrom, int lineTo, int columnTo) override
    {
        calls << QStringLiteral("select %1:%2-%3:%4").arg(lineFrom).arg(columnFrom).arg(lineTo).arg(columnTo);
    }
    bool replaceSelection(const QString &text) override
    {
        // A refusal returns before anything is logged, so a "replace" entry in calls means that
        // the edit went through.
        if (refuse)
            return false;
        calls << QStringLiteral("replace ") + text;
        return true;
    }

    QStringList calls;
    bool refuse = false;
};

class EditorWindow : public IAtriumWindow
{
public:
    QWidget *widget() override { return nullptr; }
    bool usesBigPixmaps() const override { return false; }
    void externalBrowserShowURL(const QString &) override {}
    QString buildConfiguration() const override { return QString(); }
    void setBuildConfiguration(const QString &) override {}
    void closeActiveMenu() override {}
    void focusWindow(QWidget *) override {}
    void updateGUI(QWidget *) override {}
    QString currentPerspective() const override { return QString(); }
    // Any path yields the same editor, so calls mixes the edits of all files; opened tells which
    // place was asked for.
    Edit *locateTextEditor(const QString &path, int line, int column) override
    {
        opened << QStringLiteral("%1:%2:%3").arg(Path(path).fileName()).arg(line).arg(column);
        return &editor;
    }

    RecordingEditor editor;
    QStringList opened;
};

class ReferencesWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown() can put it back: main dies with the fixture, and the global
        // pointer must not outlive it.
        previous = atriumWindow();
        setAtriumWindow(&main);
        window.replacementField()->setText(QStringLiteral("count"));
        BuildLog *log = window.results();
        file = log->beginGroup(QStringLiteral("a.c"), 0);
        // The last two numbers fit where "size" stands in the text: index 4 with length 4 here,
        // index 0 with length 4 in the next match.
        first = log->addResult(file, match(5, 3, QStringLiteral("int size;")), 0, 4, 4);
        second = log->addResult(file, match(9, 1, QStringLiteral("size = 0;")), 0, 0, 4);
        log->endGroup();
    }

    void TearDown() override { setAtriumWindow(previous); }

    // A four-character match of "size".
    static Bookmark match(int line, int column, const QString &text)
    {
        Bookmark bookmark(QStringLiteral("/src/a.c"), line, column, text, 1);
        bookmark.setLength(4);
        return bookmark;
    }

    EditorWindow main;
    IAtriumWindow *previous = nullptr;
    ReferencesWindow window;
    BuildLogItem *file = nullptr;
    BuildLogItem *first = nullptr;
    BuildLogItem *second = nullptr;
};

} // namespace

TEST_F(ReferencesWindowTest, ReplaceSelectsTheMatchOnceThenMovesOn)
{
    window.results()->listView()->setCurrentItem(first);
    window.replaceClicked();
    EXPECT_EQ(main.opened, QStringList{QStringLiteral("a.c:5:3")});
    EXPECT_EQ(main.editor.calls, (QStringList{"select 4:2-4:6", "replace count"}));
    // User data of 1 marks a match as replaced; the second press below depends on it.
    EXPECT_EQ(first->bookmark().userData(), 1);
    EXPECT_EQ(window.results()->currentLocateIndex(), 0);

    // The first press has moved on, so the same match is made current again to press on one that
    // is already replaced.
    window.results()->listView()->setCurrentItem(first);
    main.editor.calls.clear();
    window.replaceClicked();
    EXPECT_TRUE(main.editor.calls.isEmpty());
    EXPECT_EQ(window.results()->currentLocateIndex(), 1);
}

TEST_F(ReferencesWindowTest, ReplaceWithoutACurrentRowOnlyMovesOn)
{
    window.results()->listView()->setCurrentItem(nullptr);
    window.replaceClicked();
    EXPECT_TRUE(main.opened.isEmpty());
    EXPECT_EQ(window.results()->currentLocateIndex(), 0);
}

TEST_F(ReferencesWindowTest, ReplaceAllSkipsReplacedMatchesAndFileGroups)
{
    window.results()->listView()->setCurrentItem(first);
    window.replaceClicked();
    main.opened.clear();
    // Replace All must not disturb the step-by-step walk, so the index is taken before and
    // compared afterwards.
    const int located = window.results()->currentLocateIndex();
    window.replaceAllClicked();
    EXPECT_EQ(main.opened, QStringList{QStringLiteral("a.c:9:1")});
    EXPECT_EQ(second->bookmark().userData(), 1);
    EXPECT_EQ(window.results()->currentLocateIndex(), located);
}

TEST_F(ReferencesWindowTest, RefusedReplacementStaysOpen)
{
    main.editor.refuse = true;
    window.replaceAllClicked();
    // The mark is set only after a successful edit, so both matches keep 0.
    EXPECT_EQ(first->bookmark().userData(), 0);
    EXPECT_EQ(second->bookmark().userData(), 0);
}

TEST(ResultsWindowsTest, FindNextWalksTheResultsAndReportsTags)
{
    ReferencesWindow empty;
    QSignalSpy notes(empty.results(), &BuildLog::note);
    QSignalSpy located(empty.results(), &BuildLog::locateBookmark);
    empty.findNextClicked();
    // An empty list is passed over in silence, without even the note given at the end of a filled
    // one.
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_TRUE(located.isEmpty());

    FindWindow find;
    EXPECT_EQ(find.defaultDockSite(QStringLiteral("Debug")), QStringLiteral("DockBottom"));
    BuildLogItem *group = find.results()->beginGroup(QStringLiteral("a.c"), 0);
    find.results()->addResult(group, Bookmark(QStringLiteral("/src/a.c"), 2, 1, QStringLiteral("x"), 1), 0, 0, 1);
    find.results()->endGroup();
    QSignalSpy findNotes(find.results(), &BuildLog::note);
    find.locateNext();
    EXPECT_EQ(find.results()->currentLocateIndex(), 0);
    // The single result was reached by the first step, so this one runs off the end and produces
    // the note.
    find.locateNext();
    ASSERT_EQ(findNotes.size(), 1);
    EXPECT_EQ(findNotes.first().at(0).toString(), QStringLiteral("No more tags"));
}
