/*
 * Checks the shortcut conflict search against a small map from key sequences to actions, and
 * checks that an insert item returns the title, text and flags it was built with. Each table row
 * offers one key for the chord action and compares both the returned flag and the messages
 * collected.
 */
#include "build/RegexpInsertItem.h"
#include "build/ShortcutConflicts.h"

#include "testsupport/QStringPrinter.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

TEST(ShortcutConflictsTest, ConflictsAreNamedWithBothActionsAndKeys)
{
    QAction save;
    save.setObjectName(QStringLiteral("save"));
    QAction build;
    build.setObjectName(QStringLiteral("build"));
    QAction chord;
    chord.setObjectName(QStringLiteral("chord"));
    const QMap<QKeySequence, QAction *> map{{QKeySequence(Qt::CTRL | Qt::Key_S), &save},
                                            {QKeySequence(Qt::Key_F7), &build}};
    // Key names differ between platforms in native text, so the expected messages are built with
    // the same conversion instead of fixed strings.
    const QString ctrlS = QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText);

    const struct
    {
        const char *name;
        QKeySequence key;
        QStringList expected;
    } cases[] = {
        {"a second stroke after a mapped first one", QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_S), QKeyCombination(Qt::Key_A)),
         {"chord conflicts with save (" + QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_S), QKeyCombination(Qt::Key_A)).toString(QKeySequence::NativeText)
          + " and " + ctrlS + ")"}},
        {"the same key", QKeySequence(Qt::Key_F7),
         {"chord conflicts with build (" + QKeySequence(Qt::Key_F7).toString(QKeySequence::NativeText) + " and "
          + QKeySequence(Qt::Key_F7).toString(QKeySequence::NativeText) + ")"}},
        {"a key of its own", QKeySequence(Qt::Key_F8), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList messages;
        // The result must be true exactly when a message is expected. Ctrl+S followed by A
        // conflicts because its first stroke alone is already mapped to save.
        EXPECT_EQ(findShortcutConflicts(map, c.key, &chord, messages), !c.expected.isEmpty());
        EXPECT_EQ(messages, c.expected);
    }
    // F7 clashed with build above; with an empty map it is free.
    QStringList messages;
    EXPECT_FALSE(findShortcutConflicts({}, QKeySequence(Qt::Key_F7), &chord, messages));
}

TEST(ShortcutConflictsTest, InsertItemsKeepTheirTexts)
{
    const RegexpInsertItem item(QStringLiteral("Digit Character"), QStringLiteral("\\d"), 0);
    EXPECT_EQ(item.title(), QStringLiteral("Digit Character"));
    EXPECT_EQ(item.text(), QStringLiteral("\\d"));
    EXPECT_EQ(item.flags(), 0);
}

} // namespace
