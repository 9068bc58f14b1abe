// Erase, lock, unlock, download and verify with progress: the shared bodies every target
// interface inherits. All block arithmetic is 64-bit, so a range that ends at 0xFFFFFFFF ends,
// and every block is at least one byte long.

#include "debug/TargetInterface.h"

#include "base/AtriumCancelException.h"
#include "base/HException.h"
#include "base/Path.h"
#include "debug/LoadFileInterface.h"
#include "debug/LoadFileList.h"
#include "debug/LoadFileSectionInterface.h"
#include "debug/LoadFileSections.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "debug/TargetMemoryInterface.h"
#include "editor/PunctuationProvider.h"

#include <algorithm>

namespace {

// One past the highest 32-bit address. recordErased and checkSectionsFit compare with it before
// they narrow to 32 bits, because narrowing would wrap 0x100000000 to 0.
constexpr std::uint64_t addressSpaceEnd = 0x100000000ull;

// Records an erased range; a report of length 0 erased nothing.
void recordErased(MemoryRangeList &erased, std::uint64_t start, std::uint64_t length)
{
    // A zero length must leave here, since start + length - 1 would name the byte before start, or
    // wrap around when start is 0.
    if (length == 0 || start >= addressSpaceEnd)
        return;
    // The recorded end is the last byte, clipped to the address space: start 0xFFFFFF00 with
    // length 0x200 gives 0x1000000FF, which is recorded as 0xFFFFFFFF.
    const std::uint64_t last = std::min(start + length - 1, addressSpaceEnd - 1);
    erased.add(std::uint32_t(start), std::uint32_t(last), MemoryRange::ReadWrite, false);
}

// How many bytes from address on the erased list already holds; 0 when none.
std::uint64_t erasedRun(const MemoryRangeList &erased, std::uint64_t address, std::uint64_t remaining)
{
    const MemoryRange *range = erased.findContaining(std::uint32_t(address));
    if (!range)
        return 0;
    // high() is the last byte of the range, hence the + 1. For the range 0x1000-0x17FF and address
    // 0x1100 the run is 0x700 bytes, or less if fewer remain. Widening high() first keeps the
    // range 0-0xFFFFFFFF from giving 0 at address 0.
    return std::min<std::uint64_t>(remaining, std::uint64_t(range->high()) - address + 1);
}

QString fileNamePart(const QString &fileName)
{
    return Path(fileName).fileName();
}

// 0xABC becomes 00000ABC. Eight digits is a minimum width, so a value above 32 bits still shows in
// full.
QString upperHex8(std::uint64_t value)
{
    return QStringLiteral("%1").arg(quint64(value), 8, 16, QLatin1Char('0')).toUpper();
}

// Does not return. The exception carries the failing block's first address out to runChecked,
// which logs the failure and rethrows it.
void writeFailed(std::uint64_t address)
{
    throw HException(QStringLiteral("Cannot write target memory at 0x%1")
                         .arg(quint64(address), 8, 16, QLatin1Char('0')));
}

} // namespace

// Flattens one of the two section groups into a vector, so the section workers can treat both
// alike. The load file functions send the first group to programMemory() and the second to
// eepromMemory(). The vector only borrows the pointers; nothing here deletes them.
std::vector<LoadFileSectionInterface *> TargetInterface::sectionList(LoadFileSections &sections, bool second)
{
    std::vector<LoadFileSectionInterface *> list;
    const int count = second ? sections.otherCount() : sections.count();
    for (int i = 0; i < count; ++i)
        list.push_back(second ? sections.otherAt(i) : sections.at(i));
    return list;
}

// Sums in 64 bits, because several sections together can exceed a 32-bit count. Excluded sections
// are included, which is why passOverExcluded has to add their size to the progress.
std::uint64_t TargetInterface::sectionTotal(const std::vector<LoadFileSectionInterface *> &sections)
{
    std::uint64_t total = 0;
    for (const LoadFileSectionInterface *section : sections)
        total += section->size();
    return total;
}

// runChecked passes through this test before it opens anything, so bodies that run inside its
// bracket may dereference m_callbacks directly.
ProjectTargetInterfaceHelperFunctions &TargetInterface::checkedCallbacks()
{
    if (!m_callbacks)
        throw HException("target interface has no helper functions");
    return *m_callbacks;
}

// For an excluded section this logs the message, books the whole size as done and returns true,
// which tells the caller's loop to go on to the next section. Callers drop empty sections first.
bool TargetInterface::passOverExcluded(const QString &name, std::uint32_t address, std::uint64_t size,
                                       const QString &message)
{
    if (!isSectionExcluded(name, address, std::uint32_t(size)))
        return false;
    checkedCallbacks().output(message.arg(name), 0);
    m_progressDone += size;
    reportDone();
    return true;
}

// Resets the counter that the block loops share. Each worker starts its own count, so a download
// that covers two memories can run the progress from 0 twice.
void TargetInterface::reportStart(std::uint64_t total, const QString &verb)
{
    m_progressDone = 0;
    checkedCallbacks().setProgress(0, std::int64_t(total), verb, QStringLiteral("bytes"), true);
}

void TargetInterface::reportDone()
{
    checkedCallbacks().setProgress(std::int64_t(m_progressDone), -1, QString(), QString(), true);
}

// Cancellation travels as an exception: thrown between blocks, it unwinds through the handlers
// that call endErase and reaches runChecked, which turns it into an HException with the cancelled
// text.
void TargetInterface::checkCancel()
{
    if (checkedCallbacks().cancelRequested())
        throw AtriumCancelException();
}

// The caller's request, the helper setting and the memory's ability must all agree. memory is
// dereferenced, so callers return on a null one first. Erasing, programming and verifying each ask
// here and need the same answer, since the later two rely on the ranges the first recorded.
bool TargetInterface::differentialApplies(TargetMemoryInterface *memory, bool differential)
{
    return differential && checkedCallbacks().differentialDownload() && memory->supportsDifferentialDownload();
}

// size must be at least 1, since the end shown is the last byte: 0x100 bytes at 0x2000 end at
// 0x20FF. The unnamed format serves when the section has no name or when the caller, such as
// eraseRanges, passes no named format.
QString TargetInterface::lineFor(const QString &namedFormat, const QString &unnamedFormat, const QString &name,
                                 std::uint64_t size, std::uint32_t address)
{
    const QString count = checkedCallbacks().formatByteCount(size);
    const QString start = formatAddress(address);
    const QString dash = PunctuationProvider::instance().dash();
    const QString end = formatAddress(std::uint32_t(std::uint64_t(address) + size - 1));
    // One pass, so a section name holding "%1" is shown as it is.
    if (!name.isEmpty() && !namedFormat.isEmpty())
        return namedFormat.arg(count, name, start, dash, end);
    return unnamedFormat.arg(count, start, dash, end);
}

// Adapts a body without a result to runChecked: reaching its end counts as success, so such a body
// can report failure only by throwing.
void TargetInterface::runGrouped(const QString &title, const QString &success, const QString &cancelled,
                                 const QString &failed, const std::function<void()> &body)
{
    runChecked(title, success, cancelled, failed, [&] {
        body();
        return true;
    });
}

// Runs body inside an access bracket and a log group, and closes both with the text that fits the
// outcome. A body that returns false makes this return false; a cancellation leaves as an
// HException, and other exceptions leave unchanged. The accessOpen flag keeps endAccess from being
// tried twice, even when endAccess itself is what failed.
bool TargetInterface::runChecked(const QString &title, const QString &success, const QString &cancelled,
                                 const QString &failed, const std::function<bool()> &body)
{
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    // Outside the try: if opening fails, the exception leaves at once, with no access to close and
    // no log group to end.
    beginAccess();
    bool accessOpen = true;
    const auto closeAccess = [&] {
        if (accessOpen) {
            accessOpen = false;
            try {
                endAccess();
            } catch (...) {
                // The operation's own outcome is what the caller hears about.
            }
        }
    };
    bool succeeded = false;
    try {
        helpers.beginLogGroup(title, true, true, true);
        succeeded = body();
        // Closing the bracket may finish the work (a flash driver's last page), so its failure
        // is the operation's failure.
        accessOpen = false;
        endAccess();
    } catch (const AtriumCancelException &) {
        closeAccess();
        helpers.logMessage(cancelled, true, true);
        helpers.endLogGroup(cancelled);
        // Outside this function a cancelled operation looks like any other HException and can be
        // told apart only by its text.
        throw HException(cancelled);
    } catch (...) {
        // The cancel handler has to stand before this one, which would match that exception too.
        closeAccess();
        helpers.logMessage(failed, true, true);
        helpers.endLogGroup(failed);
        throw;
    }
    // A verification that found a difference ends like a failure, but without an exception.
    if (!succeeded) {
        helpers.logMessage(failed, true, true);
        helpers.endLogGroup(failed);
        return false;
    }
    helpers.endLogGroup(success);
    return true;
}

// --- Address ranges ---

void TargetInterface::eraseRanges(TargetMemoryInterface *memory, MemoryRangeList &erased, std::uint32_t address,
                                  std::uint32_t length)
{
    runGrouped(QStringLiteral("Erasing memory range"), QStringLiteral("Erase successful"),
               QStringLiteral("Erase cancelled"), QStringLiteral("Erase failed"), [&] {
                   ProjectTargetInterfaceHelperFunctions &helpers = *m_callbacks;
                   if (length > 0)
                       helpers.output(lineFor(QString(), QStringLiteral("Erasing %1 of addresses %2 %3 %4"),
                                              QString(), length, address),
                                      0);
                   reportStart(length, QStringLiteral("Erasing"));
                   if (!memory)
                       return;
                   // Outside the try, so endErase runs only after a beginErase that succeeded.
                   memory->beginErase();
                   try {
                       std::uint64_t at = address;
                       std::uint64_t remaining = length;
                       while (remaining > 0) {
                           checkCancel();
                           // Bytes erased earlier are passed over but still count as progress.
                           // With 0x1000-0x1FFF on the list and a request for 0x1000-0x2FFF, the
                           // first pass moves on by 0x1000 without touching the target.
                           std::uint64_t n = erasedRun(erased, at, remaining);
                           if (n == 0) {
                               n = nextBlockSize(remaining, memory->maxEraseBlock());
                               // start and count go in as the requested block and are recorded as
                               // they come back, so a target that erases a larger unit can report
                               // it. If 0x100 bytes at 0x1000 come back with count 0x800, the next
                               // pass finds 0x1100-0x17FF on the list and skips 0x700 bytes.
                               std::uint32_t start = std::uint32_t(at);
                               std::uint32_t count = std::uint32_t(n);
                               memory->eraseRange(std::uint32_t(at), std::uint32_t(n), &start, &count);
                               recordErased(erased, start, count);
                           }
                           // The step is the requested n, not the reported count, so at and
                           // remaining stay within the caller's range.
                           at += n;
                           remaining -= n;
                           m_progressDone += n;
                           reportDone();
                       }
                   } catch (...) {
                       // Cancels and errors must close the memory's erase bracket too, before the
                       // exception goes on to runChecked.
                       memory->endErase();
                       throw;
                   }
                   memory->endErase();
               });
}

void TargetInterface::lockRanges(TargetMemoryInterface *memory, std::uint32_t address, std::uint32_t length)
{
    lockOrUnlockRange(memory, address, length, true);
}

void TargetInterface::unlockRanges(TargetMemoryInterface *memory, std::uint32_t address, std::uint32_t length)
{
    lockOrUnlockRange(memory, address, length, false);
}

// One body for both directions: lock picks the words, the block limit and the call. Unlike
// erasing, nothing is recorded, so a repeated call goes over the whole range again.
void TargetInterface::lockOrUnlockRange(TargetMemoryInterface *memory, std::uint32_t address, std::uint32_t length,
                                        bool lock)
{
    const QString verb = lock ? QStringLiteral("Locking") : QStringLiteral("Unlocking");
    const QString noun = lock ? QStringLiteral("Lock") : QStringLiteral("Unlock");
    runGrouped(verb + QStringLiteral(" memory range"), noun + QStringLiteral(" successful"),
               noun + QStringLiteral(" cancelled"), noun + QStringLiteral(" failed"), [&] {
                   if (length > 0)
                       m_callbacks->output(lineFor(QString(), verb + QStringLiteral(" %1 of addresses %2 %3 %4"),
                                                   QString(), length, address),
                                           0);
                   reportStart(length, verb);
                   if (!memory)
                       return;
                   std::uint64_t at = address;
                   std::uint64_t remaining = length;
                   while (remaining > 0) {
                       checkCancel();
                       const std::uint32_t n =
                           nextBlockSize(remaining, lock ? memory->maxLockBlock() : memory->maxUnlockBlock());
                       if (lock)
                           memory->lockRange(std::uint32_t(at), n);
                       else
                           memory->unlockRange(std::uint32_t(at), n);
                       at += n;
                       remaining -= n;
                       m_progressDone += n;
                       reportDone();
                   }
               });
}

// --- Section workers ---

void TargetInterface::eraseSections(TargetMemoryInterface *memory, MemoryRangeList &erased,
                                    const std::vector<LoadFileSectionInterface *> &sections, std::uint64_t total,
                                    bool useAlternateContents, bool differential, bool eraseOnlyIfNeeded)
{
    // Returning before beginErase leaves the memory alone when it is missing, cannot be erased or
    // has no bytes to erase.
    if (!memory || total == 0 || !memory->isErasable())
        return;
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    reportStart(total, QStringLiteral("Erasing"));
    memory->beginErase();
    try {
        const bool compareFirst = differentialApplies(memory, differential);
        for (LoadFileSectionInterface *section : sections) {
            const std::uint64_t size = section->size();
            const std::uint32_t address = section->address();
            // Null for a section without contents. Such a section is erased without a comparison,
            // and programSections later fills it with zero.
            const std::uint8_t *data = section->data(useAlternateContents);
            const QString name = QString::fromUtf8(section->name() ? section->name() : "");
            if (size == 0)
                continue;
            if (passOverExcluded(name, address, size, QStringLiteral("Not erasing section %1")))
                continue;
            helpers.output(lineFor(QStringLiteral("Erasing %1 of %2 addresses %3 %4 %5"),
                                   QStringLiteral("Erasing %1 of addresses %2 %3 %4"), name, size, address),
                           0);
            std::uint64_t at = address;
            std::uint64_t remaining = size;
            while (remaining > 0) {
                checkCancel();
                std::uint64_t n = erasedRun(erased, at, remaining);
                if (n == 0) {
                    bool needed = true;
                    // A differential pass first compares the target with the new bytes. A match
                    // skips the block and keeps it off the erased list, and that absence is what
                    // later makes programSections and verifySections pass over it.
                    if (compareFirst && data) {
                        n = nextBlockSize(remaining, memory->maxVerifyBlock());
                        if (memory->verify(std::uint32_t(at), std::uint32_t(n), data + (at - address)))
                            needed = false;
                    }
                    if (needed) {
                        // n is set afresh, because a failed comparison leaves the verify block
                        // size in it. Suppose 0x400 bytes at 0x2000 match and those at 0x2400
                        // differ. If the target then reports erasing 0x1000 bytes from 0x2000, the
                        // list holds 0x2000-0x2FFF, so the matching bytes, now erased as well, are
                        // programmed again with the rest.
                        n = nextBlockSize(remaining, memory->maxEraseBlock());
                        // A memory that needs no erase before programming is left as it is, but
                        // the block still goes on the list: to the differential passes the list
                        // means "to be written", not just "blank".
                        if (eraseOnlyIfNeeded && !memory->eraseBeforeProgramming()) {
                            recordErased(erased, at, n);
                        } else {
                            std::uint32_t start = std::uint32_t(at);
                            std::uint32_t count = std::uint32_t(n);
                            memory->eraseRange(std::uint32_t(at), std::uint32_t(n), &start, &count);
                            recordErased(erased, start, count);
                        }
                    }
                }
                at += n;
                remaining -= n;
                m_progressDone += n;
                reportDone();
            }
        }
    } catch (...) {
        memory->endErase();
        throw;
    }
    memory->endErase();
}

// Writes the sections in one of two ways. A differential pass writes the parts of each section
// that lie in erased, so it depends on an earlier erase step having filled that list; otherwise
// the whole section goes out block by block. Sections without data are filled with zero in either
// mode. A failed write throws.
void TargetInterface::programSections(TargetMemoryInterface *memory, MemoryRangeList &erased,
                                      const std::vector<LoadFileSectionInterface *> &sections, std::uint64_t total,
                                      bool useAlternateContents, bool differential)
{
    if (!memory)
        return;
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    m_progressDone = 0;
    if (total != 0)
        reportStart(total, QStringLiteral("Programming"));
    const bool differentialPass = differentialApplies(memory, differential);
    for (LoadFileSectionInterface *section : sections) {
        const std::uint64_t size = section->size();
        const std::uint32_t address = section->address();
        const std::uint8_t *data = section->data(useAlternateContents);
        const QString name = QString::fromUtf8(section->name() ? section->name() : "");
        if (size == 0)
            continue;
        if (passOverExcluded(name, address, size, QStringLiteral("Not loading section %1")))
            continue;
        helpers.output(lineFor(QStringLiteral("Programming %1 of %2 addresses %3 %4 %5"),
                               QStringLiteral("Programming %1 of addresses %2 %3 %4"), name, size, address),
                       0);
        const std::uint64_t sectionLast = std::uint64_t(address) + size - 1;
        if (differentialPass && data) {
            // Only what the erase step erased is written.
            for (int r = 0; r < erased.count(); ++r) {
                const MemoryRange *range = erased.at(r);
                // The erased range is clipped to the section: range 0x1000-0x1FFF and a section of
                // 0x1000 bytes at 0x1800 leave 0x1800-0x1FFF. When the two do not meet, lo is
                // above hi and the loop does not run.
                std::uint64_t lo = std::max<std::uint64_t>(range->low(), address);
                const std::uint64_t hi = std::min<std::uint64_t>(range->high(), sectionLast);
                // After a block that ends at 0xFFFFFFFF, lo is 0x100000000 and the loop ends; a
                // 32-bit lo would wrap to 0 and go on.
                while (lo <= hi) {
                    const std::uint32_t k = nextBlockSize(hi - lo + 1, memory->maxWriteBlock());
                    if (!memory->program(std::uint32_t(lo), k, data + (lo - address), true))
                        writeFailed(lo);
                    lo += k;
                    m_progressDone += k;
                    reportDone();
                }
            }
            continue;
        }
        std::uint64_t at = address;
        std::uint64_t remaining = size;
        while (remaining > 0) {
            checkCancel();
            std::uint32_t n = 0;
            if (data) {
                n = nextBlockSize(remaining, memory->maxWriteBlock());
                // m_progressDone is more than display here, since last is true for the block that
                // brings it to total. With a total of 0x300 and blocks of 0x100 that is the third
                // one. A change to the progress counting therefore changes what program() is told.
                const bool last = m_progressDone + n == total;
                if (!memory->program(std::uint32_t(at), n, data + (at - address), last))
                    writeFailed(at);
            } else {
                n = nextBlockSize(remaining, memory->maxFillBlock());
                if (!memory->fill(std::uint32_t(at), n, 0))
                    writeFailed(at);
            }
            at += n;
            remaining -= n;
            m_progressDone += n;
            reportDone();
        }
    }
    // A differential pass counts only the bytes it wrote, so the progress is moved to its end
    // here.
    if (m_progressDone != total)
        helpers.setProgress(std::int64_t(total), -1, QString(), QString(), true);
}

// Returns false at a mismatch; a cancellation throws instead. True means that no compared block
// differed: a null memory, excluded sections, sections without contents and, in a differential
// pass, bytes outside the erased ranges are not compared at all.
bool TargetInterface::verifySections(TargetMemoryInterface *memory, MemoryRangeList &erased,
                                     const std::vector<LoadFileSectionInterface *> &sections, std::uint64_t total,
                                     bool useAlternateContents, bool differential)
{
    if (!memory)
        return true;
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    m_progressDone = 0;
    if (total != 0)
        reportStart(total, QStringLiteral("Verifying"));
    const bool differentialPass = differentialApplies(memory, differential);
    bool result = true;
    const auto reportTotal = [&] { helpers.setProgress(std::int64_t(total), -1, QString(), QString(), true); };
    for (LoadFileSectionInterface *section : sections) {
        const QString name = QString::fromUtf8(section->name() ? section->name() : "");
        const std::uint64_t size = section->size();
        const std::uint32_t address = section->address();
        const std::uint8_t *data = section->data(useAlternateContents);
        if (size == 0)
            continue;
        if (passOverExcluded(name, address, size, QStringLiteral("Not verifying section %1")))
            continue;
        helpers.output(lineFor(QStringLiteral("Verifying %1 of %2 addresses %3 %4 %5"),
                               QStringLiteral("Verifying %1 of addresses %3 %4 %5"), name, size, address),
                       0);
        if (!data) {
            // Nothing to compare with: a section without contents cannot be checked.
            m_progressDone += size;
            reportDone();
            continue;
        }
        const std::uint64_t sectionLast = std::uint64_t(address) + size - 1;
        if (differentialPass) {
            // Clipped as in programSections. If no erased range meets the section, nothing is
            // compared and the result stays true.
            for (int r = 0; r < erased.count(); ++r) {
                const MemoryRange *range = erased.at(r);
                std::uint64_t lo = std::max<std::uint64_t>(range->low(), address);
                const std::uint64_t hi = std::min<std::uint64_t>(range->high(), sectionLast);
                while (lo <= hi) {
                    const std::uint32_t k = nextBlockSize(hi - lo + 1, memory->maxVerifyBlock());
                    if (!memory->verify(std::uint32_t(lo), k, data + (lo - address))) {
                        reportTotal();
                        result = false;
                        break;
                    }
                    // Asked after the comparison, so a mismatch in this block is reported as one
                    // even when a cancel is pending.
                    checkCancel();
                    lo += k;
                    m_progressDone += k;
                    reportDone();
                }
            }
            if (!result)
                break;
            continue;
        }
        std::uint64_t at = address;
        std::uint64_t remaining = size;
        while (remaining > 0) {
            const std::uint32_t k = nextBlockSize(remaining, memory->maxVerifyBlock());
            if (!memory->verify(std::uint32_t(at), k, data + (at - address))) {
                reportTotal();
                result = false;
                break;
            }
            checkCancel();
            at += k;
            remaining -= k;
            m_progressDone += k;
            reportDone();
        }
        if (!result)
            break;
    }
    // A mismatch has already moved the progress to its end, so this serves the passes that
    // compared fewer bytes than total.
    if (result && m_progressDone != total)
        reportTotal();
    return result;
}

void TargetInterface::lockSections(TargetMemoryInterface *memory, const std::vector<LoadFileSectionInterface *> &sections,
                                   std::uint64_t total)
{
    lockOrUnlockSections(memory, sections, total, true);
}

void TargetInterface::unlockSections(TargetMemoryInterface *memory,
                                     const std::vector<LoadFileSectionInterface *> &sections, std::uint64_t total)
{
    lockOrUnlockSections(memory, sections, total, false);
}

// Section counterpart of lockOrUnlockRange. It opens no bracket of its own, so the caller has to
// provide the one that catches a cancel. It does not ask isSectionExcluded: excluded sections are
// locked and unlocked as well.
void TargetInterface::lockOrUnlockSections(TargetMemoryInterface *memory,
                                           const std::vector<LoadFileSectionInterface *> &sections,
                                           std::uint64_t total, bool lock)
{
    if (!memory)
        return;
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    const QString verb = lock ? QStringLiteral("Locking") : QStringLiteral("Unlocking");
    m_progressDone = 0;
    if (total != 0)
        reportStart(total, verb);
    for (LoadFileSectionInterface *section : sections) {
        const QString name = QString::fromUtf8(section->name() ? section->name() : "");
        const std::uint64_t size = section->size();
        const std::uint32_t address = section->address();
        if (size == 0)
            continue;
        helpers.output(lineFor(verb + QStringLiteral(" %1 of %2 addresses %3 %4 %5"),
                               verb + QStringLiteral(" %1 of addresses %3 %4 %5"), name, size, address),
                       0);
        std::uint64_t at = address;
        std::uint64_t remaining = size;
        while (remaining > 0) {
            const std::uint32_t n = nextBlockSize(remaining, lock ? memory->maxLockBlock() : memory->maxUnlockBlock());
            if (lock)
                memory->lockRange(std::uint32_t(at), n);
            else
                memory->unlockRange(std::uint32_t(at), n);
            // Asked after the block, so the first block is handled even if a cancel was already
            // pending.
            checkCancel();
            at += n;
            remaining -= n;
            m_progressDone += n;
            reportDone();
        }
    }
    if (m_progressDone != total)
        helpers.setProgress(std::int64_t(total), -1, QString(), QString(), true);
}

// --- Load files ---

void TargetInterface::eraseLoadFile(LoadFileInterface *file, const QString &fileName, bool useAlternateContents,
                                    bool differential)
{
    // A null or unmarked file returns quietly: no access is opened and no log group appears.
    if (!file || !file->isMarkedForDownload())
        return;
    const QString title = QStringLiteral("Erasing ") + PunctuationProvider::instance().quoted(fileNamePart(fileName))
        + QStringLiteral(" on ") + m_name;
    runGrouped(title, QStringLiteral("Erase successful"), QStringLiteral("Erase cancelled"),
               QStringLiteral("Erase failed"), [&] {
                   LoadFileSections &sections = file->sections();
                   const auto first = sectionList(sections, false);
                   const auto second = sectionList(sections, true);
                   // Each memory has its own erased list, because a list holds bare addresses that
                   // do not tell which memory they belong to. The lists are members, so a later
                   // download or verify can read what was erased here.
                   eraseSections(programMemory(), m_erasedProgramRanges, first, sectionTotal(first),
                                 useAlternateContents, differential, true);
                   eraseSections(eepromMemory(), m_erasedEepromRanges, second, sectionTotal(second),
                                 useAlternateContents, differential, true);
               });
}

// Writes the file without erasing. When the differential mode applies it relies on an earlier
// eraseLoadFile or eraseAll, since only ranges on the two erased lists are written.
void TargetInterface::download(LoadFileInterface *file, const QString &fileName, bool useAlternateContents,
                               bool differential)
{
    if (!file || !file->isMarkedForDownload())
        return;
    const QString title = QStringLiteral("Downloading ")
        + PunctuationProvider::instance().quoted(fileNamePart(fileName)) + QStringLiteral(" to ") + m_name;
    runGrouped(title, QStringLiteral("Download successful"), QStringLiteral("Download cancelled"),
               QStringLiteral("Download failed"), [&] {
                   LoadFileSections &sections = file->sections();
                   const auto first = sectionList(sections, false);
                   const auto second = sectionList(sections, true);
                   programSections(programMemory(), m_erasedProgramRanges, first, sectionTotal(first),
                                   useAlternateContents, differential);
                   programSections(eepromMemory(), m_erasedEepromRanges, second, sectionTotal(second),
                                   useAlternateContents, differential);
               });
}

// A difference makes this return false, and runChecked logs it as a failure without an exception;
// cancellation and access errors still throw. A null or unmarked file gives true. Once the first
// group differs, the second is not looked at.
bool TargetInterface::verify(LoadFileInterface *file, const QString &fileName, bool useAlternateContents,
                             bool differential)
{
    if (!file || !file->isMarkedForDownload())
        return true;
    const QString title = QStringLiteral("Verifying ") + PunctuationProvider::instance().quoted(fileNamePart(fileName))
        + QStringLiteral(" on ") + m_name;
    return runChecked(title, QStringLiteral("Verify successful"), QStringLiteral("Verify cancelled"),
                      QStringLiteral("Verify failed"), [&] {
                          LoadFileSections &sections = file->sections();
                          const auto first = sectionList(sections, false);
                          if (!verifySections(programMemory(), m_erasedProgramRanges, first, sectionTotal(first),
                                              useAlternateContents, differential))
                              return false;
                          const auto second = sectionList(sections, true);
                          return verifySections(eepromMemory(), m_erasedEepromRanges, second, sectionTotal(second),
                                                useAlternateContents, differential);
                      });
}

// Throws at the first section that does not fit. No access or log group is opened, so the
// exception reaches the caller directly.
void TargetInterface::checkLoadFileFits(LoadFileInterface *file)
{
    if (!file)
        return;
    LoadFileSections &sections = file->sections();
    checkSectionsFit(programMemory(), sectionList(sections, false));
    checkSectionsFit(eepromMemory(), sectionList(sections, true));
}

void TargetInterface::checkSectionsFit(TargetMemoryInterface *memory,
                                       const std::vector<LoadFileSectionInterface *> &sections)
{
    // The check is active only when the memory has a map with entries and the CheckLoadSectionsFit
    // property reads exactly Yes; otherwise every section passes.
    if (!memory || memory->memoryMapList().count() == 0
        || propertyText(m_properties[CheckLoadSectionsFit].get(), false) != QLatin1String("Yes"))
        return;
    for (const LoadFileSectionInterface *section : sections) {
        if (section->size() == 0)
            continue;
        const std::uint64_t start = section->address();
        const std::uint64_t end = start + section->size() - 1;
        // The 64-bit end is tested first, because narrowing would hide an overrun: 0x20 bytes at
        // 0xFFFFFFF0 end at 0x10000000F, which in 32 bits would be 0xF.
        if (end >= addressSpaceEnd || !memory->memoryMapList().covers(std::uint32_t(start), std::uint32_t(end)))
            throw HException(QStringLiteral("The 0x%1 - 0x%2 load section does not fit the target description.")
                                 .arg(upperHex8(start), upperHex8(end)));
    }
}

// --- Whole memories ---

void TargetInterface::wholeMemory(const QString &title, const QStringList &steps, const QString &success,
                                  const QString &cancelled, const QString &failed, bool erase, int operation,
                                  TargetMemoryInterface *memory, bool allMemories)
{
    // operation picks the call: 0 for eraseAll, 1 for lockAll, any other value for unlockAll.
    // erase has to agree with it, since it steers the erased lists and the isErasable test.
    runGrouped(title, success, cancelled, failed, [&] {
        ProjectTargetInterfaceHelperFunctions &helpers = *m_callbacks;
        // With 0-0xFFFFFFFF on both lists, erasedRun finds any address covered, and a differential
        // download writes its sections in full. Erasing a single memory leaves the lists as they
        // are.
        if (erase && allMemories) {
            // Later erase steps of this bracket must not erase again.
            recordErased(m_erasedProgramRanges, 0, addressSpaceEnd);
            recordErased(m_erasedEepromRanges, 0, addressSpaceEnd);
        }
        // One loop serves both forms. A single memory leaves the second slot null, and the loop
        // skips it; with allMemories the memory argument is unused and may be null.
        TargetMemoryInterface *memories[2] = {memory, nullptr};
        if (allMemories) {
            memories[0] = programMemory();
            memories[1] = eepromMemory();
        }
        for (int i = 0; i < 2; ++i) {
            TargetMemoryInterface *target = memories[i];
            // Only an all-memory erase passes over memories that cannot be erased; eraseAllOf
            // calls eraseAll on its memory without this test.
            if (!target || (erase && allMemories && !target->isErasable()))
                continue;
            // The call below handles the whole memory at once, so the progress has just a start
            // and an end: 0 of 10, then 10. steps.value gives an empty string for an index past
            // the list.
            helpers.setProgress(0, 10, steps.value(i), QString(), true);
            if (operation == 0)
                target->eraseAll();
            else if (operation == 1)
                target->lockAll();
            else
                target->unlockAll();
            helpers.setProgress(10, -1, QString(), QString(), true);
        }
    });
}

void TargetInterface::eraseAll()
{
    wholeMemory(QStringLiteral("Erasing all memory"),
                {QStringLiteral("Erasing entire Flash memory"), QStringLiteral("Erasing entire EEPROM memory")},
                QStringLiteral("Erase successful"), QStringLiteral("Erase cancelled"), QStringLiteral("Erase failed"),
                true, 0, nullptr, true);
}

// memoryName only goes into the progress text, so it has to match memory. With a null memory
// nothing is erased and the bracket ends as a success.
void TargetInterface::eraseAllOf(TargetMemoryInterface *memory, const QString &memoryName)
{
    wholeMemory(QStringLiteral("Erasing all memory"),
                {QStringLiteral("Erasing entire ") + memoryName + QStringLiteral(" memory")},
                QStringLiteral("Erase successful"), QStringLiteral("Erase cancelled"), QStringLiteral("Erase failed"),
                true, 0, memory, false);
}

// Passes false for erase, so the erased lists and isErasable play no part in locking.
void TargetInterface::lockAll()
{
    wholeMemory(QStringLiteral("Locking All Memory"),
                {QStringLiteral("Locking entire FLASH memory"), QStringLiteral("Locking entire EEPROM memory")},
                QStringLiteral("Lock successful"), QStringLiteral("Lock cancelled"), QStringLiteral("Lock failed"),
                false, 1, nullptr, true);
}

void TargetInterface::lockAllOf(TargetMemoryInterface *memory, const QString &memoryName)
{
    wholeMemory(QStringLiteral("Locking all memory"),
                {QStringLiteral("Locking entire ") + memoryName + QStringLiteral(" memory")},
                QStringLiteral("Lock succesful"), QStringLiteral("Lock cancelled"), QStringLiteral("Lock failed"),
                false, 1, memory, false);
}

void TargetInterface::unlockAll()
{
    wholeMemory(QStringLiteral("Unlocking all memory"),
                {QStringLiteral("Unlocking entire FLASH memory"), QStringLiteral("Unlocking entire EEPROM memory")},
                QStringLiteral("Unlock successful"), QStringLiteral("Unlock cancelled"),
                QStringLiteral("Unlock failed"), false, 2, nullptr, true);
}

void TargetInterface::unlockAllOf(TargetMemoryInterface *memory, const QString &memoryName)
{
    wholeMemory(QStringLiteral("Unlocking all memory"),
                {QStringLiteral("Unlocking entire ") + memoryName + QStringLiteral(" memory")},
                QStringLiteral("Unlock successful"), QStringLiteral("Unlock cancelled"),
                QStringLiteral("Unlock failed"), false, 2, memory, false);
}

// --- The download of all load files ---

void TargetInterface::downloadLoadFiles(LoadFileList &list, bool useAlternateContents)
{
    m_progressDone = 0;
    // Loading comes first, since the overlap test works on the loaded and sorted entries. An
    // overlap throws before access is opened, so nothing has been erased or written by then.
    list.loadAndSort();
    if (list.hasOverlaps())
        throw HException("cannot download multiple load files because they overlap");
    m_progressDone = 0;
    // An outer bracket around those that eraseAll, eraseLoadFile and download open for themselves,
    // so beginAccess and endAccess are called nested here.
    beginAccess();
    try {
        // All erasing ends before the first write. An erase block can be wider than a file's
        // sections, so erasing and writing file by file could wipe bytes of a neighbour that was
        // just programmed.
        if (eraseAllBeforeDownload()) {
            eraseAll();
        } else {
            for (const LoadFileListEntry &entry : list.entries()) {
                if (entry.file->isMarkedForDownload())
                    eraseLoadFile(entry.file, QString::fromStdString(entry.name), useAlternateContents, true);
            }
        }
        m_progressDone = 0;
        // Passing true only permits a differential download; differentialApplies still decides for
        // each memory.
        for (const LoadFileListEntry &entry : list.entries()) {
            if (entry.file->isMarkedForDownload())
                download(entry.file, QString::fromStdString(entry.name), useAlternateContents, true);
        }
        downloadFinished();
    } catch (...) {
        // A failed erase or download has been logged by its own bracket, so this handler just
        // closes the outer access and passes the exception on.
        endAccess();
        throw;
    }
    endAccess();
}
