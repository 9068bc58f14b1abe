/*
 * Checks how progress stages become rows of a build log. Each test puts a progress object on a
 * fresh log and drives it through beginStage, setProgress, message and endStage. The outermost
 * stage makes the card that carries the counts, a stage opened inside it becomes a child row, and
 * messages go under the innermost open stage. Every beginStage needs its endStage before the depth
 * returns to zero.
 */
#include "build/AtriumProjectLoadProgress.h"
#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumListView.h"

#include <gtest/gtest.h>

TEST(AtriumProjectLoadProgressTest, OutermostStageIsATimedCardWithItsUnit)
{
    const struct {
        int kind;
        quint32 unit;
    } cases[] = {
        {0, BuildLogItem::ProgressProjects}, {1, 0}, {2, BuildLogItem::ProgressFiles},
        {3, BuildLogItem::ProgressFolders}, {7, 0},
    };
    for (const auto &c : cases) {
        BuildLog log;
        AtriumProjectLoadProgress progress(&log);
        progress.beginStage(QStringLiteral("Loading solution"), c.kind);
        ASSERT_NE(progress.stageRow(), nullptr);
        // Kinds 0, 2 and 3 add their unit to the fixed bits; kinds 1 and 7 add none.
        EXPECT_EQ(progress.stageRow()->flags(), c.unit | 0x406800u) << c.kind;
        EXPECT_EQ(progress.depth(), 1);
    }
}

TEST(AtriumProjectLoadProgressTest, NestedStagesAndMessagesLandInTheOpenStage)
{
    BuildLog log;
    AtriumProjectLoadProgress progress(&log);
    progress.setProgress(1, 2); // before any stage: nothing to move
    progress.beginStage(QStringLiteral("Loading solution S"), 0);
    BuildLogItem *card = progress.stageRow();
    progress.setProgress(3, 10);
    EXPECT_EQ(card->total(), 10);
    EXPECT_EQ(card->doneCount(), 3);

    progress.beginStage(QStringLiteral("Mapping project A"), 1);
    EXPECT_EQ(progress.depth(), 2);
    EXPECT_EQ(progress.stageRow(), card);
    progress.message(QStringLiteral("first"));
    progress.message(QStringLiteral("second"));
    auto *nested = dynamic_cast<BuildLogItem *>(card->firstChild());
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->message(), QStringLiteral("Mapping project A"));
    EXPECT_EQ(nested->flags(), 0x402800u);
    EXPECT_EQ(nested->childCount(), 2);
    // Counts go to the outermost card even while a nested stage is open.
    progress.setProgress(4, 10);
    EXPECT_EQ(card->doneCount(), 4);
    progress.endStage();
    progress.message(QStringLiteral("third"));
    // The two children are the nested stage and "third", which arrived after that stage closed.
    EXPECT_EQ(card->childCount(), 2);
    progress.endStage();
    EXPECT_EQ(progress.depth(), 0);
    EXPECT_EQ(progress.messages(), (QStringList{"first", "second", "third"}));
    EXPECT_EQ(log.groupItem(), nullptr);
    EXPECT_EQ(log.listView()->firstChild(), card);
}
