/*
 * Drives the settings store against a real file in a temporary folder and compares the bytes on
 * disk with what the store reports. Tests usually write raw bytes or start from no file, open a
 * store, change it, save or sync, then read the file back without the store. A helper program
 * plays the second user of the file: it holds the lock, changes values, or rewrites the file until
 * it is killed. The lock tests depend on order, since the helper must report that it has the lock
 * before the store is tried, and must have exited before the store is expected to succeed.
 */
#include "base/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Gives a test its own temporary folder, so files left by one test, such as backups or locks,
// cannot reach another. The folder and its contents go when the fixture is destroyed.
class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The "v3" folder is not made here. Tests that save without calling put() first therefore
        // also check that the store creates missing parent folders.
        name = dir.filePath("v3/settings.xml");
    }

    // Reads the raw file, or a file beside it when a suffix such as ".bak" is given. A file that
    // cannot be opened gives "<missing>", which keeps it apart from an empty file in a failed
    // comparison.
    QByteArray contents(const QString &suffix = QString()) const
    {
        QFile file(name + suffix);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Replaces the file with exact bytes, bypassing the store and its lock. The bytes are flushed
    // when the local QFile is destroyed, so a store opened after the call sees them complete. A
    // failed ASSERT leaves this helper but does not stop the calling test.
    void put(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Another program changing the file: values, or "-" to remove a name.
    void changeElsewhere(const QStringList &pairs) const
    {
        // Waits for the helper to end, so the change is on disk when this returns. Exit code 0
        // means that the helper's store was clean after its sync; a write that failed shows up
        // here and not later as a puzzling merge result.
        QProcess other;
        other.start(SETTINGS_TEST_HELPER, QStringList{"set", name} + pairs);
        ASSERT_TRUE(other.waitForFinished(10000));
        ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    }

    // Returns once the helper has printed "locked", not merely once it has started; otherwise a
    // test could try the lock before it is taken. The caller owns the process and ends it with
    // release().
    std::unique_ptr<QProcess> holdLockElsewhere() const
    {
        auto holder = std::make_unique<QProcess>();
        holder->start(SETTINGS_TEST_HELPER, {"lock", name + ".lck"});
        EXPECT_TRUE(holder->waitForStarted(5000));
        // Output may arrive in pieces, so this waits until a whole line is there. It gives up when
        // 5 seconds bring no new data or the process ends, and the comparison below then fails.
        while (!holder->canReadLine() && holder->waitForReadyRead(5000)) {
        }
        EXPECT_EQ(holder->readLine(), QByteArray("locked\n"));
        return holder;
    }

    // Closing the helper's standard input is its signal to leave. Waiting for the exit matters:
    // only then is the lock sure to be free for the next step.
    static void release(QProcess &holder)
    {
        holder.closeWriteChannel();
        ASSERT_TRUE(holder.waitForFinished(5000));
    }

    QTemporaryDir dir;
    QString name;
};

const char header[] = "<!DOCTYPE Tessaly_Settings_File>\n<settings>\n";

} // namespace

// Escaping must be undone exactly by unescaping, so the cases are run in both directions. The
// "&lt;" case guards against double decoding: "&amp;lt;" has to give "&lt;" and not go on to "<".
TEST(SettingsText, EscapesAndUnescapesEntities)
{
    static const struct {
        const char *plain;
        const char *escaped;
    } cases[] = {
        {"x<y & z", "x&lt;y &amp; z"},
        {"\"q\" 'a' >", "&quot;q&quot; &apos;a&apos; &gt;"},
        {"a\xc2\xb7" "b", "a&middot;b"},
        {"&lt;", "&amp;lt;"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(escapeHtml(QString::fromUtf8(c.plain)), QString::fromUtf8(c.escaped));
        EXPECT_EQ(unescapeHtml(QString::fromUtf8(c.escaped)), QString::fromUtf8(c.plain));
    }
    // Text that is not a complete known entity passes through: "&unknown;" keeps its name and
    // "&amp" without the semicolon is not decoded.
    EXPECT_EQ(unescapeHtml("a&nbsp;b &unknown; &amp"), QString("a b &unknown; &amp"));
}

// Pins the file format byte for byte, because files already written by users must stay readable.
// The cases are set in one order and expected in another, which shows that the output follows the
// names and not the order of the calls.
TEST_F(SettingsFile, WritesTheFormatByteExactAndReadsItBack)
{
    static const struct {
        const char *name;
        const char *value;
        const char *line;
    } cases[] = {
        {"b", "1", "  <setting name=\"b\">1</setting>\n"},
        {"a", "x<y & z", "  <setting name=\"a\">x&lt;y &amp; z</setting>\n"},
        {"Environment/Dot", "a\xc2\xb7" "b", "  <setting name=\"Environment/Dot\">a&middot;b</setting>\n"},
        {"Environment/Entity", "&lt;", "  <setting name=\"Environment/Entity\">&amp;lt;</setting>\n"},
        {"Environment/Lines", "one\ntwo", "  <setting name=\"Environment/Lines\">one\ntwo</setting>\n"},
        {"Environment/Text", "caf\xc3\xa9 'q'", "  <setting name=\"Environment/Text\">caf\xc3\xa9 &apos;q&apos;</setting>\n"},
    };
    {
        Settings settings;
        // False here means that there was no file to read. The store is usable all the same, and
        // the save below creates the file.
        EXPECT_FALSE(settings.open(Path(name)));
        for (const auto &c : cases)
            settings.setValue(QString::fromUtf8(c.name), QString::fromUtf8(c.value));
        ASSERT_TRUE(settings.save());
        EXPECT_FALSE(settings.isDirty());
    }
    // Map order: names compared as plain text.
    QByteArray expected = header;
    // Indexes into cases in sorted order. Capital letters come before small ones, so the four
    // "Environment/" names (2, 3, 4, 5) precede "a" (1) and "b" (0).
    for (int i : {2, 3, 4, 5, 1, 0})
        expected += cases[i].line;
    expected += "</settings>\n";
    EXPECT_EQ(contents().toStdString(), expected.toStdString());
    // The first save has no earlier version to keep, so there is no backup. The working file and
    // the lock file must be gone as well once the save is done.
    EXPECT_FALSE(QFile::exists(name + ".bak"));
    EXPECT_FALSE(QFile::exists(name + ".new"));
    EXPECT_FALSE(QFile::exists(name + ".lck"));

    Settings back;
    ASSERT_TRUE(back.open(Path(name)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(back.value(QString::fromUtf8(c.name)), QString::fromUtf8(c.value));
    }

    // A store without values still writes a complete file, header and closing tag, when none
    // exists yet.
    Settings empty;
    empty.open(Path(dir.filePath("empty.xml")));
    ASSERT_TRUE(empty.save());
    QFile file(dir.filePath("empty.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(header) + "</settings>\n");
}

// The reader looks for setting elements and ignores what surrounds them: a foreign doctype and
// root name are accepted, and a setting inside a group counts. Settings with no name or an empty
// one are skipped, and of two with the same name the later wins, so "twice" gives "second".
TEST_F(SettingsFile, ReadsLeniently)
{
    put("<!DOCTYPE Other>\n<other>\n  <setting>no name</setting>\n  <setting name=\"\">empty</setting>\n"
        "  <setting name=\"twice\">first</setting>\n  <group><setting name=\"twice\">second</setting></group>\n"
        "  <setting name=\"html\">a&nbsp;b&middot;c</setting>\n</other>\n");
    Settings settings;
    ASSERT_TRUE(settings.open(Path(name)));
    EXPECT_EQ(settings.entries().keys(), QStringList({"html", "twice"}));
    EXPECT_EQ(settings.value("twice"), QString("second"));
    EXPECT_EQ(settings.value("html"), QString::fromUtf8("a b\xc2\xb7" "c"));
}

TEST_F(SettingsFile, TracksChangesAndRemovals)
{
    put(QByteArray(header) + "  <setting name=\"a\">1</setting>\n  <setting name=\"b\">2</setting>\n</settings>\n");
    Settings settings;
    ASSERT_TRUE(settings.open(Path(name)));
    // Setting the value a name already has is no change. Without this check, programs that store
    // their whole state at exit would rewrite the file for nothing.
    settings.setValue("a", "1");
    EXPECT_FALSE(settings.isDirty());
    settings.remove("absent");
    EXPECT_FALSE(settings.isDirty());
    // Unlike remove() of an absent name, removal by pattern marks the store as changed even when
    // nothing matches.
    settings.removeMatching("nothing*");
    EXPECT_TRUE(settings.isDirty());

    settings.remove("b");
    EXPECT_EQ(settings.value("b", "default"), QString("default"));
    settings.setValue("c/x", "3");
    settings.setValue("c/y/z", "4");
    settings.setValue("d", "5");
    settings.removeMatching("c/*");
    EXPECT_EQ(settings.value("c/y/z", "gone"), QString("gone"));
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(contents(), QByteArray(header) + "  <setting name=\"a\">1</setting>\n  <setting name=\"d\">5</setting>\n</settings>\n");
    // A name removed and saved earlier can be set again; the removal must not keep hiding it.
    settings.setValue("b", "again");
    EXPECT_EQ(settings.value("b"), QString("again"));
}

TEST_F(SettingsFile, KeepsThePreviousVersionAsBackup)
{
    Settings settings;
    settings.open(Path(name));
    settings.setValue("v", "first");
    ASSERT_TRUE(settings.save());
    // Taken before the second save so that the backup can be compared with the exact bytes of the
    // first version.
    const QByteArray first = contents();
    settings.setValue("v", "second");
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(contents(".bak"), first);
    EXPECT_TRUE(contents().contains("second"));
    EXPECT_FALSE(QFile::exists(name + ".new"));

    // Reset removes the file but keeps its last content as the backup, replacing the older "first"
    // version there. The store is then empty and clean, so its destruction has no change to write
    // back.
    settings.reset();
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_TRUE(contents(".bak").contains("second"));
    EXPECT_EQ(settings.value("v", "none"), QString("none"));
    EXPECT_FALSE(settings.isDirty());
}

// A save that cannot get the lock must give up after a limited wait, leave the file alone and keep
// the change pending. The change is then written by a later sync, once the lock is free.
TEST_F(SettingsFile, SaveFailsWhileAnotherProgramHoldsTheLock)
{
    put(QByteArray(header) + "  <setting name=\"a\">1</setting>\n</settings>\n");
    Settings settings;
    ASSERT_TRUE(settings.open(Path(name)));
    settings.setValue("a", "2");
    const QByteArray before = contents();

    auto holder = holdLockElsewhere();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(settings.save());
    // The lower bound shows that the save keeps trying for about a second before it fails, which
    // lets it outlast another program's short write. The upper bound shows that it does not hang.
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_TRUE(settings.isDirty());
    EXPECT_FALSE(settings.sync());
    EXPECT_TRUE(settings.isDirty());
    EXPECT_EQ(contents(), before);
    release(*holder);

    // False does not mean failure here. The result of sync tells whether changes of another
    // program were taken in, and there were none; that the write worked is seen from isDirty and
    // from the file.
    EXPECT_FALSE(settings.sync());
    EXPECT_FALSE(settings.isDirty());
    EXPECT_TRUE(contents().contains(">2<"));
}

// The lock file exists but no process holds a lock on it, as after a crash. Its presence alone
// must not block: a save against a held lock takes at least 900 ms in the test above, so staying
// below that proves there was no waiting.
TEST_F(SettingsFile, LeftoverLockFileDoesNotDelay)
{
    put(QByteArray(header) + "</settings>\n");
    QFile leftover(name + ".lck");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    QElapsedTimer timer;
    timer.start();
    Settings settings;
    ASSERT_TRUE(settings.open(Path(name)));
    settings.setValue("x", "y");
    ASSERT_TRUE(settings.save());
    EXPECT_LT(timer.elapsed(), 900);
}

TEST_F(SettingsFile, SyncMergesAnotherProgramsChanges)
{
    put(QByteArray(header) + "  <setting name=\"a\">1</setting>\n  <setting name=\"b\">2</setting>\n"
        "  <setting name=\"c\">3</setting>\n  <setting name=\"m\">4</setting>\n</settings>\n");
    Settings settings;
    ASSERT_TRUE(settings.open(Path(name)));
    // Nothing changed on either side, so there is nothing to take in.
    EXPECT_FALSE(settings.sync());

    settings.setValue("a", "10");
    settings.remove("c");
    settings.setValue("d", "own");
    // Changes made while the store has unsaved ones of its own. The merge goes name by name and
    // the store's own changes win: "a" stays 10 and "c" stays removed although the other program
    // set it to 33, while "b" and "e" come from the file.
    changeElsewhere({"b", "20", "e", "theirs", "c", "33"});
    EXPECT_TRUE(settings.sync());
    EXPECT_FALSE(settings.isDirty());
    const QByteArray merged = QByteArray(header) + "  <setting name=\"a\">10</setting>\n  <setting name=\"b\">20</setting>\n"
        "  <setting name=\"d\">own</setting>\n  <setting name=\"e\">theirs</setting>\n  <setting name=\"m\">4</setting>\n</settings>\n";
    EXPECT_EQ(contents().toStdString(), merged.toStdString());
    EXPECT_EQ(settings.value("b"), QString("20"));

    // A change already saved does not come back over a newer one of another program, and a
    // name dropped by pattern comes back from the other program's file.
    changeElsewhere({"a", "11"});
    // Contrast with remove("c") above, which held against the other program's value. Here "m" is
    // still in that program's file and returns with its value 4.
    settings.removeMatching("m");
    settings.setValue("q", "1");
    EXPECT_TRUE(settings.sync());
    EXPECT_EQ(settings.value("a"), QString("11"));
    EXPECT_EQ(settings.value("m"), QString("4"));
    EXPECT_EQ(settings.value("q"), QString("1"));

    // Clean: the other program's file is simply read.
    changeElsewhere({"e", "-"});
    EXPECT_TRUE(settings.sync());
    EXPECT_EQ(settings.value("e", "removed"), QString("removed"));
}

// Covers what the destructor does with the file: a clean store must not write, and a changed one
// must merge with what is on disk and not overwrite it with its own older view.
TEST_F(SettingsFile, DestructionMergesAndSkipsWhenClean)
{
    put(QByteArray(header) + "  <setting name=\"a\">1</setting>\n</settings>\n");
    Settings::Stamp written;
    {
        Settings clean;
        ASSERT_TRUE(clean.open(Path(name)));
        changeElsewhere({"b", "2"});
        // Taken after the other program's write but before the clean store is destroyed. An equal
        // stamp after the block proves that the destructor left the file alone, which a check of
        // the contents alone would not show.
        written = Settings::stampOf(Path(name));
    }
    EXPECT_TRUE(contents().contains("name=\"b\""));
    EXPECT_TRUE(Settings::stampOf(Path(name)) == written) << "a clean store wrote at destruction";
    {
        Settings changed;
        ASSERT_TRUE(changed.open(Path(name)));
        changed.setValue("c", "3");
        // The open store has not seen "d". Its destructor has to read the file again before
        // writing "c", or "d" would be lost.
        changeElsewhere({"d", "4"});
    }
    const QByteArray after = contents();
    for (const char *kept : {"name=\"a\"", "name=\"b\"", "name=\"c\"", "name=\"d\""})
        EXPECT_TRUE(after.contains(kept)) << kept;
}

// A store that could not read its file looks empty, and writing it out as it is would wipe the
// user's settings. The blocks try this with a locked file, without and with a new value, and then
// with a damaged file.
TEST_F(SettingsFile, UnreadFileIsNeverReplacedByAnEmptyStore)
{
    const QByteArray original = QByteArray(header) + "  <setting name=\"keep\">me</setting>\n</settings>\n";
    put(original);
    {
        auto holder = holdLockElsewhere();
        Settings locked;
        // The file exists, but with the lock held elsewhere it is not read. The store has to
        // remember this, since the save below must read the file first.
        EXPECT_FALSE(locked.open(Path(name)));
        release(*holder);
        // Nothing to write: the save only reads what the file holds.
        EXPECT_TRUE(locked.save());
        EXPECT_EQ(locked.value("keep"), QString("me"));
    }
    EXPECT_EQ(contents(), original);
    {
        auto holder = holdLockElsewhere();
        Settings locked;
        EXPECT_FALSE(locked.open(Path(name)));
        release(*holder);
        // With a value of its own, the store must merge on saving: "keep" comes from the late read
        // and "new" from here.
        locked.setValue("new", "value");
        EXPECT_TRUE(locked.save());
        EXPECT_EQ(locked.value("keep"), QString("me"));
    }
    EXPECT_TRUE(contents().contains("name=\"keep\""));
    EXPECT_TRUE(contents().contains("name=\"new\""));

    // The last closing tags are cut off, so this is not well-formed XML.
    const QByteArray damaged = QByteArray(header) + "  <setting name=\"lost\">x</settings\n";
    put(damaged);
    {
        Settings broken;
        EXPECT_FALSE(broken.open(Path(name)));
        EXPECT_FALSE(broken.save());
        broken.setValue("x", "1");
        // Setting and removing the same name leaves the store without values. There is nothing
        // worth writing, so the damaged file must stay as it is, also through the destructor at
        // the end of the block.
        broken.remove("x");
        EXPECT_FALSE(broken.sync());
    }
    EXPECT_EQ(contents(), damaged);
    // The second pass damages the file again while ".damaged" from the first pass is still there,
    // so the copy has to go to ".damaged-1".
    for (const char *aside : {".damaged", ".damaged-1"}) {
        SCOPED_TRACE(aside);
        put(damaged);
        // A store with values of its own writes a new file; the damaged one is kept aside under
        // a name of its own, never over an earlier one, and the program says so.
        testing::internal::CaptureStderr();
        {
            // The store lives in an inner block so that anything its destructor prints is captured
            // too.
            Settings broken;
            EXPECT_FALSE(broken.open(Path(name)));
            broken.setValue("x", "1");
            EXPECT_TRUE(broken.save());
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(contents(aside), damaged);
        EXPECT_NE(said.find((name + aside).toStdString()), std::string::npos) << said;
        EXPECT_TRUE(contents().contains("name=\"x\""));
    }
}

// XML cannot carry every character a string can hold, so these values need more than plain entity
// escaping to survive a save and a load.
TEST_F(SettingsFile, EveryValueReadsBackAsItWas)
{
    static const struct {
        const char *name;
        QString value;
    } cases[] = {
        {"control characters", QString::fromUtf8("a\u0001b\u001bc")},
        {"carriage returns", QStringLiteral("line1\r\nline2\rline3\nend")},
        {"nul", QString(QChar(0)) + QStringLiteral("x")},
        {"every C0 control", [] {
             QString text;
             for (char16_t c = 0; c < 0x20; ++c)
                 text += QChar(c);
             return text;
         }()},
        {"noncharacters", QString(QChar(0xFFFE)) + QChar(0xFFFF)},
        {"the marker itself", QString(QChar(0xFDD0)) + QStringLiteral("@") + QChar(0xFDD0)},
        {"text that looks escaped", QStringLiteral("&#13; &#xFDD0;@ &amp;")},
        {"tab and line feed as they are", QStringLiteral("a\tb\nc")},
    };
    {
        Settings settings;
        settings.open(Path(name));
        for (const auto &c : cases)
            settings.setValue(QString::fromUtf8(c.name), c.value);
        ASSERT_TRUE(settings.save());
    }
    // The CR LF pair becomes a reference followed by a real line feed, and the lone CR becomes a
    // reference alone.
    EXPECT_TRUE(contents().contains("line1&#13;\nline2&#13;line3\nend"));
    EXPECT_TRUE(contents().contains("a\tb\nc"));
    Settings back;
    ASSERT_TRUE(back.open(Path(name)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(back.value(QString::fromUtf8(c.name)), c.value);
    }
}

// The settings path runs through a regular file, so its parent can be neither used nor created as
// a folder. The save has to report failure, keep the change pending and leave that file untouched.
TEST_F(SettingsFile, WriteFailsWhenNoNewFileCanBeMade)
{
    put("not a folder");
    const QString inFile = name + "/settings.xml";
    Settings settings;
    EXPECT_FALSE(settings.open(Path(inFile)));
    settings.setValue("a", "1");
    EXPECT_FALSE(settings.save());
    EXPECT_TRUE(settings.isDirty());
    EXPECT_EQ(contents(), QByteArray("not a folder"));
}

// Kills a writer at random moments and checks that the file under the real name is always one
// complete version. This holds only if new content is put in place as a whole and not written over
// the old.
TEST_F(SettingsFile, InterruptedWritesLoseNothing)
{
    const int count = 2000;
    // The killed writer's rounds are all complete files; a stale ".new" does not hurt.
    for (int attempt = 0; attempt < 8; ++attempt) {
        SCOPED_TRACE(attempt);
        QProcess writer;
        writer.start(SETTINGS_TEST_HELPER, {"rewrite", name, QString::number(count)});
        ASSERT_TRUE(writer.waitForStarted(5000));
        // Wait for two complete rewrites, then kill it somewhere inside a later one.
        Settings::Stamp seen = Settings::stampOf(Path(name));
        for (int changes = 0; changes < 2;) {
            // Without this check the loop would spin forever if the helper ended early, because
            // the stamp would stop changing.
            ASSERT_EQ(writer.state(), QProcess::Running) << writer.readAllStandardError().toStdString();
            const Settings::Stamp now = Settings::stampOf(Path(name));
            // The valid test skips moments without a readable file, such as before the first
            // write, so that they do not count as a rewrite.
            if (now.valid && !(now == seen)) {
                seen = now;
                ++changes;
            }
            std::this_thread::yield();
        }
        // Up to 20 ms of random delay spreads the kills over different stages of a rewrite.
        std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(20000)));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(5000));

        Settings::Map map;
        ASSERT_TRUE(Settings::readFile(Path(name), map));
        ASSERT_EQ(map.size(), count);
        // Takes the second word of a value: "round 7 of a value ..." gives "7". Entries with
        // different round numbers in one file would mean that two versions were mixed.
        const QString round = map.first().value.section(' ', 1, 1);
        for (const Settings::Entry &entry : map)
            ASSERT_EQ(entry.value.section(' ', 1, 1), round);
    }
    // After the last kill an ordinary store must still be able to lock, read and save, whatever
    // the writer left behind. The result holds the 2000 keys plus "after".
    Settings settings;
    ASSERT_TRUE(settings.open(Path(name)));
    settings.setValue("after", "kill");
    ASSERT_TRUE(settings.save());
    EXPECT_FALSE(QFile::exists(name + ".new"));
    Settings::Map map;
    ASSERT_TRUE(Settings::readFile(Path(name), map));
    EXPECT_EQ(map.size(), count + 1);
}
