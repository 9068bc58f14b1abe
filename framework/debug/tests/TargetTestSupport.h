#pragma once

#include "base/AtriumCancelException.h"
#include "debug/LoadFileInterface.h"
#include "debug/MemoryRangeList.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "debug/StandardLoadFileSection.h"
#include "debug/TargetInterface.h"
#include "debug/TargetMemoryInterface.h"
#include "properties/PropertyClass.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A memory of sparse bytes (unwritten ones read as 0xFF, like erased flash) that logs every
// call it gets as one line, with block limits, faults and erase reports a test can set.
class SparseMemory : public TargetMemoryInterface
{
public:
    explicit SparseMemory(bool bigEndian = false, int wordSize = 4)
        : TargetMemoryInterface(bigEndian, wordSize, true)
    {
    }

    // An address without an entry counts as erased. Writing 0xFF does create an entry, so two maps
    // can differ although they read the same; compare contents through get when that matters.
    std::map<std::uint32_t, std::uint8_t> bytes;
    // Numbers are in lowercase hexadecimal without a prefix, as address+length: programming 0x20
    // bytes at 0x100 as the last block gives "program 100+20 last".
    std::vector<std::string> calls;
    // Reads and writes that touch these addresses fail.
    std::vector<std::uint32_t> faults;
    // The limits are only reported through the max...Block methods. The overrides here don't
    // enforce them, so a request above a limit is still logged and handed on at its full length,
    // which lets a test see whether the caller split it.
    std::uint32_t writeLimit = noBlockLimit;
    std::uint32_t readLimit = noBlockLimit;
    std::uint32_t fillLimit = noBlockLimit;
    std::uint32_t eraseLimit = noBlockLimit;
    std::uint32_t lockLimit = noBlockLimit;
    std::uint32_t unlockLimit = noBlockLimit;
    std::uint32_t verifyLimit = noBlockLimit;
    // Erases report whole sectors of this size (0: exactly the request) or this fixed length.
    std::uint32_t sector = 0;
    // An optional rather than a plain number, so that a test can have an erase report a length of
    // 0, which is different from leaving this unset.
    std::optional<std::uint32_t> reportedLength;
    bool erasable = true;
    bool differential = false;
    bool eraseFirst = true;
    // Only program, verify, erase, fill, lock and unlock calls are logged unless this is set.
    bool logRaw = false;

    // The cast matches the argument to %llx whatever type std::uint64_t is on the platform. The
    // longest result is 16 digits and the terminator, which fits the buffer.
    static std::string hex(std::uint64_t value)
    {
        char text[24];
        std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
        return text;
    }

    // Tests the half-open range from address to address + length, so a length of 0 touches no
    // fault. The sum is made in 64 bits: for 0xFFFFFFF0 and 0x10 the end is 0x100000000, where 32
    // bits would give 0 and miss a fault in the last bytes.
    bool faulty(std::uint32_t address, std::uint32_t length) const
    {
        for (std::uint32_t fault : faults) {
            if (fault >= address && std::uint64_t(fault) < std::uint64_t(address) + length)
                return true;
        }
        return false;
    }

    // The call is logged before the fault check, so failed attempts show up too. One faulty
    // address rejects the whole block and leaves the stored bytes as they were.
    bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *data) override
    {
        if (logRaw)
            calls.push_back("write " + hex(address) + "+" + hex(length));
        if (faulty(address, length))
            return false;
        for (std::uint32_t i = 0; i < length; ++i)
            bytes[address + i] = data[i];
        return true;
    }
    // A failed read returns before the buffer is touched.
    bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override
    {
        if (logRaw)
            calls.push_back("read " + hex(address) + "+" + hex(length));
        if (faulty(address, length))
            return false;
        for (std::uint32_t i = 0; i < length; ++i) {
            // A lookup with find, not operator[], which would insert a zero for each unwritten
            // address and so turn erased bytes into 0x00.
            const auto found = bytes.find(address + i);
            buffer[i] = found == bytes.end() ? 0xFF : found->second;
        }
        return true;
    }
    // Logs the request as the caller made it and leaves the work to the base class, so the base
    // class's own handling is under test as well.
    bool program(std::uint32_t address, std::uint32_t length, const std::uint8_t *data, bool last) override
    {
        calls.push_back("program " + hex(address) + "+" + hex(length) + (last ? " last" : ""));
        return TargetMemoryInterface::program(address, length, data, last);
    }
    bool fill(std::uint32_t address, std::uint32_t length, std::uint8_t value) override
    {
        calls.push_back("fill " + hex(address) + "+" + hex(length));
        return TargetMemoryInterface::fill(address, length, value);
    }
    bool verify(std::uint32_t address, std::uint32_t length, const std::uint8_t *data) override
    {
        calls.push_back("verify " + hex(address) + "+" + hex(length));
        return TargetMemoryInterface::verify(address, length, data);
    }
    // Begin and end only leave marks in the log. A test can check with them that the erases lie
    // between the two.
    void beginErase() override { calls.push_back("beginErase"); }
    void endErase() override { calls.push_back("endErase"); }
    // Works out the range, removes its bytes and reports what was erased, which may be more than
    // was asked for. The faults list has no effect on erases.
    void eraseRange(std::uint32_t address, std::uint32_t length, std::uint32_t *start, std::uint32_t *erased) override
    {
        calls.push_back("erase " + hex(address) + "+" + hex(length));
        std::uint64_t from = address;
        std::uint64_t count = length;
        // Widens the request to sector borders. With sector 0x1000, an erase of 0x200 bytes at
        // 0x1F00 starts at 0x1000; its end 0x2100 is rounded up to 0x3000, so count is 0x2000.
        if (sector) {
            from = address / sector * sector;
            count = (std::uint64_t(address) + length + sector - 1) / sector * sector - from;
        }
        // Comes after the rounding, so it replaces the length but keeps the sector's start. The
        // same length decides which bytes go away, so report and contents agree.
        if (reportedLength)
            count = *reportedLength;
        // The counter has 64 bits so that it can pass 0xFFFFFFFF and end the loop; a 32-bit one
        // would wrap to 0 and go on erasing at the bottom.
        for (std::uint64_t a = from; a < from + count && a <= 0xFFFFFFFFu; ++a)
            bytes.erase(std::uint32_t(a));
        // Both result pointers are optional, and a null one is skipped.
        if (start)
            *start = std::uint32_t(from);
        if (erased)
            *erased = std::uint32_t(count);
    }
    // Clears the map at once, whatever sector and reportedLength say.
    void eraseAll() override
    {
        calls.push_back("eraseAll");
        bytes.clear();
    }
    // Locks are only logged. A locked range can still be written and erased here, so a test has to
    // check the order of calls rather than rely on a refusal.
    void lockRange(std::uint32_t address, std::uint32_t length) override
    {
        calls.push_back("lock " + hex(address) + "+" + hex(length));
    }
    void lockAll() override { calls.push_back("lockAll"); }
    void unlockRange(std::uint32_t address, std::uint32_t length) override
    {
        calls.push_back("unlock " + hex(address) + "+" + hex(length));
    }
    void unlockAll() override { calls.push_back("unlockAll"); }
    bool isErasable() override { return erasable; }
    bool supportsDifferentialDownload() override { return differential; }
    bool eraseBeforeProgramming() override { return eraseFirst; }
    std::uint32_t maxWriteBlock() override { return writeLimit; }
    std::uint32_t maxReadBlock() override { return readLimit; }
    std::uint32_t maxFillBlock() override { return fillLimit; }
    std::uint32_t maxEraseBlock() override { return eraseLimit; }
    std::uint32_t maxLockBlock() override { return lockLimit; }
    std::uint32_t maxUnlockBlock() override { return unlockLimit; }
    std::uint32_t maxVerifyBlock() override { return verifyLimit; }

    // Sets contents up behind the interface: nothing is logged and faults are ignored, so the log
    // holds just the calls of the code under test.
    void put(std::uint32_t address, const std::vector<std::uint8_t> &data)
    {
        for (std::size_t i = 0; i < data.size(); ++i)
            bytes[address + std::uint32_t(i)] = data[i];
    }
    // The counterpart of put for checking results, also without logging or faults. Unwritten
    // addresses come back as 0xFF, as in readMemory.
    std::vector<std::uint8_t> get(std::uint32_t address, std::uint32_t length) const
    {
        std::vector<std::uint8_t> data(length);
        for (std::uint32_t i = 0; i < length; ++i) {
            const auto found = bytes.find(address + i);
            data[i] = found == bytes.end() ? 0xFF : found->second;
        }
        return data;
    }
};

// The helper functions as a log: every call that shows something becomes one line.
class RecordingHelpers : public ProjectTargetInterfaceHelperFunctions
{
public:
    // The first word tells the kind of call: out, error, log, logerror, group or end. Progress,
    // scripts and property declarations have lists of their own.
    std::vector<std::string> log;
    // setProgress calls, as "done/total" or "done" when the total is kept.
    std::vector<std::string> progress;
    // cancelRequested answers true from this call on (counting from 1); 0 never.
    int cancelAtPoll = 0;
    // Counts only while cancelAtPoll is above 0, since the && in cancelRequested stops before the
    // increment otherwise. With cancelAtPoll 3, two polls answer false and the third and later
    // ones true.
    int polls = 0;
    // setProgress throws the cancel from this call on (counting from 1), as the IDE's event
    // processing delivers it; 0 never.
    int cancelAtProgress = 0;
    // Counts only while cancelAtProgress is above 0, so it can't serve as a general call counter.
    int progressCalls = 0;
    bool differential = false;
    bool scriptResult = true;
    QStringList listResult;
    // Shared by executeScript and evaluateScript, in call order, as "description [file] script".
    // No script is run; the results come from scriptResult and listResult.
    std::vector<std::string> scripts;
    // Properties by save name; a test sets them instead of a project.
    std::map<QString, QString> properties;
    QString scriptFile;

    static std::string text(const QString &s) { return s.toStdString(); }

    // The throw comes before the entry is added: with cancelAtProgress 3, progress holds two
    // entries when the cancel arrives. A negative total is left out, so 5 of 10 with the text
    // Erase gives "5/10 Erase" and 5 of -1 gives "5 Erase".
    void setProgress(std::int64_t done, std::int64_t total, const QString &t, const QString &, bool) override
    {
        if (cancelAtProgress > 0 && ++progressCalls >= cancelAtProgress)
            throw AtriumCancelException();
        progress.push_back(std::to_string(done) + (total >= 0 ? "/" + std::to_string(total) : std::string()) +
                           (t.isEmpty() ? std::string() : " " + text(t)));
    }
    void output(const QString &t, int) override { log.push_back("out " + text(t)); }
    int error(const QString &t) override
    {
        log.push_back("error " + text(t));
        return 0;
    }
    // Answers no without leaving a line in the log.
    bool askYesNo(const QString &) override { return false; }
    void logMessage(const QString &t, bool isError, bool) override
    {
        log.push_back(std::string(isError ? "logerror " : "log ") + text(t));
    }
    void spareCallback() override {}
    void beginLogGroup(const QString &t, bool, bool, bool) override { log.push_back("group " + text(t)); }
    void endLogGroup(const QString &t) override { log.push_back("end " + text(t)); }
    bool cancelRequested() override { return cancelAtPoll > 0 && ++polls >= cancelAtPoll; }
    bool differentialDownload() override { return differential; }
    std::uint64_t evaluateExpression(const QString &) override { return 0; }
    bool readProgramWord(std::uint32_t, bool, std::uint32_t &) override { return false; }
    void processEvents() override {}
    bool executeScript(const QString &script, const QString &fileName, const QString &description) override
    {
        scripts.push_back(text(description) + " [" + text(fileName) + "] " + text(script));
        return scriptResult;
    }
    QStringList evaluateScript(const QString &script, const QString &fileName, const QString &description) override
    {
        scripts.push_back(text(description) + " [" + text(fileName) + "] " + text(script));
        return listResult;
    }
    QString propertyText(const PropertyClass *propertyClass, bool, const QString &) override;
    // A property the test didn't set gives an empty text here, whereas propertyText falls back to
    // the class's default value.
    QString projectPropertyText(const QString &saveName, bool, const QString &) override
    {
        const auto found = properties.find(saveName);
        return found == properties.end() ? QString() : found->second;
    }
    QString targetScriptFile() override { return scriptFile; }
    // Declarations as "name" and withdrawals as "-name".
    std::vector<std::string> declared;
    void declareProperty(PropertyClass *propertyClass) override { declared.push_back(propertyClass->name().toStdString()); }
    void undeclareProperty(PropertyClass *propertyClass) override
    {
        declared.push_back("-" + propertyClass->name().toStdString());
    }
    QString chooseItem(const QString &, const QString &, const QStringList &) override { return QString(); }
    void debuggerHookA(int, int, int) override {}
    void debuggerHookB(int, int, int) override {}
    void debuggerHookC(int, int, int) override {}
    int debuggerHookD(int) override { return 0; }
    // Returns the end of the text already in the buffer, as if nothing had been typed. The buffer
    // must hold a terminated string on entry.
    char *readTerminalInput(char *buffer, int) override { return buffer + std::strlen(buffer); }
    void addProgramMemoryRanges(MemoryRangeList &) override {}
};

// A target whose memories are sparse memories; it connects by setting a flag.
class TestTarget : public TargetInterface
{
public:
    explicit TestTarget(RecordingHelpers *helpers, const QString &name = QStringLiteral("Test Target"),
                        std::uint32_t capabilities = 0x11BF)
        : TargetInterface(capabilities, name, helpers)
    {
    }

    // A single memory for program and data: a byte written through one is seen through the other.
    SparseMemory memory;
    // Null until a test creates one, and eepromMemory then returns null, which stands for a target
    // without EEPROM.
    std::unique_ptr<SparseMemory> eeprom;
    bool connected = false;
    bool eraseEverything = false;
    // Kept apart from memory.calls, so the order between an event here and a memory call can't be
    // read from the two lists.
    std::vector<std::string> events;

    void connect(const QString &, bool) override { connected = true; }
    void disconnect() override { connected = false; }
    bool isConnected() override { return connected; }
    // Stays true even after go, so code that waits for a stop carries on at once.
    bool isStopped() override { return true; }
    TargetMemoryInterface *programMemory() override { return &memory; }
    TargetMemoryInterface *dataMemory() override { return &memory; }
    TargetMemoryInterface *eepromMemory() override { return eeprom.get(); }
    void reset(bool, bool) override { events.push_back("reset"); }
    void go() override { events.push_back("go"); }
    void goFrom(bool, std::uint32_t) override {}
    void step() override {}
    void stop() override { events.push_back("stop"); }
    void invalidateCaches() override {}
    bool eraseAllBeforeDownload() override { return eraseEverything; }
    void beginAccessHook() override { events.push_back("beginAccess"); }
    void endAccessHook() override { events.push_back("endAccess"); }
    void downloadFinished() override { events.push_back("downloadFinished"); }
};

// Looks the property up by its class's name and falls back to its default value; a null class
// gives an empty text. It is inline because the definition stands in a header that several test
// files can include.
inline QString RecordingHelpers::propertyText(const PropertyClass *propertyClass, bool, const QString &)
{
    if (!propertyClass)
        return QString();
    const auto found = properties.find(propertyClass->name());
    return found == properties.end() ? propertyClass->defaultValue() : found->second;
}

// A load file made in memory: sections with bytes (or without, for sections of no contents).
class MemoryLoadFile : public LoadFileInterface
{
public:
    struct Section
    {
        std::string name;
        std::uint32_t address = 0;
        std::vector<std::uint8_t> bytes;
        // A section without contents of this size when bytes is empty.
        std::uint32_t emptySize = 0;
    };

    // The two lists differ in ownership: sections of the first are handed over to the section
    // list, those of the second stay with this object and are added by pointer.
    explicit MemoryLoadFile(std::vector<Section> sections, std::vector<Section> second = {})
        : m_first(std::move(sections))
        , m_second(std::move(second))
    {
    }

    bool hasEntryPoint() const override { return false; }
    void setEntryPoint(std::uint32_t) override {}
    std::uint32_t entryPoint() const override { return 0; }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(std::uint32_t) override {}
    // Adds to the section list without clearing it, so a second call would add every section
    // again.
    bool readSections() override
    {
        // A section without bytes is passed as a null data pointer with emptySize as its length,
        // which is how a range without contents is told from one with data.
        for (const Section &s : m_first)
            m_sections.add(std::make_unique<StandardLoadFileSection>(
                s.name.c_str(), s.address, s.bytes.empty() ? s.emptySize : std::uint32_t(s.bytes.size()),
                s.bytes.empty() ? nullptr : s.bytes.data()));
        // emptySize is not used for these; the length is always the number of bytes.
        for (const Section &s : m_second) {
            m_owned.push_back(std::make_unique<StandardLoadFileSection>(s.name.c_str(), s.address,
                                                                        std::uint32_t(s.bytes.size()), s.bytes.data()));
            m_sections.addOther(m_owned.back().get());
        }
        return true;
    }

private:
    // Not changed after construction, so the name and data pointers passed on in readSections stay
    // valid as long as this object lives.
    std::vector<Section> m_first;
    std::vector<Section> m_second;
    // Holds pointers rather than sections, so that growing the vector doesn't move a section whose
    // address was already given to addOther.
    std::vector<std::unique_ptr<StandardLoadFileSection>> m_owned;
};

// Gives bytes that step by 7 modulo 256: 1, 8, 15, 22 for seed 1. As 7 is odd, 256 bytes in a row
// all differ, so shifted or swapped data shows up. With seed 1 the byte at index 146 is 0xFF and
// looks like erased memory.
inline std::vector<std::uint8_t> pattern(std::size_t count, std::uint8_t seed = 1)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = std::uint8_t(seed + i * 7);
    return bytes;
}
