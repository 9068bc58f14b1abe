/*
 * Checks when opening a file asks the user first: before an existing file is replaced and before a
 * missing folder is created. The fixture installs a prompter that answers from preset flags and
 * logs what it was asked, so the tests can compare the questions as well as the result on disk.
 * Each fixture test starts with its own temporary folder, in which existing.txt holds "old".
 */
#include "base/QCheckedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RecordingPrompter : QTx::QCheckedFile::Prompter
{
    // The preset answers, refusing to replace and agreeing to create, match what happens when no
    // prompter is set.
    bool replaceAnswer = false;
    bool createAnswer = true;
    // Kept in the order of the calls, so a question and the failure report after it can be checked
    // as a sequence.
    QStringList asked;

    bool confirmReplace(const QString &fileName) override
    {
        asked.append("replace " + fileName);
        return replaceAnswer;
    }
    bool confirmCreateDirectory(const QString &folder) override
    {
        asked.append("create " + folder);
        return createAnswer;
    }
    void reportCreateDirectoryFailed(const QString &folder) override { asked.append("failed " + folder); }
};

class CheckedFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QTx::QCheckedFile::setPrompter(&prompter);
        // Closed by its destructor when SetUp returns, which puts "old" on disk before the test
        // body runs.
        QFile existing(dir.filePath("existing.txt"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        ASSERT_EQ(existing.write("old"), 3);
    }
    // The setter is static and holds a pointer to a fixture member, so it is cleared before that
    // member is destroyed.
    void TearDown() override { QTx::QCheckedFile::setPrompter(nullptr); }

    QString at(const QString &name) const { return dir.filePath(name); }

    // Reads through a plain QFile, which asks nothing, and returns a marker on failure so that an
    // unreadable file is not taken for an empty one.
    static QByteArray contents(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
    RecordingPrompter prompter;
};

} // namespace

TEST_F(CheckedFile, ReadingNeverAsks)
{
    QTx::QCheckedFile file(at("existing.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    QTx::QCheckedFile missing(at("missing/x.txt"));
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(CheckedFile, ReplacingAnExistingFileNeedsConsent)
{
    struct Case { const char *name; QIODevice::OpenMode mode; bool answer; bool opened; const char *after; };
    // The accepted write comes last because it truncates the file to nothing, while the declined
    // rows still expect "old".
    const Case cases[] = {
        {"declined write", QIODevice::WriteOnly, false, false, "old"},
        {"declined read-write", QIODevice::ReadWrite, false, false, "old"},
        {"accepted write", QIODevice::WriteOnly, true, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        prompter.replaceAnswer = c.answer;
        {
            // The inner block ends the file's life, and so closes it, before the contents are read
            // back.
            QTx::QCheckedFile file(at("existing.txt"));
            EXPECT_EQ(file.open(c.mode), c.opened);
            EXPECT_EQ(file.isOpen(), c.opened);
        }
        EXPECT_EQ(prompter.asked, QStringList({"replace " + at("existing.txt")}));
        EXPECT_EQ(contents(at("existing.txt")), c.after);
    }
}

TEST_F(CheckedFile, MissingFolderIsCreatedOnConsent)
{
    prompter.createAnswer = false;
    QTx::QCheckedFile declined(at("new/deeper/x.txt"));
    EXPECT_FALSE(declined.open(QIODevice::WriteOnly));
    // Refusal must leave nothing behind, not even the upper of the two missing folders.
    EXPECT_FALSE(QFileInfo::exists(at("new")));
    // Two levels are missing, but there is one question, naming the deepest folder.
    EXPECT_EQ(prompter.asked, QStringList({"create " + at("new/deeper")}));

    prompter.asked.clear();
    prompter.createAnswer = true;
    QTx::QCheckedFile accepted(at("new/deeper/x.txt"));
    ASSERT_TRUE(accepted.open(QIODevice::WriteOnly));
    EXPECT_EQ(accepted.write("data"), 4);
    // Closing flushes the four bytes, which the separate read below would otherwise miss.
    accepted.close();
    EXPECT_EQ(contents(at("new/deeper/x.txt")), "data");
    EXPECT_EQ(prompter.asked, QStringList({"create " + at("new/deeper")}));
}

TEST_F(CheckedFile, FolderThatCannotBeMadeIsReported)
{
    // A regular file stands where a folder is needed, so creation fails even though the prompter
    // agrees; the failure is reported after the question.
    QTx::QCheckedFile file(at("existing.txt/sub/x.txt"));
    EXPECT_FALSE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(prompter.asked,
              QStringList({"create " + at("existing.txt/sub"), "failed " + at("existing.txt/sub")}));
    EXPECT_EQ(contents(at("existing.txt")), "old");
}

TEST_F(CheckedFile, WithoutPrompterTheDefaultButtonsDecide)
{
    // With no prompter, replacing counts as refused and creating a folder as agreed.
    QTx::QCheckedFile::setPrompter(nullptr);
    QTx::QCheckedFile existing(at("existing.txt"));
    EXPECT_FALSE(existing.open(QIODevice::WriteOnly));
    EXPECT_EQ(contents(at("existing.txt")), "old");

    QTx::QCheckedFile fresh(at("made/x.txt"));
    EXPECT_TRUE(fresh.open(QIODevice::WriteOnly));
    EXPECT_TRUE(QFileInfo(at("made")).isDir());
}

TEST(CheckedFileTexts, MessagesAreTheUsersOwn)
{
    EXPECT_EQ(QTx::QCheckedFile::warningTitle(), "Warning");
    EXPECT_EQ(QTx::QCheckedFile::errorTitle(), "Error");
    EXPECT_EQ(QTx::QCheckedFile::replaceQuestion("/a/b.c"),
              "The file '/a/b.c' already exists.\n\nDo you want to replace it?");
    EXPECT_EQ(QTx::QCheckedFile::createDirectoryQuestion("/a"),
              "The directory '/a' does not exist.\n\nDo you want to create it?");
    EXPECT_EQ(QTx::QCheckedFile::createDirectoryFailure("/a"), "Cannot create directory '/a'.");
}
