/*
 * Checks how load files are chosen, opened, given addresses and put in a list, and how the helper
 * functions read a project's settings. The fixture builds a small project in a temporary folder,
 * the tests write tiny Intel HEX, S-record and binary images there, and a list owner with scripted
 * answers turns them into a LoadFileList. Errors arrive as HException and are compared by their
 * text. What a list collects goes back through releaseLoadFiles, while a file opened singly goes
 * back through the owner's factory. The fixture also swaps global pointers, so setup and teardown
 * must keep their order.
 */
#include "TargetTestSupport.h"

#include "base/HException.h"
#include "debug/LoadFileFactory.h"
#include "debug/LoadFileList.h"
#include "debug/LoadFileSections.h"
#include "debug/ProjectLoadFileList.h"
#include "project/ProjectElement.h"
#include "project/StandardProjectSystem.h"
#include "properties/PropertyClassList.h"
#include "testsupport/ProgramRun.h"
#include "testsupport/TemporaryFolderTest.h"

#include <QFile>
#include <QStandardPaths>

#include <functional>

namespace {

using Lines = std::vector<std::string>;

// Supplies the project side without a real target: file types come from the name's ending alone,
// and no target macros are added. The constructor makes the object the global projectSystem, so
// one instance at a time is expected, and the fixture clears the pointer when it goes.
class LoadTestProjectSystem : public StandardProjectSystem
{
public:
    LoadTestProjectSystem()
        : StandardProjectSystem(QStringLiteral("templates.xml"),
                                {QStringLiteral("bin"), QStringLiteral("ihex"), QStringLiteral("srec")}, QString())
    {
        projectSystem = this;
    }
    QString fileType(ProjectElement *node, const QString &) override
    {
        // Gives "board.js" the type "Target Script" and "board.reset" the type "Reset Script";
        // other names get a null string, meaning no type. The target script lookup in the last
        // test rests on these two type names.
        const QString name = fileNameProperty(node);
        return name.endsWith(QLatin1String(".js")) ? QStringLiteral("Target Script")
               : name.endsWith(QLatin1String(".reset")) ? QStringLiteral("Reset Script")
                                                        : QString();
    }
    void addTargetMacros(const ProjectElement *, const QString &, BuildMacroMap &) override {}
};

// The helper functions' own project bodies, with the pure operations of the test helpers.
class ProjectHelpers : public RecordingHelpers
{
public:
    // The qualified call runs the named class's body directly, whatever RecordingHelpers defines.
    // An unqualified call would come back to this override and recurse without end.
    QString propertyText(const PropertyClass *c, bool expand, const QString &configuration) override
    {
        return ProjectTargetInterfaceHelperFunctions::propertyText(c, expand, configuration);
    }
    QString projectPropertyText(const QString &name, bool expand, const QString &configuration) override
    {
        return ProjectTargetInterfaceHelperFunctions::projectPropertyText(name, expand, configuration);
    }
    QString targetScriptFile() override { return ProjectTargetInterfaceHelperFunctions::targetScriptFile(); }
    // Forwarded so that the classes a TestTarget declares reach the project system, where the last
    // test looks them up.
    void declareProperty(PropertyClass *c) override { ProjectTargetInterfaceHelperFunctions::declareProperty(c); }
    void undeclareProperty(PropertyClass *c) override { ProjectTargetInterfaceHelperFunctions::undeclareProperty(c); }
};

// The owner of a load-file list as the command-line loader is: the plain factory, a load
// address when one is given, and a question that may be answered.
class TestLoadFileList : public ProjectLoadFileList
{
public:
    // Files opened through this owner are handed back to this same factory, so they must be
    // destroyed or released before the owner goes out of scope.
    LoadFileFactory factory;
    // Empty means the question is declined, which makes askLoadAddress return false.
    std::optional<std::uint32_t> answer;
    std::optional<std::uint32_t> commandLineAddress;
    // "Detect" lets each file's name decide its reader; a format name such as "srec" applies to
    // the files whatever their extensions.
    QString type = QStringLiteral("Detect");
    // Lets a test tell an address that was asked for from one that came out of a property.
    int questions = 0;

    bool askLoadAddress(std::uint32_t &address) override
    {
        // Counted before the answer is looked at, so a declined question counts too. The address
        // is left untouched in that case.
        ++questions;
        if (!answer)
            return false;
        address = *answer;
        return true;
    }
    LoadFileFactory *loadFileFactory() override { return &factory; }
    QString loadFileType() override { return type; }
    // Stands for an address given up front: it does not count as a question, and false means that
    // none was given.
    bool loadAddress(std::uint32_t &address) override
    {
        if (!commandLineAddress)
            return false;
        address = *commandLineAddress;
        return true;
    }
};

// Four data bytes at address 0 and an end record, with no start record. The last byte of a record
// makes its sum zero modulo 256: 04+01+02+03+04 is 0x0E, hence F2.
const QByteArray intelHex = ":0400000001020304F2\n:00000001FF\n";
// The data sits at 0x0010, and the type 05 record carries the start address 0x00001234, so the
// first address and the entry point differ and cannot be mistaken for each other.
const QByteArray intelHexWithStart = ":0400100001020304E2\n:0400000500001234B1\n:00000001FF\n";
// Four bytes at 0x2000 and the start address 0x2000.
const QByteArray sRecord = "S1072000AABBCCDDCA\nS9032000DC\n";

// Gives each test a solution "Demo" in the temporary folder holding one project "app", under a
// PropertyClassList of its own. The solution file's path lies directly in the root, where the test
// files are written as well.
class ProjectLoadFileListTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        previousList = PropertyClassList::global();
        // Swapped before the project system is built and put back after it is destroyed, so this
        // list is the global one for the system's whole life.
        PropertyClassList::setGlobal(&classList);
        system = std::make_unique<LoadTestProjectSystem>();
        auto solution = std::make_unique<ProjectElement>(QStringLiteral("solution"));
        solution->setName(QStringLiteral("Demo"));
        solution->setFilePath(Path(root + QStringLiteral("/Demo.qoProject")));
        // Taken before the move below, which leaves the unique_ptr empty; the plain pointer is
        // still needed to attach the project.
        ProjectElement *top = solution.get();
        system->setSolution(std::move(solution));
        project = new ProjectElement(QStringLiteral("project"));
        project->setName(QStringLiteral("app"));
        system->appendChild(top, project);
        top->projects().insert(QStringLiteral("app"), project);
    }
    void TearDown() override
    {
        // Destroyed while projectSystem and the global list are still the ones it worked with.
        // Restoring the list first would let the system's destructor run against a different one.
        system.reset();
        projectSystem = nullptr;
        PropertyClassList::setGlobal(previousList);
    }

    // Returns the full path. The QFile closes as the function returns, so the bytes are written
    // out before the caller opens the file by that path. EXPECT is used because ASSERT needs a
    // function returning void.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(at(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return at(name);
    }
    void set(const char *name, const QString &value)
    {
        // Values go into "Common" while the tests mostly read with "Debug", so a value that is
        // found there has come through the common configuration.
        system->setPropertyByName(project, QLatin1String(name), QStringLiteral("Common"), value);
    }

    PropertyClassList classList;
    PropertyClassList *previousList = nullptr;
    std::unique_ptr<LoadTestProjectSystem> system;
    ProjectElement *project = nullptr;
    const QString configuration = QStringLiteral("Debug");
};

// Turns an expected exception into its text so that it can be compared in one line. An empty
// result means that no HException was thrown; exceptions of other types pass through and fail the
// test.
std::string failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const HException &e) {
        return e.message;
    }
    return "";
}

} // namespace

TEST_F(ProjectLoadFileListTest, OpeningFailsWithTheFileName)
{
    TestLoadFileList owner;
    const QString hex = write(QStringLiteral("app.hex"), intelHex);
    EXPECT_EQ(failureOf([&] { owner.openLoadFile(QString(), QStringLiteral("ihex")); }), "No executable to load");
    EXPECT_EQ(failureOf([&] { owner.openLoadFile(at(QStringLiteral("gone.hex")), QStringLiteral("ihex")); }),
              "gone.hex does not exist.");
    // An empty type and a type no reader has give the same message, which names the file without
    // its folder.
    EXPECT_EQ(failureOf([&] { owner.openLoadFile(hex, QString()); }), "Cannot load unknown load file type app.hex");
    EXPECT_EQ(failureOf([&] { owner.openLoadFile(hex, QStringLiteral("nope")); }),
              "Cannot load unknown load file type app.hex");
    LoadFileInterface *file = owner.openLoadFile(hex, QStringLiteral("ihex"));
    ASSERT_NE(file, nullptr);
    // A file opened singly is in no list, so the test hands it back itself.
    owner.factory.destroy(file);
}

// Runs a table of file lists through collectLoadFiles, with and without a load address. It fixes
// the readers chosen by extension, the entry point each file ends up with, and what stays in the
// list when a later file fails.
TEST_F(ProjectLoadFileListTest, CollectedFilesGetTheirReadersAddressesAndEntryPoints)
{
    const QString hex = write(QStringLiteral("boot.hex"), intelHex);
    const QString started = write(QStringLiteral("started.hex"), intelHexWithStart);
    const QString srec = write(QStringLiteral("app.srec"), sRecord);
    const QString bin = write(QStringLiteral("image.bin"), QByteArray("\x11\x22\x33", 3));
    const QString unknown = write(QStringLiteral("notes.xyz"), "x");
    struct Case
    {
        const char *name;
        QStringList files;
        std::optional<std::uint32_t> address;
        // An empty text means that the call must succeed.
        const char *failure;
        // The number of files in the list afterwards, also after a failure. With {hex, unknown}
        // the hex file is already in when notes.xyz is refused, so the count is 1.
        int collected;
        // This and the entry point describe the first file collected and are not checked when
        // nothing was.
        std::uint32_t firstAddress;
        std::uint32_t entry;
    };
    // A raw binary has no addresses of its own. In first place it takes the given 0x8000 and entry
    // point 0; after another file it is refused even though an address was given, and the hex file
    // before it stays in the list.
    const Case cases[] = {
        {"each file by its own name", {srec, hex}, std::nullopt, "", 2, 0x2000, 0x2000},
        {"a hex file without a start record gets entry point 0", {hex}, std::nullopt, "", 1, 0, 0},
        {"a start record is kept", {started}, std::nullopt, "", 1, 0x10, 0x1234},
        {"a binary image first with an address", {bin, hex}, 0x8000u, "", 2, 0x8000, 0},
        {"a binary image after another file", {hex, bin}, 0x8000u,
         "only one load file without address information can be specified", 1, 0, 0},
        {"a binary image without an address", {bin}, std::nullopt, "no load address specified (-loadaddress option)",
         0, 0, 0},
        {"an unknown extension", {hex, unknown}, std::nullopt, "Cannot determine type of file \"notes.xyz\"", 1, 0,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestLoadFileList owner;
        owner.commandLineAddress = c.address;
        LoadFileList list;
        EXPECT_EQ(failureOf([&] { owner.collectLoadFiles(c.files, list); }), c.failure);
        // Must stop the test on a mismatch, because the first entry is read next.
        ASSERT_EQ(list.count(), c.collected);
        if (c.collected > 0) {
            LoadFileInterface *first = list.at(0).file;
            EXPECT_EQ(first->sections().firstAddress(), c.firstAddress);
            // True also for boot.hex, which has no start record: collecting sets entry point 0, so
            // later steps need not deal with a missing one.
            EXPECT_TRUE(first->hasEntryPoint());
            EXPECT_EQ(first->entryPoint(), c.entry);
            EXPECT_TRUE(list.at(0).owned);
        }
        // Needed after the failing cases too, since files collected before the failure are still
        // in the list.
        owner.releaseLoadFiles(list);
    }
}

TEST_F(ProjectLoadFileListTest, ATypeGivenByNameIsUsedForEveryFile)
{
    // The content is S-record but the extension says Intel HEX, so reading the address 0x2000
    // shows that the given type won over the name.
    const QString srecNamedHex = write(QStringLiteral("odd.hex"), sRecord);
    TestLoadFileList owner;
    owner.type = QStringLiteral("srec");
    LoadFileList list;
    owner.collectLoadFiles({srecNamedHex}, list);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0).file->sections().firstAddress(), 0x2000u);
    owner.releaseLoadFiles(list);
    owner.type = QStringLiteral("nothing");
    // A type name without a reader is reported here with a different message from the one
    // openLoadFile gives.
    EXPECT_EQ(failureOf([&] { owner.collectLoadFiles({srecNamedHex}, list); }), "Cannot load file \"odd.hex\"");
}

// Follows prepareDebugLoad from project properties to a filled list and a start location, then
// varies the two start properties.
TEST_F(ProjectLoadFileListTest, TheExecutableAndAdditionalFilesComeFromTheProject)
{
    // The properties for the additional files hold bare names, which must resolve to the project's
    // folder for these files to be found.
    write(QStringLiteral("extra.bin"), QByteArray("\xAA\xBB", 2));
    write(QStringLiteral("more.srec"), sRecord);
    const QString main = write(QStringLiteral("app.hex"), intelHexWithStart);
    set("external_build_file_name", main);
    set("debug_additional_load_file", QStringLiteral("extra.bin"));
    set("debug_additional_load_file_address", QStringLiteral("0x2000"));
    set("debug_additional_load_file2", QStringLiteral("more.srec"));
    TestLoadFileList owner;
    LoadFileList list;
    QString start;
    std::vector<std::string> loaded;
    // The callback receives a file's name and offset when it has debug information. It records the
    // calls so that the test can show there were none.
    LoadFileInterface *file = owner.prepareDebugLoad(
        [&](const QString &name, std::uint32_t offset) { loaded.push_back(name.toStdString() + "@" + std::to_string(offset)); },
        project, configuration, list, start);
    ASSERT_EQ(list.count(), 3);
    // The executable comes last, after the additional files: extra.bin is at 0, more.srec at 1 and
    // app.hex at 2. The returned pointer is that same last entry, so it must not be released
    // separately.
    EXPECT_EQ(list.at(2).file, file);
    EXPECT_EQ(list.at(0).file->sections().firstAddress(), 0x2000u) << "address from the property";
    // With neither start property set, the start comes from the start record in app.hex.
    EXPECT_EQ(start, QStringLiteral("0x1234"));
    EXPECT_TRUE(loaded.empty()) << "no image format is debuggable";
    owner.releaseLoadFiles(list);

    struct Case
    {
        const char *fromEntry;
        const char *symbol;
        const char *start;
    };
    // "No" gives 0xffffffff even though a symbol is set. "Yes" passes the symbol's name on as
    // text, and with an empty symbol falls back to the executable's entry point, 0x1234.
    const Case starts[] = {{"No", "main", "0xffffffff"}, {"Yes", "main", "main"}, {"Yes", "", "0x1234"}};
    for (const Case &c : starts) {
        set("debug_start_from_entry_point_symbol", QLatin1String(c.fromEntry));
        set("debug_entry_point_symbol", QLatin1String(c.symbol));
        // A fresh list for each round, because prepareDebugLoad fills the one it is given.
        LoadFileList again;
        owner.prepareDebugLoad(nullptr, project, configuration, again, start);
        EXPECT_EQ(start, QLatin1String(c.start));
        owner.releaseLoadFiles(again);
    }
}

TEST_F(ProjectLoadFileListTest, AMissingAdditionalFileIsNamedWithItsFullPath)
{
    set("external_build_file_name", write(QStringLiteral("app.hex"), intelHex));
    set("debug_additional_load_file", QStringLiteral("missing.bin"));
    TestLoadFileList owner;
    LoadFileList list;
    // The index in the message counts from 0, and the bare name in the property is reported as a
    // full path.
    EXPECT_EQ(failureOf([&] { owner.openExecutable(project, configuration, list); }),
              "Additional Load File[0] \"" + at(QStringLiteral("missing.bin")).toStdString() + "\" does not exist.");
    // app.hex exists, yet it is not in the list: the failure comes before the executable is added.
    EXPECT_EQ(list.count(), 0);
}

// Follows a binary image through the sources of its load address: without a project the user is
// asked, and with the property set the question is skipped.
TEST_F(ProjectLoadFileListTest, ImagesWithoutAddressesTakeThePropertyOrTheAnswer)
{
    const QString bin = write(QStringLiteral("image.bin"), QByteArray("\x01\x02", 2));
    TestLoadFileList owner;
    // No project means no property to consult, and the empty answer declines the question, so
    // opening fails after asking once.
    EXPECT_EQ(failureOf([&] { owner.openWithAddresses(bin, QStringLiteral("bin"), nullptr, configuration); }),
              "No load address specified");
    EXPECT_EQ(owner.questions, 1);
    owner.answer = 0x4000;
    LoadFileInterface *asked = owner.openWithAddresses(bin, QStringLiteral("bin"), nullptr, configuration);
    EXPECT_EQ(asked->sections().firstAddress(), 0x4000u);
    owner.factory.destroy(asked);
    set("external_load_address", QStringLiteral("0x1000"));
    set("external_start_address", QStringLiteral("0x1004"));
    LoadFileInterface *file = owner.openWithAddresses(bin, QStringLiteral("bin"), project, configuration);
    EXPECT_EQ(file->sections().firstAddress(), 0x1000u);
    EXPECT_EQ(file->entryPoint(), 0x1004u);
    // Still 2, one declined and one answered: the properties supplied 0x1000 and 0x1004 without a
    // third question.
    EXPECT_EQ(owner.questions, 2);
    owner.factory.destroy(file);

    // Only the name matters here, as no x.hex is written. The extension gives "ihex" until the
    // property below overrides it.
    EXPECT_EQ(owner.loadFileFormat(QStringLiteral("x.hex"), project, configuration), QStringLiteral("ihex"));
    set("external_load_file_type", QStringLiteral("srec"));
    EXPECT_EQ(owner.loadFileFormat(QStringLiteral("x.hex"), project, configuration), QStringLiteral("srec"));
}

// A program built by the packaged toolchain, as Intel HEX, downloaded to a sparse target.
TEST_F(ProjectLoadFileListTest, ToolchainHexFileDownloadsItsSections)
{
    // Both tools are looked up before anything is built, so a machine without them skips the test
    // instead of failing it.
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc"));
    const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-objcopy"));
    if (gcc.isEmpty() || objcopy.isEmpty())
        GTEST_SKIP() << "RISC-V toolchain not installed";
    write(QStringLiteral("prog.c"), "unsigned int data[64] = {1, 2, 3};\n"
                                    "int main(void) { return (int)data[2]; }\n"
                                    "void _start(void) { main(); for (;;) { } }\n");
    // Linking the text at 0x20000000 fixes the base that the comparison below subtracts. The data
    // array has non-zero initial values, so all 64 elements are part of the load image.
    ASSERT_EQ(runProgram(gcc,
                         {QStringLiteral("-march=rv32imac"), QStringLiteral("-mabi=ilp32"), QStringLiteral("-nostdlib"),
                          QStringLiteral("-O1"), QStringLiteral("-Wl,-Ttext=0x20000000"), QStringLiteral("-o"),
                          QStringLiteral("prog.elf"), QStringLiteral("prog.c")},
                         root)
                  .exitCode,
              0);
    ASSERT_EQ(runProgram(objcopy, {QStringLiteral("-O"), QStringLiteral("ihex"), QStringLiteral("prog.elf"),
                                   QStringLiteral("prog.hex")},
                         root)
                  .exitCode,
              0);
    // The flat image comes from the same ELF file as the hex file and serves as the reference: its
    // byte i belongs at 0x20000000 + i.
    ASSERT_EQ(runProgram(objcopy, {QStringLiteral("-O"), QStringLiteral("binary"), QStringLiteral("prog.elf"),
                                   QStringLiteral("prog.bin")},
                         root)
                  .exitCode,
              0);
    QFile image(at(QStringLiteral("prog.bin")));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray bytes = image.readAll();

    TestLoadFileList owner;
    LoadFileList list;
    owner.collectLoadFiles({at(QStringLiteral("prog.hex"))}, list);
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    target.downloadLoadFiles(list, false);
    // Every byte written is the image's byte there; gaps between sections stay unwritten.
    ASSERT_GE(target.memory.bytes.size(), 64u * 4);
    for (const auto &[address, byte] : target.memory.bytes) {
        // The unsigned subtraction checks both ends at once: 0x1FFFFFFF would wrap to 0xFFFFFFFF
        // and fail as well. It must come before the byte is used as an index.
        ASSERT_LT(address - 0x20000000u, std::uint32_t(bytes.size()));
        EXPECT_EQ(byte, std::uint8_t(bytes[qsizetype(address - 0x20000000u)])) << std::hex << address;
    }
    EXPECT_TRUE(target.verify(list.at(0).file, QStringLiteral("prog.hex"), false, false));
    // The last log entry shows that verification also reported its success through the helpers.
    EXPECT_EQ(helpers.log.back(), "end Verify successful");
    owner.releaseLoadFiles(list);
}

// Goes through the helper functions on one project: property text and macros, the target script,
// memory segments, and finally the property classes that targets declare.
TEST_F(ProjectLoadFileListTest, HelperFunctionsReadTheProjectAndKeepDeclarationsSound)
{
    ProjectHelpers helpers;
    EXPECT_TRUE(helpers.projectPropertyText(QStringLiteral("external_load_address"), false, QString()).isEmpty())
        << "without a project";
    helpers.setProject(project);
    helpers.setConfiguration(configuration);
    set("external_load_address", QStringLiteral("0x$(Offset)"));
    set("macros", QStringLiteral("Offset=40"));
    // Without expansion the stored text comes back as it is; with it, Offset=40 from the project's
    // macros turns 0x$(Offset) into 0x40.
    EXPECT_EQ(helpers.projectPropertyText(QStringLiteral("external_load_address"), false, QString()),
              QStringLiteral("0x$(Offset)"));
    EXPECT_EQ(helpers.projectPropertyText(QStringLiteral("external_load_address"), true, QString()),
              QStringLiteral("0x40"));
    // An unknown property gives a null string, not just an empty one.
    EXPECT_TRUE(helpers.projectPropertyText(QStringLiteral("no_such_property"), false, QString()).isNull());
    // A and B come from the given definitions. C is not defined, so the text after its colon is
    // used.
    EXPECT_EQ(helpers.expandMacrosWith(QStringLiteral("A=1;B=two"), QStringLiteral("$(A)-$(B)-$(C:none)")),
              QStringLiteral("1-two-none"));
    EXPECT_EQ(helpers.formatNumber(255), QStringLiteral("000000ff"));

    // The project's target script: the first "Target Script" file, before any "Reset Script".
    auto *reset = new ProjectElement(QStringLiteral("file"));
    reset->setFileName(QStringLiteral("board.reset"));
    system->appendChild(project, reset);
    // With no "Target Script" in the project, the "Reset Script" file is used instead.
    EXPECT_TRUE(helpers.targetScriptFile().endsWith(QStringLiteral("/board.reset")));
    auto *script = new ProjectElement(QStringLiteral("file"));
    script->setFileName(QStringLiteral("board.js"));
    system->appendChild(project, script);
    // board.js was appended after board.reset and still wins, so the type decides before the order
    // does.
    EXPECT_TRUE(helpers.targetScriptFile().endsWith(QStringLiteral("/board.js")));

    // Memory segments from the project's segment list.
    set("linker_section_placements_segments", QStringLiteral("FLASH RX 0x08000000 0x00010000;;RAM RWX 0x20000000 0x1000"));
    MemoryRangeList segments;
    helpers.memorySegments(segments);
    // The empty entry between the two semicolons is skipped.
    ASSERT_EQ(segments.count(), 2);
    EXPECT_STREQ(segments.at(0)->name(), "FLASH");
    // The upper end is inclusive: 0x08000000 + 0x10000 - 1 = 0x0800FFFF.
    EXPECT_EQ(segments.at(0)->high(), 0x0800FFFFu);
    EXPECT_EQ(segments.at(0)->access(), MemoryRange::ReadOnly);
    EXPECT_EQ(segments.at(1)->access(), MemoryRange::ReadWrite);

    // Two interfaces declare classes of one name: the first stands; withdrawing the second
    // leaves it, withdrawing the first takes it away, and no pointer is left behind.
    auto first = std::make_unique<TestTarget>(&helpers, QStringLiteral("one"));
    // Kept to compare identity: two classes share the name, so only the pointer tells whose
    // declaration is found. It is not used as an expected value once the first target is gone.
    const PropertyClass *firstReset = first->targetProperty(TargetInterface::ResetScript);
    auto second = std::make_unique<TestTarget>(&helpers, QStringLiteral("two"));
    EXPECT_EQ(system->findPropertyClass(QStringLiteral("target_reset_script")), firstReset);
    second.reset();
    EXPECT_EQ(system->findPropertyClass(QStringLiteral("target_reset_script")), firstReset);
    EXPECT_EQ(standardProjectSystem->findDeclaredProperty(QStringLiteral("target_reset_script")), firstReset);
    first.reset();
    EXPECT_EQ(system->findPropertyClass(QStringLiteral("target_reset_script")), nullptr);
    EXPECT_EQ(standardProjectSystem->findDeclaredProperty(QStringLiteral("target_reset_script")), nullptr);
}
