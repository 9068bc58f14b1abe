/*
 * Checks what the context menu of a build log offers, when the editor tip is hidden and what a
 * dragged row carries. The fixture fills a log with real gcc diagnostics and registers two hooks:
 * a provider of toggle actions and a function that hides the tip. Both hooks are static in
 * BuildLog and so shared by all logs, which is why TearDown takes them out again. Counters at file
 * level record how often each hook was called.
 */
#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "build/BuildLogListView.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/BookmarkDragObject.h"
#include "widgets/qt3/Q3Action.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "GccDiagnosticsLog.h"

#include <memory>

namespace {

// Records the menu's entries instead of showing it.
class MenuLog : public BuildLog
{
public:
    QStringList entries;

protected:
    // Separators are kept as "--" so that their place is checked too. Returning -1 chooses no
    // entry.
    int execMenu(AtriumPopupMenu *menu, const QPoint &) override
    {
        entries.clear();
        for (QAction *action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("--") : action->text());
        return -1;
    }
};

// The shell's three build-output toggles, as the provider hands them over.
struct Toggles {
    // Parent of the actions, so resetting it deletes them all. Tests use that to act out the shell
    // going away.
    static inline std::unique_ptr<QObject> owner;
    static inline int fetches = 0;
    static QList<Q3Action *> provide()
    {
        ++fetches;
        // Made again when needed, because TearDown and one of the tests reset it.
        if (!owner)
            owner = std::make_unique<QObject>();
        QList<Q3Action *> actions;
        for (const char *text : {"Show Command Lines", "Show Build Information", "Show Unparsed Error Output"}) {
            auto *action = new Q3Action(owner.get());
            action->setText(QString::fromLatin1(text));
            actions << action;
        }
        return actions;
    }
};

// Kept outside the fixture because the hook is a plain function and has no object to count in.
int tipHides = 0;
void countTipHide()
{
    ++tipHides;
}

// A log holding the real diagnostics of the cross gcc on a small C file.
class BuildLogMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        group = logGccDiagnostics(log, QDir(folder.path()), source);
        ASSERT_NE(group, nullptr);
        // Added outside the compiler group, as a row without a place in a file for the drag test.
        plain = log.addMessage(QStringLiteral("a plain line"));
        // Remembers the row of the first error; later ones are passed over once error is set.
        for (const BuildLog::Entry &entry : log.results())
            if (entry.bookmark.kind() == 4 && !error)
                error = entry.row;
        ASSERT_NE(error, nullptr);
        BuildLog::setTranscriptActionsProvider(&Toggles::provide);
        BuildLog::setEditorTipHider(&countTipHide);
        Toggles::fetches = 0;
        tipHides = 0;
    }

    void TearDown() override
    {
        // The provider is removed before its actions are deleted, so no log can ask for them in
        // between.
        BuildLog::setTranscriptActionsProvider(nullptr);
        BuildLog::setEditorTipHider(nullptr);
        Toggles::owner.reset();
    }

    QTemporaryDir folder;
    QString source;
    MenuLog log;
    BuildLogItem *group = nullptr;
    BuildLogItem *error = nullptr;
    BuildLogItem *plain = nullptr;
};

TEST_F(BuildLogMenuTest, MainBuildLogMenuEndsWithTheTranscriptToggles)
{
    // Begins with a separator, so it can be appended to the entries of either main log case.
    const QStringList toggles{QStringLiteral("--"), QStringLiteral("Show Command Lines"),
                              QStringLiteral("Show Build Information"), QStringLiteral("Show Unparsed Error Output")};
    struct Case {
        const char *name;
        bool main;
        bool onError;
        QStringList expected;
    } cases[] = {
        {"main log, on a diagnostic", true, true,
         QStringList{QStringLiteral("&Copy Line"), QStringLiteral("Copy &All"), QStringLiteral("Clea&r"),
                     QStringLiteral("--"), QStringLiteral("&Locate \"main.c\", line 4")}
             + toggles},
        {"main log, on empty space", true, false,
         QStringList{QStringLiteral("Copy &All"), QStringLiteral("Clea&r")} + toggles},
        {"other log", false, true,
         {QStringLiteral("&Copy Line"), QStringLiteral("Copy &All"), QStringLiteral("Clea&r"), QStringLiteral("--"),
          QStringLiteral("&Locate \"main.c\", line 4")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.setMainBuildLog(c.main);
        log.taskContextMenuRequested(c.onError ? error : nullptr, QPoint(), 0);
        EXPECT_EQ(log.entries, c.expected);
    }
    // The toggles are fetched once and kept.
    EXPECT_EQ(Toggles::fetches, 1);
    // Asking directly uses the kept list as well, so the count of fetches stays at 1.
    EXPECT_EQ(BuildLog::transcriptActions().size(), 3);
    EXPECT_EQ(Toggles::fetches, 1);
}

TEST_F(BuildLogMenuTest, TogglesGoneWithTheShellAreNotOffered)
{
    log.setMainBuildLog(true);
    // Fills the kept list first, so the next step deletes actions that the log class already
    // knows.
    ASSERT_EQ(BuildLog::transcriptActions().size(), 3);
    Toggles::owner.reset();
    EXPECT_TRUE(BuildLog::transcriptActions().isEmpty());
    log.taskContextMenuRequested(nullptr, QPoint(), 0);
    // The separator in front of the toggles has to go with them, or the menu would end in an empty
    // section.
    EXPECT_EQ(log.entries, (QStringList{QStringLiteral("Copy &All"), QStringLiteral("Clea&r")}));
}

TEST_F(BuildLogMenuTest, RunningOutOfErrorsHidesTheEditorTipInTheMainLogOnly)
{
    struct Case {
        const char *name;
        bool main;
        // The count after both steps below: one hide for running out forwards and one for going
        // back in an empty log. Half of it is due after the first step.
        int hides;
    } cases[] = {
        {"main build log", true, 2},
        {"find results", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tipHides = 0;
        log.setMainBuildLog(c.main);
        // Drops the current result left by the case before, so both walks start from the
        // beginning.
        log.locate(-1);
        // Runs one step more than there are results: with 3 results, three steps visit them and
        // the fourth runs out.
        for (int i = 0; i <= log.results().size(); ++i)
            log.locateNext();   // the last one finds nothing
        EXPECT_EQ(tipHides, c.hides / 2);
        MenuLog empty;
        empty.setMainBuildLog(c.main);
        empty.locatePrevious(); // nothing to go back to
        EXPECT_EQ(tipHides, c.hides);
    }
}

TEST_F(BuildLogMenuTest, DragCarriesTheSelectedDiagnostic)
{
    auto *view = qobject_cast<BuildLogListView *>(log.listView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("build-log-list-view"));
    struct Case {
        const char *name;
        BuildLogItem *row;
        bool drags;
    } cases[] = {
        {"diagnostic", error, true},
        {"group row", group, false},
        {"plain message", plain, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The drag is built from the selection, so the row has to be selected first.
        view->setSelected(c.row, true);
        // The caller owns the returned object; a null one means that the row has nothing to drag.
        std::unique_ptr<BookmarkDragObject> drag(view->dragObject());
        ASSERT_EQ(drag != nullptr, c.drags);
        if (!drag)
            continue;
        const Bookmark &carried = drag->bookmark();
        EXPECT_EQ(carried.path(), error->bookmark().path());
        EXPECT_EQ(carried.line(), 4);
        EXPECT_TRUE(drag->hasFormat(QString::fromLatin1(BookmarkDragObject::mimeType())));
        // The dragged bytes must equal the serialised bookmark of the row itself, so a drop target
        // gets the same place as the log holds.
        EXPECT_EQ(drag->encodedData(BookmarkDragObject::mimeType()), serialisedBookmark(error->bookmark()));
    }
    view->clearSelection();
    // With nothing selected there is no drag either, even though the log still has diagnostics.
    EXPECT_EQ(view->dragObject(), nullptr);
}

} // namespace
