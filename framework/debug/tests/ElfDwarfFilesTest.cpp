// The shared cache of opened executables and the debugger's list of loaded programs.
#include "DebuggerTestSupport.h"

#include "base/HException.h"
#include "debug/DwarfFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Records the order in which a file's ELF image and DWARF information are destroyed, and
// whether the image was still there when the DWARF information went.
std::vector<std::string> destroyed;

class LoggedElf : public ElfFile
{
public:
    LoggedElf() : ElfFile(true) {}
    // Runs before the ElfFile base destructor, so the entry is written as the image's destruction
    // starts.
    ~LoggedElf() override { destroyed.push_back("elf"); }
};

class LoggedDwarf : public DwarfFile
{
public:
    explicit LoggedDwarf(bool bigEndian) : DwarfFile(bigEndian) {}
    ~LoggedDwarf() override { destroyed.push_back("dwarf"); }
};

// Overrides the two factory methods, so loading this file builds the logging image and debug
// information. The inherited constructors let LoggedFiles make it from a path.
class LoggedFile : public ElfDwarfFile
{
public:
    using ElfDwarfFile::ElfDwarfFile;

protected:
    std::unique_ptr<ElfFile> createElfFile() override { return std::make_unique<LoggedElf>(); }
    std::unique_ptr<DwarfFile> createDwarfFile(bool bigEndian) override { return std::make_unique<LoggedDwarf>(bigEndian); }
};

class LoggedFiles : public ElfDwarfFiles
{
protected:
    // Puts LoggedFile in place of the cache's usual file type. The file is loaded before ownership
    // passes to the caller; if load() throws, the unique_ptr frees the unfinished file as the
    // exception leaves.
    std::unique_ptr<ElfDwarfFile> createFile(const Path &path, bool loadDebug, std::uint32_t offset, bool skipAranges,
                                             bool skipDebugFrame, bool useSectionHeaders) override
    {
        auto file = std::make_unique<LoggedFile>(path);
        file->load(loadDebug, offset, skipAranges, skipDebugFrame, useSectionHeaders);
        return file;
    }
};

class ElfDwarfFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and also keeps the test body from running, so the bodies
        // can rely on both executables.
        if (!riscvprogram::toolchainInstalled())
            GTEST_SKIP() << "the cross toolchain is not installed";
        ASSERT_TRUE(directory.isValid());
        first = build("first", "int first_value = 1; int main(void) { return first_value; }\n");
        second = build("second", "int second_value = 2; int main(void) { return second_value; }\n");
        // The log is global, so entries left by an earlier test in the same process would
        // otherwise be counted here.
        destroyed.clear();
    }

    // Compiles the source to name.elf in the temporary directory and returns its path, even when a
    // step failed. The checks are EXPECT_ because the ASSERT_ macros cannot be used in a function
    // that returns a value.
    QString build(const QString &name, const char *source)
    {
        const QString c = directory.filePath(name + QStringLiteral(".c"));
        const QString elf = directory.filePath(name + QStringLiteral(".elf"));
        QFile file(c);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(source);
        // Closing flushes the source to disk before the compiler reads it.
        file.close();
        EXPECT_TRUE(riscvprogram::build(directory.path(), c, elf, riscvprogram::options(4, 0)));
        return elf;
    }

    QTemporaryDir directory;
    QString first;
    QString second;
};

TEST_F(ElfDwarfFilesTest, OneReadPerFileAndOptionsSharedByCountedUses)
{
    LoggedFiles files;
    ElfDwarfFile *a = files.open(Path(first), true, 0, false, false, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(files.open(Path(first), true, 0, false, false, false), a);
    EXPECT_EQ(files.useCount(a), 2);
    // Other options are another reading of the file.
    ElfDwarfFile *moved = files.open(Path(first), true, 0x1000, false, false, false);
    EXPECT_NE(moved, a);
    EXPECT_EQ(files.count(), 2u);
    // A file opened without its debug information gets it when a later use asks for it.
    ElfDwarfFile *plain = files.open(Path(second), false, 0, false, false, false);
    EXPECT_EQ(plain->dwarfFile()->units().size(), 0u);
    // The same pointer comes back, so loadDebug, unlike the offset, does not make a separate
    // entry.
    EXPECT_EQ(files.open(Path(second), true, 0, false, false, false), plain);
    EXPECT_GT(plain->dwarfFile()->units().size(), 0u);

    files.removeFile(a);
    EXPECT_EQ(files.useCount(a), 1);
    EXPECT_TRUE(destroyed.empty());
    files.removeFile(a);
    // Three entries existed: a, moved and plain. The second removal took a's use count from 1 to
    // 0, which leaves two.
    EXPECT_EQ(files.count(), 2u);
    // The debug information points into the image: it goes first.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"dwarf", "elf"}));
    files.removeFile(a); // unknown now: ignored
    // The object behind a is gone, so the pointer can serve just as a value to compare. Adding a
    // reference to it must not bring an entry back.
    files.addReference(a);
    EXPECT_EQ(files.count(), 2u);
}

TEST_F(ElfDwarfFilesTest, AFileThatCannotBeReadLeavesTheCacheAsItWas)
{
    LoggedFiles files;
    // One good entry with one use gives the failed opens below something they could disturb.
    ElfDwarfFile *a = files.open(Path(first), true, 0, false, false, false);
    const QString missing = directory.filePath(QStringLiteral("missing.elf"));
    try {
        files.open(Path(missing), true, 0, false, false, false);
        ADD_FAILURE() << "no exception";
    } catch (const HException &error) {
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("cannot open "))) << text(error.text());
    }
    // build() left the C source beside the executable, so this file exists and can be opened but
    // is not ELF.
    const QString notElf = directory.filePath(QStringLiteral("first.c"));
    EXPECT_THROW(files.open(Path(notElf), true, 0, false, false, false), HException);
    EXPECT_EQ(files.count(), 1u);
    EXPECT_EQ(files.useCount(a), 1);
}

TEST_F(ElfDwarfFilesTest, TheDebuggerListsTheMostRecentlyLoadedProgramFirst)
{
    ElfDwarfFiles files;
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    {
        // The inner scope destroys the debugger before the cache, so the uses it still holds can
        // be checked after it has gone.
        TestDebugger debugger(&target, &files);
        debugger.loadProgram(Path(first), 0);
        debugger.loadProgram(Path(second), 0);
        ASSERT_EQ(debugger.programs().size(), 2u);
        EXPECT_EQ(debugger.programs().front()->path(), Path(second));
        // Here first comes before second, the reverse of programs(). Load order and alphabetical
        // order agree for these two names.
        EXPECT_EQ(debugger.moduleNames(), (QStringList{first, second}));
        // An empty name selects the front program, the one loaded last.
        EXPECT_EQ(debugger.programFile(QString()), debugger.programs().front());
        EXPECT_EQ(debugger.programFile(first)->path(), Path(first));
        EXPECT_EQ(debugger.programFile(directory.filePath(QStringLiteral("other.elf"))), nullptr);
        ElfDwarfFile *found = nullptr;
        // With an empty module name the search goes past the front program, since first_value is
        // defined in the older one. Naming a module, as below, confines the search to it.
        ASSERT_NE(debugger.findSymbolInPrograms(QString(), QStringLiteral("first_value"), found), nullptr);
        EXPECT_EQ(found->path(), Path(first));
        EXPECT_EQ(debugger.findSymbolInPrograms(second, QStringLiteral("first_value"), found), nullptr);

        // Loading the same file again changes nothing and takes no further use.
        ElfDwarfFile *program = debugger.programFile(first);
        debugger.loadProgram(Path(first), 0);
        EXPECT_EQ(debugger.programs().size(), 2u);
        EXPECT_EQ(files.useCount(program), 1);

        // The symbol browser's object is made once and takes a use of its own.
        ObjectFileInterface *object = debugger.objectFile(first);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(debugger.objectFile(first), object);
        EXPECT_EQ(files.useCount(program), 2);

        debugger.unloadProgram(Path(second));
        EXPECT_EQ(debugger.programs().size(), 1u);
        EXPECT_EQ(files.count(), 1u);
        // An empty path names no program, yet the one still loaded is unloaded and its symbol
        // browser object goes with it.
        debugger.unloadProgram(Path());
        EXPECT_TRUE(debugger.programs().empty());
        EXPECT_TRUE(debugger.objectFiles().empty());
    }
    EXPECT_EQ(files.count(), 0u);
}

} // namespace
