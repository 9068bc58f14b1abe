/*
 * Tests how a debug target runs the scripts set in its properties, uploads memory sections and
 * answers the numbered methods that scripts call on it. Each test that needs a target fills a
 * RecordingHelpers with properties and canned results, builds a TestTarget on it, acts, and then
 * compares what was recorded: log lines, script texts, progress and raw memory accesses. Script
 * method tests go through target.call with a method number and a vector that carries the arguments
 * in and the answer out in its first value. Because the expected logs are compared whole, the
 * order and wording of messages are part of what is fixed here.
 */
#include "TargetTestSupport.h"

#include "base/HException.h"
#include "debug/LoadFileSections.h"
#include "debug/TargetInterfacePropertyValue.h"
#include "debug/TargetScriptPrototype.h"
#include "debug/TargetScriptValue.h"
#include "properties/PropertyValueList.h"
#include "testsupport/TemporaryFolderTest.h"

#include <QDateTime>
#include <QFile>

#include <functional>

namespace {

using Lines = std::vector<std::string>;
using Value = TargetScriptValue;

class TargetScriptsTest : public TemporaryFolderTest
{
protected:
    // Uses the same file name on each call, so a second call replaces the text under an unchanged
    // path. That lets a test vary the content and the modification time independently.
    QString writeScriptFile(const QByteArray &text, const QDateTime &time)
    {
        const QString path = at(QStringLiteral("target.js"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // The time is set on a second opening, after the first close has flushed the text; a later
        // flush of buffered data could move the time forward again. setFileTime needs an open
        // file, and ReadWrite, unlike WriteOnly, doesn't truncate what was just written.
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
        file.close();
        return path;
    }
};

// Script numbers are doubles, which hold each 32-bit unsigned value exactly, so addresses and
// values such as 4294967295 pass through without rounding.
Value number(double v)
{
    return Value::fromNumber(v);
}

Value text(const char *t)
{
    return Value::fromString(QLatin1String(t));
}

Value array(std::vector<double> elements)
{
    return Value::fromArray(std::move(elements));
}

} // namespace

TEST_F(TargetScriptsTest, RunOperationsRunTheirPropertyAfterTheScriptFile)
{
    // One operation with the property it must read and the two texts it must produce: group is the
    // title logged when the group opens, kind is the label in the "Executing ... script" line and
    // at the front of the script handed to the helpers.
    struct Case
    {
        const char *name;
        const char *property;
        std::function<bool(TestTarget &)> run;
        const char *group;
        const char *kind;
    };
    // Both reset rows read the same property and have the same kind; the bool given to
    // runResetScript changes just the group title.
    const Case cases[] = {
        {"reset for download", "target_reset_script", [](TestTarget &t) { return t.runResetScript(true); },
         "Preparing target for download", "Reset"},
        {"reset for the application", "target_reset_script", [](TestTarget &t) { return t.runResetScript(false); },
         "Preparing target for user application", "Reset"},
        {"attach", "target_attach_script", [](TestTarget &t) { return t.attach(); }, "Executing attach script",
         "Attach"},
        {"run", "target_go_script", [](TestTarget &t) { return t.runRunScript(); }, "Executing run script", "Run"},
        {"stop", "target_stop_script", [](TestTarget &t) { return t.runStopScript(); }, "Executing stop script",
         "Stop"},
        {"connect", "target_connect_script", [](TestTarget &t) { return t.runConnectScript(); },
         "Executing connect script", "Connect"},
        {"disconnect", "target_disconnect_script", [](TestTarget &t) { return t.runDisconnectScript(); },
         "Executing disconnect script", "Disconnect"},
        {"debug begin", "target_debug_begin_script",
         [](TestTarget &t) {
             // The result of debugBegin isn't checked, so the row answers true itself and relies
             // on the log and script comparisons below.
             t.debugBegin();
             return true;
         },
         "Executing debug begin script", "Debug Begin"},
        {"debug end", "target_debug_end_script", [](TestTarget &t) { return t.debugEnd(); },
         "Executing debug end script", "Debug End"},
        {"debug interface reset", "target_debug_interface_reset_script",
         [](TestTarget &t) { return t.runDebugInterfaceResetScript(); }, "Executing debug interface reset script",
         "Debug Interface Reset"},
    };
    const QString path = writeScriptFile("function f() {}", QDateTime::currentDateTime().addSecs(-100));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Helpers and target are new for each row, which is why each expected log starts with the
        // loading line: no file text is carried over from the row before.
        RecordingHelpers helpers;
        helpers.scriptFile = path;
        helpers.properties[QLatin1String(c.property)] = QStringLiteral("f()");
        TestTarget target(&helpers);
        EXPECT_TRUE(c.run(target));
        // The file is loaded before the group opens, and the group closes with an empty message,
        // hence "end " with its trailing space.
        EXPECT_EQ(helpers.log, (Lines{"out Loading target script file target.js", std::string("group ") + c.group,
                                      std::string("out Executing ") + c.kind + " script f()", "end "}));
        // The script text is the file's content, a line feed, then the property's value, so the
        // call f() comes after the function it uses has been defined.
        EXPECT_EQ(helpers.scripts,
                  (Lines{std::string(c.kind) + " [" + path.toStdString() + "] function f() {}\nf()"}));
    }
}

TEST_F(TargetScriptsTest, EmptyScriptsRunNothingAndFailuresAnswerFalse)
{
    RecordingHelpers helpers;
    helpers.scriptFile = writeScriptFile("x", QDateTime::currentDateTime());
    TestTarget target(&helpers);
    // A script file is set but the attach property isn't. That counts as success, and the empty
    // log shows that the file isn't even loaded when there is nothing to run after it.
    EXPECT_TRUE(target.runAttachScript());
    EXPECT_TRUE(helpers.log.empty());
    EXPECT_FALSE(target.hasDebugInterfaceResetScript());
    helpers.properties[QStringLiteral("target_debug_interface_reset_script")] = QStringLiteral("r()");
    EXPECT_TRUE(target.hasDebugInterfaceResetScript());
    // Makes the helpers report a failed script run; attach must pass that on as its own result.
    helpers.scriptResult = false;
    helpers.properties[QStringLiteral("target_attach_script")] = QStringLiteral("a()");
    EXPECT_FALSE(target.attach());
}

TEST_F(TargetScriptsTest, TheScriptFileIsReadAgainOnlyWhenItChanges)
{
    RecordingHelpers helpers;
    const QDateTime first = QDateTime::currentDateTime().addSecs(-100);
    const QString path = writeScriptFile("one", first);
    // Here the file is named through a property instead of helpers.scriptFile, so this route to
    // the path is covered as well.
    helpers.properties[QStringLiteral("target_script_file")] = path;
    helpers.properties[QStringLiteral("target_stop_script")] = QStringLiteral("s()");
    TestTarget target(&helpers);
    target.runStopScript();
    // New text under the old modification time. The second run must still use "one", which shows
    // that the time, not the content, decides whether the file is read again.
    writeScriptFile("two", first);
    target.runStopScript();
    // Ten seconds later than the cached time, so the third run has to pick up "three". A step this
    // large also survives file systems that store times coarsely.
    writeScriptFile("three", first.addSecs(10));
    target.runStopScript();
    ASSERT_EQ(helpers.scripts.size(), 3u);
    // The pattern starts at the bracket that closes the path and runs to the property's call, so
    // it matches just when the whole file text is "one".
    EXPECT_NE(helpers.scripts[0].find("] one\ns()"), std::string::npos);
    EXPECT_NE(helpers.scripts[1].find("] one\ns()"), std::string::npos) << "same time: the cached text";
    EXPECT_NE(helpers.scripts[2].find("] three\ns()"), std::string::npos);
}

TEST_F(TargetScriptsTest, AMissingScriptFileFailsBeforeAnyGroupOpens)
{
    RecordingHelpers helpers;
    helpers.scriptFile = at(QStringLiteral("missing.js"));
    helpers.properties[QStringLiteral("target_reset_script")] = QStringLiteral("r()");
    TestTarget target(&helpers);
    try {
        target.runResetScript(true);
        FAIL() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(e.message, ("Cannot open " + helpers.scriptFile).toStdString());
    }
    // The loading line is logged before the open is tried, and no group line follows. Opening the
    // group first would leave it without its end when the exception passes through.
    EXPECT_EQ(helpers.log, (Lines{"out Loading target script file missing.js"}));
}

TEST_F(TargetScriptsTest, ExtrasScriptListsEntriesAndRunsOne)
{
    RecordingHelpers helpers;
    helpers.properties[QStringLiteral("target_extras_script")] = QStringLiteral("extras()");
    // A flat list of alternating names and scripts: "Erase" goes with erase(), "Reset" with
    // reset(). The fifth entry has a name but no script, to cover a list of odd length.
    helpers.listResult = {QStringLiteral("Erase"), QStringLiteral("erase()"), QStringLiteral("Reset"),
                          QStringLiteral("reset()"), QStringLiteral("Dangling")};
    TestTarget target(&helpers);
    EXPECT_TRUE(target.runExtrasScript().isEmpty()) << "disconnected";
    target.connected = true;
    EXPECT_EQ(target.runExtrasScript(),
              (QStringList{QStringLiteral("Erase"), QStringLiteral("Reset"), QStringLiteral("Dangling")}));
    // Listing needs a connection, but running an entry from the list already fetched doesn't, as
    // the disconnected run of "Reset" below shows.
    target.connected = false;
    helpers.scripts.clear();
    helpers.log.clear();
    target.runExtraScript(QStringLiteral("Reset"));
    target.runExtraScript(QStringLiteral("Dangling"));
    target.runExtraScript(QStringLiteral("Nothing"));
    // One script for three requests: the name without a script and the unknown name are skipped
    // without a log line. The brackets are empty because no script file is set, yet the line feed
    // before the call stays.
    EXPECT_EQ(helpers.scripts, (Lines{"Extra+(Reset) [] \nreset()"}));
    EXPECT_EQ(helpers.log, (Lines{"group Executing target extra Reset", "out Executing Extra+(Reset) script reset()",
                                  "end "}));
}

TEST_F(TargetScriptsTest, UploadReadsTheSectionsBackInBlocks)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    // The 2500 bytes must be read as 1024 + 1024 + 452, which gives the lengths 400, 400 and 1c4
    // in hex and the running progress totals 1024, 2048 and 2500.
    target.memory.readLimit = 1024;
    target.memory.logRaw = true;
    target.memory.put(0x20000000, pattern(2500));
    // The file's bytes are built with a different argument than the memory's, so the later
    // comparison can tell data read from the target from data copied out of the file. The empty
    // section causes no read, but it is still logged and kept in the result.
    MemoryLoadFile file({{".text", 0x20000000, pattern(2500, 9), 0}, {".empty", 0x30000000, {}, 0}});
    LoadFileSections result;
    target.upload(&file, QStringLiteral("/x/app.elf"), result);
    EXPECT_EQ(target.memory.calls,
              (Lines{"read 20000000+400", "read 20000400+400", "read 20000800+1c4"}));
    EXPECT_EQ(helpers.progress, (Lines{"0/2500 Uploading", "1024", "2048", "2500"}));
    EXPECT_EQ(helpers.log, (Lines{"group Uploading app.elf from Test Target",
                                  "out uploading section .text: size 0x9c4, addr 0x20000000",
                                  "out uploading section .empty: size 0x0, addr 0x30000000", "log Upload complete",
                                  "end Upload successful"}));
    ASSERT_EQ(result.count(), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(result.at(0)->data(false), result.at(0)->data(false) + 2500), pattern(2500));
    EXPECT_EQ(result.at(1)->size(), 0u);

    // The address lies in the second block, 0x20000400 to 0x200007ff, so the upload fails after
    // one block has been read. The group must still be closed, with the failure text, and the
    // result must stay empty rather than hold a partial section.
    target.memory.faults = {0x20000500};
    LoadFileSections failed;
    EXPECT_THROW(target.upload(&file, QStringLiteral("app.elf"), failed), HException);
    EXPECT_EQ(helpers.log.back(), "end Upload failed");
    EXPECT_EQ(failed.count(), 0);

    // With the file not marked, upload returns before it opens a group, so not a single line is
    // logged.
    file.setMarkedForDownload(false);
    helpers.log.clear();
    target.upload(&file, QStringLiteral("app.elf"), failed);
    EXPECT_TRUE(helpers.log.empty());
}

TEST(TargetScriptMethodsTest, MethodsAreDeclaredInTableOrderWithTheirNumbers)
{
    // Collects the declarations in the order in which createPrototype makes them, so that a
    // position can be compared with the number declared there.
    class Prototype : public TargetScriptPrototype
    {
    public:
        std::vector<TargetScriptMethod> methods;
        void defineMethod(const TargetScriptMethod &method) override { methods.push_back(method); }
    } prototype;
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    target.createPrototype(prototype);
    ASSERT_EQ(prototype.methods.size(), 34u);
    // Position and number are separate: stop stands before go but has 14 against 13, and positions
    // 10 and 11 have 22 and 21. The number is what call takes, so reordering the table must not
    // renumber its entries.
    EXPECT_EQ(prototype.methods[2].name, QStringLiteral("stop"));
    EXPECT_EQ(prototype.methods[2].number, 14);
    EXPECT_EQ(prototype.methods[3].name, QStringLiteral("go"));
    EXPECT_EQ(prototype.methods[3].number, 13);
    EXPECT_EQ(prototype.methods[10].name, QStringLiteral("peekUint32"));
    EXPECT_EQ(prototype.methods[10].number, 22);
    EXPECT_EQ(prototype.methods[11].number, 21);
    EXPECT_EQ(prototype.methods[13].name, QStringLiteral("pokeBytes"));
    EXPECT_EQ(prototype.methods[13].argumentCount, 3);
    EXPECT_EQ(prototype.methods[29].name, QStringLiteral("setTargetProperty"));
    EXPECT_EQ(prototype.methods[29].argumentCount, 2);
    EXPECT_EQ(prototype.methods[0].qualifiedName, QStringLiteral("TargetInterface.prototype.reset"));
    EXPECT_TRUE(prototype.methods[0].help.endsWith(QStringLiteral("lets the target run. ")));
    for (std::size_t i = 0; i < prototype.methods.size(); ++i)
        EXPECT_TRUE(prototype.methods[i].help.startsWith(QStringLiteral("<b>TargetInterface.") +
                                                         prototype.methods[i].name + QLatin1Char('(')));
}

TEST_F(TargetScriptsTest, MethodsActOnTheTargetAndAnswerInTheFirstValue)
{
    // A method call by number. setUp and check may be null; result is the text form of the first
    // value after the call, which is how numbers, arrays and undefined are compared alike.
    struct Case
    {
        const char *name;
        int method;
        std::vector<Value> arguments;
        std::function<void(TestTarget &, RecordingHelpers &)> setUp;
        const char *result;
        std::function<void(TestTarget &, RecordingHelpers &)> check;
    };
    const auto bytesAt = [](std::uint32_t a, std::vector<std::uint8_t> b) {
        return [a, b](TestTarget &t, RecordingHelpers &) { t.memory.put(a, b); };
    };
    // Multi-byte values are little-endian: 0x34, 0x12 reads as 0x1234 = 4660, and 1, 2, 3, 4 as
    // 0x04030201 = 67305985. Some methods leave their first argument as the answer, such as
    // pokeByte with 256 for address 0x100, while others answer undefined. The find methods answer
    // an offset from the start address, or the count when nothing matches: looking for 9 in 7, 1,
    // 7 gives 3.
    const Case cases[] = {
        {"isStopped", 12, {}, nullptr, "true", nullptr},
        {"go", 13, {}, nullptr, "undefined", [](TestTarget &t, RecordingHelpers &) { EXPECT_EQ(t.events.back(), "go"); }},
        {"reset lets the target run", 11, {}, nullptr, "undefined",
         [](TestTarget &t, RecordingHelpers &) { EXPECT_EQ(t.events.back(), "reset"); }},
        {"peekByte", 15, {number(0x100)}, bytesAt(0x100, {0xAB}), "171", nullptr},
        {"pokeByte keeps the low 8 bits and yields its first argument", 16, {number(0x100), number(0x1FF)}, nullptr,
         "256", [](TestTarget &t, RecordingHelpers &) { EXPECT_EQ(t.memory.get(0x100, 1)[0], 0xFF); }},
        {"peekUint16", 19, {number(0x10)}, bytesAt(0x10, {0x34, 0x12}), "4660", nullptr},
        {"pokeUint16 keeps the low 16 bits", 20, {number(0x10), number(0x12345)}, nullptr, "undefined",
         [](TestTarget &t, RecordingHelpers &) {
             // 0x12345 is cut to 0x2345 and stored as 0x45, 0x23. The third byte was never written
             // and reads as 0xFF, which shows that the write stopped after two bytes.
             EXPECT_EQ(t.memory.get(0x10, 3), (std::vector<std::uint8_t>{0x45, 0x23, 0xFF}));
         }},
        {"peekUint32 is unsigned", 22, {number(0x20)}, bytesAt(0x20, {0, 0, 0, 0x80}), "2147483648", nullptr},
        {"pokeUint32", 21, {number(0x20), number(4294967295.0)}, nullptr, "undefined",
         [](TestTarget &t, RecordingHelpers &) { EXPECT_EQ(t.memory.readUint32(0x20), 0xFFFFFFFFu); }},
        {"peekWord is the word size", 17, {number(0x30)}, bytesAt(0x30, {1, 2, 3, 4}), "67305985", nullptr},
        {"peekBytes", 23, {number(0x40), number(3)}, bytesAt(0x40, {1, 2, 3}), "1,2,3", nullptr},
        {"peekBytes of nothing", 23, {number(0x40), number(0)}, nullptr, "", nullptr},
        {"pokeBytes of nothing writes nothing", 24, {number(0x40), array({})}, nullptr, "undefined",
         [](TestTarget &t, RecordingHelpers &) { EXPECT_TRUE(t.memory.bytes.empty()); }},
        {"peekMultUint16", 25, {number(0x50), number(2)}, bytesAt(0x50, {1, 0, 2, 0}), "1,2", nullptr},
        {"pokeMultUint32", 28, {number(0x60), array({1, 65536})}, nullptr, "undefined",
         [](TestTarget &t, RecordingHelpers &) { EXPECT_EQ(t.memory.readUint32(0x64), 65536u); }},
        {"eraseBytes is one erase in its hooks", 29, {number(0x1000), number(0x3000)}, nullptr, "undefined",
         [](TestTarget &t, RecordingHelpers &) {
             // The whole range goes out as a single erase of 0x3000 bytes at 0x1000, between one
             // beginErase and one endErase.
             EXPECT_EQ(t.memory.calls, (Lines{"beginErase", "erase 1000+3000", "endErase"}));
         }},
        {"message", 31, {text("a\nb")}, nullptr, "a\nb",
         [](TestTarget &, RecordingHelpers &h) { EXPECT_EQ(h.log, (Lines{"out a\nb"})); }},
        {"setDeviceTypeProperty", 35, {text("board")}, nullptr, "board",
         [](TestTarget &t, RecordingHelpers &) { EXPECT_EQ(t.deviceTypeValue()->value(), QStringLiteral("board")); }},
        {"getProjectProperty of an unknown name", 36, {text("nothing")}, nullptr, "undefined", nullptr},
        {"getProjectProperty", 36, {text("known")},
         [](TestTarget &, RecordingHelpers &h) { h.properties[QStringLiteral("known")] = QStringLiteral("v"); }, "v",
         nullptr},
        {"getTargetProperty of an unknown name", 39, {text("nothing")}, nullptr, "undefined", nullptr},
        {"crc32 is CRC-32/BZIP2", 41, {number(0x70), number(9)},
         [](TestTarget &t, RecordingHelpers &) {
             // The array also holds the terminating zero; ending at digits + 9 keeps it out. The
             // expected 4236843288 is 0xFC891918, the usual check value of this CRC for these nine
             // digits.
             const char digits[] = "123456789";
             t.memory.put(0x70, std::vector<std::uint8_t>(digits, digits + 9));
         },
         "4236843288", nullptr},
        {"findByte first", 43, {number(0x80), number(3), number(7)}, bytesAt(0x80, {7, 1, 7}), "0", nullptr},
        {"findByte none", 43, {number(0x80), number(3), number(9)}, bytesAt(0x80, {7, 1, 7}), "3", nullptr},
        {"findByte of nothing", 43, {number(0x80), number(0), number(9)}, nullptr, "0", nullptr},
        {"findNotByte", 44, {number(0x80), number(3), number(7)}, bytesAt(0x80, {7, 1, 7}), "1", nullptr},
        {"findNotByte all equal", 44, {number(0x80), number(2), number(7)}, bytesAt(0x80, {7, 7}), "2", nullptr},
        {"a number out of range does nothing", 45, {number(5)}, nullptr, "5", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHelpers helpers;
        TestTarget target(&helpers);
        // A std::function made from nullptr is empty and would throw if called, so both hooks are
        // tested first.
        if (c.setUp)
            c.setUp(target, helpers);
        // call changes the vector in place, and the table is const, so it works on a copy.
        std::vector<Value> values = c.arguments;
        target.call(c.method, values);
        // isStopped and go start without arguments, so call itself has to add the value that the
        // next line reads.
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values[0].toString().toStdString(), c.result);
        if (c.check)
            c.check(target, helpers);
    }
}

TEST_F(TargetScriptsTest, MethodErrorsReachTheScript)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    std::vector<Value> values = {text("stop here")};
    try {
        // Method 32 logs its text with the prefix "error: " and then throws it without the prefix.
        target.call(32, values);
        FAIL() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(e.message, "stop here");
    }
    EXPECT_EQ(helpers.log, (Lines{"out error: stop here"}));

    // The second argument of pokeBytes must be an array. A plain number is refused with a
    // TargetScriptError, a different type from the HException of the other cases here.
    values = {number(0), number(5)};
    try {
        target.call(24, values);
        FAIL() << "no exception";
    } catch (const TargetScriptError &e) {
        EXPECT_EQ(e.message, QStringLiteral("array argument expected"));
    }
    // A memory fault at the address must leave both peekByte and pokeByte as an exception, not as
    // a value the script could mistake for data.
    target.memory.faults = {0x10};
    values = {number(0x10)};
    EXPECT_THROW(target.call(15, values), HException);
    values = {number(0x10), number(1)};
    EXPECT_THROW(target.call(16, values), HException);
}

TEST_F(TargetScriptsTest, FileMethodsReadAndWriteHostFiles)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    // With at most 4 bytes per read, saving 10 bytes takes reads of 4, 4 and 2, while the file
    // must still hold them in one unbroken run.
    target.memory.readLimit = 4;
    target.memory.put(0x100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const QString dump = at(QStringLiteral("dump.bin"));
    std::vector<Value> values = {number(0x100), number(10), Value::fromString(dump)};
    target.memory.logRaw = true;
    target.call(37, values);
    EXPECT_EQ(target.memory.calls, (Lines{"read 100+4", "read 104+4", "read 108+2"}));
    // Stops the recording and drops the reads, so that the comparison of writes at the end starts
    // from an empty list.
    target.memory.logRaw = false;
    target.memory.calls.clear();
    QFile file(dump);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a"));
    file.close();

    values = {Value::fromString(dump)};
    target.call(33, values);
    EXPECT_EQ(values[0].toString(), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
    // A file that can't be found answers undefined instead of throwing, so a script can test for
    // it.
    values = {Value::fromString(at(QStringLiteral("missing")))};
    target.call(33, values);
    EXPECT_TRUE(values[0].isUndefined());

    const QString written = at(QStringLiteral("written.bin"));
    // Method 34 takes path and array in either order. 0x143 is cut to its low byte 0x43, the
    // letter C, and the second round must replace the file rather than append, since exactly "ABC"
    // is expected again.
    for (const bool arrayFirst : {false, true}) {
        values = arrayFirst ? std::vector<Value>{array({65, 66, 0x143}), Value::fromString(written)}
                            : std::vector<Value>{Value::fromString(written), array({65, 66, 0x143})};
        target.call(34, values);
        QFile out(written);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), QByteArray("ABC"));
    }

    // Loads the three bytes left by the loop above, so this step depends on it. With at most 2
    // bytes per write they go out as 2 at 0x200 and 1 at 0x202.
    values = {number(0x200), Value::fromString(written)};
    target.memory.writeLimit = 2;
    target.memory.logRaw = true;
    target.call(38, values);
    EXPECT_EQ(target.memory.get(0x200, 3), (std::vector<std::uint8_t>{'A', 'B', 'C'}));
    EXPECT_EQ(target.memory.calls, (Lines{"write 200+2", "write 202+1"}));
}

TEST(TargetScriptValueTest, ConversionsFollowTheScriptRules)
{
    // Conversion to 32 bits wraps modulo 4294967296: -1 becomes 0xFFFFFFFF and 4294967301 becomes
    // 5. NaN and undefined become 0, and a string with the prefix 0x is read as hexadecimal.
    EXPECT_EQ(Value::fromNumber(-1).toUint32(), 0xFFFFFFFFu);
    EXPECT_EQ(Value::fromNumber(4294967296.0 + 5).toUint32(), 5u);
    EXPECT_EQ(Value::fromNumber(std::nan("")).toUint32(), 0u);
    EXPECT_EQ(Value().toUint32(), 0u);
    EXPECT_EQ(Value::fromString(QStringLiteral("0x10")).toUint32(), 16u);
    EXPECT_EQ(Value::fromBool(true).toUint32(), 1u);
    EXPECT_EQ(Value::fromNumber(255).toInt32(), 255);
    EXPECT_EQ(Value::fromNumber(2.5).toString(), QStringLiteral("2.5"));
}
