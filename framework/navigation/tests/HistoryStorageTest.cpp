// History lists through the user's settings file: written, read back in a later run, expired,
// and damaged stored texts and files.
#include "navigation/HistoryManager.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/UserDirectories.h"
#include "testsupport/QStringPrinter.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kFiles = QStringLiteral("Environment/File History");

// Line and column are -1 unless a test sets them, and no visit date is set.
Bookmark place(const QString &path, const QString &name = QString(), int line = -1)
{
    return Bookmark(path, line, -1, name, 0);
}

// The stored text of records written by hand, for the loading rules.
QString storedText(qint32 version, const QList<Bookmark> &entries)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the byte layout of strings and dates the same whichever Qt runs
    // the test.
    stream.setVersion(QDataStream::Qt_4_8);
    // The version comes first and the records follow directly, with no count of them; a reader has
    // to go on until the data ends.
    stream << version;
    for (const Bookmark &entry : entries)
        HistoryManager::writeBookmark(stream, entry);
    return QString::fromLatin1(bytes.toBase64());
}

// Reduces a list to its paths in order, so one comparison checks both content and sequence.
QStringList paths(const QList<Bookmark> &entries)
{
    QStringList result;
    for (const Bookmark &entry : entries)
        result.append(entry.path());
    return result;
}

} // namespace

// Each run is one start of the IDE: a settings registry over the same user folder.
class HistoryStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Must come before startRun, so that the settings registry works in the temporary folder
        // and not in the user's own.
        setRootUserDirectory(folder.path());
        startRun();
    }
    void TearDown() override
    {
        // Closes the run while the temporary folder is still the user directory. Nothing is saved,
        // so a test that wants its lists kept has to call endRun(true) or restart itself.
        endRun(false);
        setRootUserDirectory(QString());
    }

    void startRun()
    {
        // The registry must be installed and initialised before the named list is built, because
        // the list takes its entries from a setting. The tests never call load themselves, so
        // building the list has to bring the entries back.
        settings = std::make_unique<EnvironmentSettings>(false);
        EnvironmentSettings::setInstance(settings.get());
        settings->initialise();
        files = std::make_unique<HistoryManager>(kFiles, HistoryManager::ByPath);
    }
    // The orderly end writes the lists and then the settings file.
    void endRun(bool save)
    {
        if (save) {
            // The lists go into their settings first; saving the file before that would write the
            // old setting values.
            HistoryManager::saveAll();
            ASSERT_TRUE(settings->saveSettings());
        }
        // The list goes before the registry that holds its setting, and the global pointer is
        // cleared before the registry is destroyed, so it never points to a dead object.
        files.reset();
        EnvironmentSettings::setInstance(nullptr);
        settings.reset();
    }
    void restart()
    {
        endRun(true);
        startRun();
    }
    QString settingsFile() const
    {
        // Searches all subfolders, so the tests do not depend on where below the user directory
        // the file lies. The result is empty when none was written.
        QDirIterator walk(folder.path(), {QStringLiteral("settings.xml")}, QDir::Files, QDirIterator::Subdirectories);
        return walk.hasNext() ? walk.next() : QString();
    }

    // Declared first and so destroyed last: the folder outlasts the list and the registry that use
    // it.
    QTemporaryDir folder;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<HistoryManager> files;
};

TEST_F(HistoryStorageTest, ListComesBackInTheNextRunWithItsFields)
{
    Bookmark main = place(QStringLiteral("/src/main.c"), QStringLiteral("main.c"), 12);
    main.setColumn(5);
    files->add(main);
    Bookmark board = place(QStringLiteral("/src/board file.h"), QStringLiteral("board"), 3);
    board.setCategory(QStringLiteral("Headers"));
    board.setPinned(true);
    board.setKind(7);
    files->add(board);
    files->add(place(QStringLiteral("/src/main.c"), QString(), 40));
    restart();
    ASSERT_FALSE(settingsFile().isEmpty());
    ASSERT_EQ(files->entries().size(), 2);
    const Bookmark &first = files->entries().at(0);
    EXPECT_EQ(first.path(), QStringLiteral("/src/main.c"));
    EXPECT_EQ(first.displayName(), QStringLiteral("main.c"));
    EXPECT_EQ(first.line(), 40);
    EXPECT_EQ(first.column(), -1);
    EXPECT_EQ(first.hitCount(), 2);
    // The test sets no visit date, so a valid one must come from add and survive storage.
    EXPECT_TRUE(first.lastVisited().isValid());
    // No category is stored as the reader's default.
    EXPECT_EQ(first.category(), QStringLiteral("Uncategorized"));
    // The header was added after main.c but comes second, because the later visit moved main.c to
    // the front.
    const Bookmark &second = files->entries().at(1);
    EXPECT_EQ(second.path(), QStringLiteral("/src/board file.h"));
    EXPECT_EQ(second.category(), QStringLiteral("Headers"));
    EXPECT_TRUE(second.isPinned());
    EXPECT_EQ(second.kind(), 7);
    EXPECT_EQ(second.line(), 3);
}

TEST_F(HistoryStorageTest, ListIsWrittenOnlyBySaveAll)
{
    files->add(place(QStringLiteral("/src/main.c")));
    // The settings file is written, but the list was not copied into its setting beforehand, so
    // the entry is lost with the run.
    ASSERT_TRUE(settings->saveSettings());
    endRun(false);
    startRun();
    EXPECT_TRUE(files->isEmpty());
}

TEST_F(HistoryStorageTest, UnnamedListIsNotStored)
{
    HistoryManager waypoints(QString(), HistoryManager::ByPathAndTitle);
    waypoints.add(place(QStringLiteral("/src/main.c")));
    HistoryManager::saveAll();
    // saveAll must pass over the unnamed list and not define a setting with an empty name.
    EXPECT_EQ(settings->definedSetting(QString()), nullptr);
    // A second unnamed list starts empty, so the two share no entries.
    HistoryManager later(QString(), HistoryManager::ByPathAndTitle);
    EXPECT_TRUE(later.isEmpty());
}

TEST_F(HistoryStorageTest, DamagedSettingsFileStartsWithAnEmptyList)
{
    files->add(place(QStringLiteral("/src/main.c")));
    // A proper save comes first, so there is a real file to damage.
    endRun(true);
    const QString file = settingsFile();
    ASSERT_FALSE(file.isEmpty());
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The elements are never closed, so this is not well-formed XML.
    damaged.write("<settings><garbage");
    damaged.close();
    startRun();
    EXPECT_TRUE(files->isEmpty());
    // The next orderly end writes a good list again.
    files->add(place(QStringLiteral("/src/led.c")));
    // A save after the damaged start must work as usual; only the entry added since then comes
    // back.
    restart();
    EXPECT_EQ(paths(files->entries()), QStringList{QStringLiteral("/src/led.c")});
}

TEST(HistoryLoadingTest, OldVisitsAndOldNewsExpire)
{
    // A fixed time makes the ages exact, so the border of 60 days can be tested to the day.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    // An age of 60 days is kept and 61 is dropped, so the limit itself still counts as fresh. A
    // publishing date follows the same limit, an entry with neither date does not expire, and
    // being pinned does not save an old one.
    struct Case {
        const char *path;
        int visitedDaysAgo; // -1: no visit
        int publishedDaysAgo;
        bool kept;
    } cases[] = {
        {"/visited-60", 60, -1, true},
        {"/visited-61", 61, -1, false},
        {"/never-visited", -1, -1, true},
        {"/published-90", -1, 90, false},
        {"/published-10", -1, 10, true},
        {"/pinned-but-old", 61, -1, false},
    };
    QList<Bookmark> entries;
    QStringList expected;
    for (const Case &c : cases) {
        Bookmark entry = place(QString::fromLatin1(c.path));
        // For -1 the date stays unset, which differs from a visit 0 days ago.
        if (c.visitedDaysAgo >= 0)
            entry.setLastVisited(now.addDays(-c.visitedDaysAgo));
        if (c.publishedDaysAgo >= 0)
            entry.setPublished(now.addDays(-c.publishedDaysAgo));
        entry.setPinned(QByteArray(c.path).contains("pinned"));
        entries.append(entry);
        if (c.kept)
            expected.append(entry.path());
    }
    const QString text = storedText(HistoryManager::formatVersion, entries);
    EXPECT_EQ(paths(HistoryManager::decodeEntries(text, HistoryManager::ByPath, now)), expected);
}

TEST(HistoryLoadingTest, DuplicatesFollowTheListsMode)
{
    const QString text = storedText(HistoryManager::formatVersion,
                                    {place(QStringLiteral("/a.c"), QStringLiteral("one")),
                                     place(QStringLiteral("/a.c"), QStringLiteral("two")),
                                     place(QStringLiteral("/a.c"), QStringLiteral("one"))});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<Bookmark> byPath = HistoryManager::decodeEntries(text, HistoryManager::ByPath, now);
    // The three records share one path, so one is left. Its title "one" shows that the second
    // record did not replace the first.
    ASSERT_EQ(byPath.size(), 1);
    EXPECT_EQ(byPath.first().displayName(), QStringLiteral("one"));
    // Here the title counts as well: "one" and "two" stay, and the third record repeats the first.
    EXPECT_EQ(HistoryManager::decodeEntries(text, HistoryManager::ByPathAndTitle, now).size(), 2);
    // A mode that is neither of the two enumerators gives no entries.
    EXPECT_TRUE(HistoryManager::decodeEntries(text, 5, now).isEmpty());
}

TEST(HistoryLoadingTest, DamagedOrForeignTextsLoadNothing)
{
    // The counterpart to the damaged texts: it must load, or the empty results below would prove
    // nothing.
    const QString good = storedText(HistoryManager::formatVersion, {place(QStringLiteral("/a.c"))});
    // The version 9 text is well formed apart from its number, so the version alone must turn it
    // away. The bytes 0000000a are the accepted version 10 with no record after it.
    struct Case {
        const char *name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"seven characters", QStringLiteral("AAAAAAA")},
        {"not base64", QStringLiteral("!!!!????")},
        {"version 9", storedText(9, {place(QStringLiteral("/a.c"))})},
        {"version alone", QString::fromLatin1(QByteArray::fromHex("0000000a").toBase64())},
        {"plain path", QStringLiteral("/src/main.c;")},
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(HistoryManager::decodeEntries(c.text, HistoryManager::ByPath, now).isEmpty());
    }
    EXPECT_EQ(HistoryManager::decodeEntries(good, HistoryManager::ByPath, now).size(), 1);
}

TEST(HistoryLoadingTest, RecordsCutShortOrWithHugeCountsEndTheList)
{
    // Decoded back to raw bytes, so that a cut can fall at any byte inside a record and each
    // shortened block is still valid base64.
    QByteArray bytes = QByteArray::fromBase64(
        storedText(HistoryManager::formatVersion, {place(QStringLiteral("/a.c")), place(QStringLiteral("/b.c"))})
            .toLatin1());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Every cut of the block reads without a hang or a crash; the first record survives cuts
    // after its end.
    for (qsizetype cut = 4; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        const QList<Bookmark> read = HistoryManager::decodeEntries(
            QString::fromLatin1(bytes.left(cut).toBase64()), HistoryManager::ByPath, now);
        // Only the upper bound is fixed: a cut block must never give more than the two records
        // written.
        EXPECT_LE(read.size(), 2);
    }
    // A string length far beyond the block.
    QByteArray huge = QByteArray::fromHex("0000000a") + QByteArray::fromHex("7ffffff0") + QByteArray(16, 'x');
    EXPECT_LE(HistoryManager::decodeEntries(QString::fromLatin1(huge.toBase64()), HistoryManager::ByPath, now).size(), 1);
}

TEST(HistoryLoadingTest, StoredAddressesBecomePaths)
{
    // Local addresses lose their file scheme and the part after "#", and %20 becomes a space. A
    // web address has its %20 decoded too but keeps its scheme and the part after "#".
    const struct {
        const char *stored;
        const char *path;
    } cases[] = {
        {"/src/main.c", "/src/main.c"},
        {"file:/doc/index.html#intro", "/doc/index.html"},
        {"/doc/page%20one.html", "/doc/page one.html"},
        {"https://example.org/a%20b#top", "https://example.org/a b#top"},
    };
    QList<Bookmark> entries;
    for (const auto &c : cases)
        entries.append(place(QString::fromLatin1(c.stored), QString::fromLatin1(c.stored)));
    const QList<Bookmark> read = HistoryManager::decodeEntries(
        storedText(HistoryManager::formatVersion, entries), HistoryManager::ByPathAndTitle, QDateTime::currentDateTimeUtc());
    // Stops here on a wrong count, since the loop below pairs entries and cases by index.
    ASSERT_EQ(read.size(), int(std::size(cases)));
    for (int i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(read.at(i).path(), QString::fromLatin1(cases[i].path));
    }
}

TEST(HistoryManagerTest, VisitsRefreshOnePlaceAndStopWhileNotRecording)
{
    HistoryManager files;
    files.add(place(QStringLiteral("/a.c"), QStringLiteral("a"), 1));
    files.add(place(QStringLiteral("/b.c")));
    files.add(place(QStringLiteral("/a.c"), QString(), 9));
    ASSERT_EQ(paths(files.entries()), (QStringList{QStringLiteral("/a.c"), QStringLiteral("/b.c")}));
    EXPECT_EQ(files.entries().first().hitCount(), 2);
    EXPECT_EQ(files.entries().first().line(), 9);
    EXPECT_EQ(files.entries().first().displayName(), QStringLiteral("a"));
    files.setRecording(false);
    // Ignored while recording is off, so the size stays at 2.
    files.add(place(QStringLiteral("/c.c")));
    EXPECT_EQ(files.entries().size(), 2);
    // Removal works even while recording is off. The second call finds no entry of that path and
    // returns false.
    EXPECT_TRUE(files.removePath(QStringLiteral("/b.c")));
    EXPECT_FALSE(files.removePath(QStringLiteral("/b.c")));
}
