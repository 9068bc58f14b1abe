/*
 * Writes a minidump of the crashing process from within its own signal handler. The MinidumpWriter
 * constructor does the work that allocates memory beforehand: it fills a State, sets up an
 * alternate signal stack, publishes the State in activeState and only then installs handleCrash.
 * On a crash, writeDump streams the records through Output, writes the header last, and the signal
 * is raised again with its default action. Writers nest through State::outer, and the
 * pthread_create defined here gives threads started meanwhile an alternate stack of their own.
 */
#include "base/MinidumpWriter.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

// The index in this array is also the index in State::previous, where the replaced handlers are
// kept.
constexpr int handledSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
constexpr int signalCount = int(sizeof handledSignals / sizeof handledSignals[0]);

constexpr size_t pathLimit = 4096;
constexpr size_t stackLimit = 64 * 1024;
// After a stack overflow the stack pointer lies in the guard page of a thread's stack, or below
// the main stack's lowest page: the stack is the nearest readable mapping above it, within this.
constexpr uint64_t overflowReach = 2 * 1024 * 1024;
// SIGSTKSZ need not be a compile-time constant with glibc, hence a function. The result stays the
// same within a process, which ThreadAlternateStack relies on when it unmaps.
size_t alternateStackSize()
{
    return 64 * 1024 + size_t(SIGSTKSZ);
}
constexpr int moduleLimit = 1024;
constexpr size_t csdLimit = 512;

constexpr uint32_t dumpSignature = 0x504d444d; // "MDMP"
constexpr uint32_t dumpVersion = 0xa793;
constexpr uint32_t threadListStream = 3;
constexpr uint32_t moduleListStream = 4;
constexpr uint32_t exceptionStream = 6;
constexpr uint32_t systemInfoStream = 7;
constexpr int streamCount = 4;
constexpr uint16_t architectureAmd64 = 9;
constexpr uint32_t platformLinux = 0x8201;
constexpr uint32_t contextAmd64 = 0x00100000;
constexpr uint32_t contextControl = contextAmd64 | 0x1;
constexpr uint32_t contextInteger = contextAmd64 | 0x2;
constexpr uint32_t contextSegments = contextAmd64 | 0x4;
constexpr uint32_t contextFloatingPoint = contextAmd64 | 0x8;

// The file format's records are packed to 4 bytes.
#pragma pack(push, 4)
struct Location
{
    // Size and position of a block in the dump; an rva counts bytes from the start of the file.
    uint32_t dataSize;
    uint32_t rva;
};

struct Header
{
    uint32_t signature;
    uint32_t version;
    uint32_t numberOfStreams;
    uint32_t streamDirectoryRva;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint64_t flags;
};

struct Directory
{
    uint32_t streamType;
    Location location;
};

struct SystemInfo
{
    uint16_t processorArchitecture;
    uint16_t processorLevel;
    uint16_t processorRevision;
    uint8_t numberOfProcessors;
    uint8_t productType;
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint32_t buildNumber;
    uint32_t platformId;
    uint32_t csdVersionRva;
    uint16_t suiteMask;
    uint16_t reserved2;
    uint32_t vendorId[3];
    uint32_t versionInformation;
    uint32_t featureInformation;
    uint32_t amdExtendedCpuFeatures;
};

struct MemoryDescriptor
{
    uint64_t startOfMemoryRange;
    Location memory;
};

struct Thread
{
    uint32_t threadId;
    uint32_t suspendCount;
    uint32_t priorityClass;
    uint32_t priority;
    uint64_t teb;
    MemoryDescriptor stack;
    Location threadContext;
};

struct ExceptionRecord
{
    uint32_t exceptionCode;
    uint32_t exceptionFlags;
    uint64_t exceptionRecord;
    uint64_t exceptionAddress;
    uint32_t numberParameters;
    uint32_t unusedAlignment;
    uint64_t exceptionInformation[15];
};

struct ExceptionStreamRecord
{
    uint32_t threadId;
    uint32_t alignment;
    ExceptionRecord exception;
    Location threadContext;
};

struct Module
{
    uint64_t baseOfImage;
    uint32_t sizeOfImage;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint32_t moduleNameRva;
    uint32_t versionInfo[13];
    Location cvRecord;
    Location miscRecord;
    uint64_t reserved0;
    uint64_t reserved1;
};

// The x86-64 CONTEXT record.
struct Context
{
    uint64_t home[6];
    uint32_t contextFlags;
    uint32_t mxCsr;
    uint16_t segCs, segDs, segEs, segFs, segGs, segSs;
    uint32_t eFlags;
    uint64_t dr0, dr1, dr2, dr3, dr6, dr7;
    uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip;
    uint8_t floatSave[512];
    uint8_t vectorRegister[26 * 16];
    uint64_t vectorControl;
    uint64_t debugControl;
    uint64_t lastBranchToRip;
    uint64_t lastBranchFromRip;
    uint64_t lastExceptionToRip;
    uint64_t lastExceptionFromRip;
};
#pragma pack(pop)

// The sizes hold only with the packing above. Module, for example, has reserved0 at offset 92;
// natural alignment would move it to 96 and make the record 112 bytes instead of 108.
static_assert(sizeof(Header) == 32);
static_assert(sizeof(Directory) == 12);
static_assert(sizeof(SystemInfo) == 56);
static_assert(sizeof(Thread) == 48);
static_assert(sizeof(ExceptionStreamRecord) == 168);
static_assert(sizeof(Module) == 108);
static_assert(sizeof(Context) == 1232);
static_assert(offsetof(Context, rip) == 0xf8);

// 32 + 4 * 12 = 80 bytes at the start of the file, which writeDump reserves first and fills last.
constexpr uint32_t headerAndDirectorySize = sizeof(Header) + streamCount * sizeof(Directory);

// Buffered output to the dump file. Only write() is used, and the buffer is prepared beforehand.
struct Output
{
    int fd = -1;
    // Position in the file as if the buffer were already written, so rva() is right without a
    // flush.
    uint64_t offset = 0;
    // Stays set until the next start(). Later output is dropped but still counted, so callers need
    // to test it only once, after the final flush.
    bool failed = false;
    size_t used = 0;
    unsigned char buffer[8192];

    void start(int file)
    {
        fd = file;
        offset = 0;
        failed = false;
        used = 0;
    }

    // Goes on after short writes and interruptions. A result of 0 counts as failure, because
    // repeating it could loop forever.
    static bool writeAll(int file, const unsigned char *data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::write(file, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    void flush()
    {
        if (used > 0 && !failed && !writeAll(fd, buffer, used))
            failed = true;
        // Emptied on failure too, or put would find no room and never get done.
        used = 0;
    }

    // Cuts the data at the buffer's end: with 8000 bytes waiting and 500 more, 192 fill the
    // buffer, it is flushed, and 308 start the next one. A buffer that is exactly full waits for
    // the next put or flush.
    void put(const void *data, size_t size)
    {
        const unsigned char *bytes = static_cast<const unsigned char *>(data);
        offset += size;
        while (size > 0) {
            if (used == sizeof buffer)
                flush();
            size_t chunk = sizeof buffer - used;
            if (chunk > size)
                chunk = size;
            std::memcpy(buffer + used, bytes, chunk);
            used += chunk;
            bytes += chunk;
            size -= chunk;
        }
    }

    // The boundary may be 16 at most, the size of the zero block. Offset 90 aligned to 16 gets 6
    // zeros and becomes 96.
    void align(uint64_t boundary)
    {
        static const unsigned char zeros[16] = {};
        const uint64_t rest = offset % boundary;
        if (rest != 0)
            put(zeros, size_t(boundary - rest));
    }

    // Cut to 32 bits; writeDump throws away a file whose final offset does not fit.
    uint32_t rva() const { return uint32_t(offset); }

    // Copies memory of the crashed process straight from its address: the kernel answers
    // EFAULT for pages that are not readable, where touching them here would fault again.
    size_t putMemory(uint64_t address, size_t size)
    {
        // The bytes written directly below must land behind those still in the buffer.
        flush();
        if (failed)
            return 0;
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, reinterpret_cast<const void *>(address + done), size - done);
            if (n < 0 && errno == EINTR)
                continue;
            // An unreadable page ends the copy without setting failed. The caller gets the count
            // that was really written and records that as the size.
            if (n <= 0)
                break;
            done += size_t(n);
        }
        offset += done;
        return done;
    }
};

// One parsed line; path points into the text that was parsed and is valid only as long as that
// text.
struct MapsLine
{
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t inode = 0;
    uint64_t devMajor = 0;
    uint64_t devMinor = 0;
    bool readable = false;
    bool executable = false;
    const char *path = nullptr;
    size_t pathLength = 0;
};

} // namespace

// Holds all that the handler needs, since it cannot allocate in a crashed process: the heap may be
// damaged or its lock held. make_unique value-initializes the record, so fields without an
// initializer of their own, such as hasFolder and ownAltStack, start as zero.
struct MinidumpWriter::State
{
    char folder[pathLimit];
    bool hasFolder;
    Callback callback;
    void *context;
    // The writer that was active when this one was created, or null; activeState is the head of
    // this chain.
    State *outer;
    struct sigaction previous[signalCount];

    std::unique_ptr<char[]> altStack;
    bool ownAltStack;
    // Meaningful only while ownAltStack is true.
    stack_t previousAltStack;

    SystemInfo systemInfo;
    uint16_t csdText[csdLimit];
    uint32_t csdLength;

    // Scratch space of the signal handler.
    char dumpPath[pathLimit + 64];
    Output out;
    Context threadContext;
    char readBuffer[4096];
    char line[pathLimit + 256];
    size_t lineLength;
    bool lineTooLong;
    uint16_t utf16[pathLimit + 1];
    Module modules[moduleLimit];
    int moduleCount;
    // writeDump sets this before readMappings, which looks for the mapping around or above it.
    // stackEnd stays 0 when there is none.
    uint64_t stackPointer;
    uint64_t stackStart;
    uint64_t stackEnd;
    // The run fields describe the sequence of mappings being joined into one module. They are kept
    // across lines, because a run shows its end only in the line after it.
    bool runActive;
    bool runExecutable;
    uint64_t runStart, runEnd, runInode, runMajor, runMinor;
    char runPath[pathLimit];
    size_t runPathLength;
};

namespace {

using State = MinidumpWriter::State;

// Atomic because the handler and pthread_create read it on whatever thread they run.
std::atomic<State *> activeState{nullptr};

// Decodes UTF-8, taking each malformed byte as U+FFFD; stops when out is full.
size_t toUtf16(const char *text, size_t length, uint16_t *out, size_t capacity)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *end = p + length;
    size_t count = 0;
    while (p < end) {
        uint32_t code = 0xfffd;
        size_t extra = 0;
        // Bounds for the second byte of a sequence. The special lead bytes narrow them: 0xe0 and
        // 0xf0 exclude overlong forms, 0xed the surrogates and 0xf4 codes above U+10FFFF.
        unsigned char low = 0x80, high = 0xbf;
        const unsigned char b = *p;
        if (b < 0x80) {
            code = b;
        } else if (b >= 0xc2 && b <= 0xdf) {
            extra = 1;
            code = b & 0x1f;
        } else if (b >= 0xe0 && b <= 0xef) {
            extra = 2;
            code = b & 0x0f;
            if (b == 0xe0)
                low = 0xa0;
            if (b == 0xed)
                high = 0x9f;
        } else if (b >= 0xf0 && b <= 0xf4) {
            extra = 3;
            code = b & 0x07;
            if (b == 0xf0)
                low = 0x90;
            if (b == 0xf4)
                high = 0x8f;
        }
        // A malformed sequence uses up only its first byte, and decoding starts again at the next.
        // The bytes e2 82 at the end of the text thus give two U+FFFD.
        size_t used = 1;
        if (extra > 0) {
            bool valid = size_t(end - p) > extra;
            for (size_t i = 1; valid && i <= extra; ++i) {
                const unsigned char c = p[i];
                if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xbf))
                    valid = false;
                else
                    code = (code << 6) | (c & 0x3f);
            }
            if (valid)
                used += extra;
            else
                code = 0xfffd;
        }
        const size_t units = code >= 0x10000 ? 2 : 1;
        // Tested for the whole character, so a surrogate pair is never split at the end of the
        // output.
        if (count + units > capacity)
            break;
        if (units == 2) {
            // U+1F600 becomes 0xf600 here, and then the pair d83d de00.
            code -= 0x10000;
            out[count++] = uint16_t(0xd800 | (code >> 10));
            out[count++] = uint16_t(0xdc00 | (code & 0x3ff));
        } else {
            out[count++] = uint16_t(code);
        }
        p += used;
    }
    return count;
}

// A MINIDUMP_STRING: byte length, UTF-16LE units, terminating zero.
uint32_t putString(Output &out, const uint16_t *units, size_t count)
{
    out.align(4);
    const uint32_t rva = out.rva();
    // The stored length leaves out the terminator: three units give 6, though the string takes 4 +
    // 6 + 2 = 12 bytes.
    const uint32_t bytes = uint32_t(count * 2);
    const uint16_t terminator = 0;
    out.put(&bytes, sizeof bytes);
    out.put(units, count * 2);
    out.put(&terminator, sizeof terminator);
    return rva;
}

// Cuts the text where the buffer ends and terminates it in any case. length must be below capacity
// on entry; it stays so, which lets calls follow one another without checks.
void append(char *buffer, size_t &length, size_t capacity, const char *text)
{
    while (*text && length + 1 < capacity)
        buffer[length++] = *text++;
    buffer[length] = 0;
}

void appendHex(char *buffer, size_t &length, size_t capacity, const unsigned char *bytes,
               size_t count)
{
    static const char digits[] = "0123456789abcdef";
    // Needs room for both digits and the terminator, so no byte is left with a single digit.
    for (size_t i = 0; i < count && length + 2 < capacity; ++i) {
        buffer[length++] = digits[bytes[i] >> 4];
        buffer[length++] = digits[bytes[i] & 0xf];
    }
    buffer[length] = 0;
}

// Moves p past the digits and stops at the first other character; false when there was no digit at
// all. The caller checks the separator with expect.
bool parseNumber(const char *&p, const char *end, int base, uint64_t &value)
{
    value = 0;
    const char *first = p;
    while (p < end) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            break;
        value = value * uint64_t(base) + uint64_t(digit);
        ++p;
    }
    return p != first;
}

bool expect(const char *&p, const char *end, char c)
{
    if (p >= end || *p != c)
        return false;
    ++p;
    return true;
}

// "start-end perms offset major:minor inode   path"
bool parseMapsLine(const char *p, const char *end, MapsLine &line)
{
    uint64_t offset = 0;
    // The last test secures the four permission characters and the space behind them before p[0]
    // and p[2] are read.
    if (!parseNumber(p, end, 16, line.start) || !expect(p, end, '-')
        || !parseNumber(p, end, 16, line.end) || !expect(p, end, ' ') || end - p < 5)
        return false;
    line.readable = p[0] == 'r';
    line.executable = p[2] == 'x';
    p += 4;
    if (!expect(p, end, ' ') || !parseNumber(p, end, 16, offset) || !expect(p, end, ' ')
        || !parseNumber(p, end, 16, line.devMajor) || !expect(p, end, ':')
        || !parseNumber(p, end, 16, line.devMinor) || !expect(p, end, ' ')
        || !parseNumber(p, end, 10, line.inode))
        return false;
    while (p < end && *p == ' ')
        ++p;
    // The rest of the line is the path, blanks within it included. An anonymous mapping has none
    // and gets length 0.
    line.path = p;
    line.pathLength = size_t(end - p);
    return true;
}

// Turns the collected run into a module. Runs without an executable mapping, such as data files
// mapped into memory, are dropped, and so is everything beyond moduleLimit. Calling it with no
// active run does nothing.
void endModuleRun(State &s)
{
    if (s.runActive && s.runExecutable && s.moduleCount < moduleLimit) {
        Module &module = s.modules[s.moduleCount++];
        std::memset(&module, 0, sizeof module);
        module.baseOfImage = s.runStart;
        const uint64_t size = s.runEnd - s.runStart;
        // The record has only 32 bits for the size, so larger runs are capped.
        module.sizeOfImage = size > 0xffffffffu ? 0xffffffffu : uint32_t(size);
        const size_t units = toUtf16(s.runPath, s.runPathLength, s.utf16, pathLimit);
        // The name goes into the file at once while the record waits in modules. Names thus lie
        // before the module list, which writeDump can then write in one piece.
        module.moduleNameRva = putString(s.out, s.utf16, units);
    }
    s.runActive = false;
}

// Consecutive mappings of one file make one module; it counts when one of them is executable.
void takeMapsLine(State &s, const char *text, size_t length)
{
    MapsLine line;
    if (!parseMapsLine(text, text + length, line))
        return;
    // The lines come in address order: the first readable mapping that holds the stack pointer,
    // or failing that lies just above it, is the stack.
    if (line.readable && s.stackEnd == 0 && line.end > s.stackPointer
        && (line.start <= s.stackPointer || line.start - s.stackPointer <= overflowReach)) {
        // Below the stack pointer nothing is worth keeping. If the mapping starts above it, as
        // after an overflow with the pointer at 0x7000 and the stack from 0x8000, the whole
        // mapping counts from its start.
        s.stackStart = line.start <= s.stackPointer ? s.stackPointer : line.start;
        s.stackEnd = line.end;
    }
    // The slash excludes names such as [heap] and [stack]; the length limit makes sure that the
    // path fits runPath when it is copied below.
    const bool fileBacked = line.inode != 0 && line.pathLength > 0 && line.path[0] == '/'
        && line.pathLength < pathLimit;
    // A gap between two mappings of the file does not end the run and is included in the module's
    // size. Any line of something else in between does end it.
    if (fileBacked && s.runActive && line.inode == s.runInode && line.devMajor == s.runMajor
        && line.devMinor == s.runMinor && line.pathLength == s.runPathLength
        && std::memcmp(line.path, s.runPath, line.pathLength) == 0 && line.start >= s.runEnd) {
        s.runEnd = line.end;
        s.runExecutable = s.runExecutable || line.executable;
        return;
    }
    // Has to come before the run fields are overwritten, as it builds the module from them.
    endModuleRun(s);
    if (!fileBacked)
        return;
    s.runActive = true;
    s.runExecutable = line.executable;
    s.runStart = line.start;
    s.runEnd = line.end;
    s.runInode = line.inode;
    s.runMajor = line.devMajor;
    s.runMinor = line.devMinor;
    std::memcpy(s.runPath, line.path, line.pathLength);
    s.runPathLength = line.pathLength;
}

// Walks /proc/self/maps: writes the module names, gathers the modules and finds the stack bytes
// to keep: from the stack pointer to the end of its mapping, or after an overflow from the start
// of the stack above it.
void readMappings(State &s)
{
    s.moduleCount = 0;
    s.stackStart = 0;
    s.stackEnd = 0;
    s.runActive = false;
    s.lineLength = 0;
    s.lineTooLong = false;
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    // Not fatal: the dump then has no modules and no stack bytes, but still the registers and the
    // exception.
    if (fd < 0)
        return;
    for (;;) {
        const ssize_t n = ::read(fd, s.readBuffer, sizeof s.readBuffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // A line may be spread over several reads, so it is collected in s.line across them. A
        // line that does not fit there is skipped as a whole instead of being parsed in part.
        for (ssize_t i = 0; i < n; ++i) {
            const char c = s.readBuffer[i];
            if (c == '\n') {
                if (!s.lineTooLong)
                    takeMapsLine(s, s.line, s.lineLength);
                s.lineLength = 0;
                s.lineTooLong = false;
            } else if (s.lineLength < sizeof s.line) {
                s.line[s.lineLength++] = c;
            } else {
                s.lineTooLong = true;
            }
        }
    }
    if (s.lineLength > 0 && !s.lineTooLong)
        takeMapsLine(s, s.line, s.lineLength);
    // The last run has no following line that would end it.
    endModuleRun(s);
    ::close(fd);
}

// Opens a new file named by 16 random bytes as hexadecimal groups of 8, 4, 4, 4 and 12 digits.
// Answers the descriptor, or -1 with dumpPath empty.
int createDumpFile(State &s)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned char id[16] = {};
        // Does not wait for the random source. If it cannot deliver, time, process id and the
        // attempt number make up the name; the attempt number makes retries differ even when the
        // clock stands still.
        if (::syscall(SYS_getrandom, id, sizeof id, 1 /* GRND_NONBLOCK */) != long(sizeof id)) {
            timespec now = {};
            ::clock_gettime(CLOCK_REALTIME, &now);
            const uint64_t parts[2] = {uint64_t(now.tv_sec) ^ (uint64_t(::getpid()) << 32),
                                       uint64_t(now.tv_nsec) ^ (uint64_t(attempt) << 40)};
            std::memcpy(id, parts, sizeof id);
        }
        size_t length = 0;
        const size_t capacity = sizeof s.dumpPath;
        s.dumpPath[0] = 0;
        append(s.dumpPath, length, capacity, s.folder);
        append(s.dumpPath, length, capacity, "/");
        appendHex(s.dumpPath, length, capacity, id, 4);
        append(s.dumpPath, length, capacity, "-");
        appendHex(s.dumpPath, length, capacity, id + 4, 2);
        append(s.dumpPath, length, capacity, "-");
        appendHex(s.dumpPath, length, capacity, id + 6, 2);
        append(s.dumpPath, length, capacity, "-");
        appendHex(s.dumpPath, length, capacity, id + 8, 2);
        append(s.dumpPath, length, capacity, "-");
        appendHex(s.dumpPath, length, capacity, id + 10, 6);
        append(s.dumpPath, length, capacity, ".dmp");
        // O_EXCL makes the open fail on an existing file, so an earlier dump is not overwritten.
        // Memory contents can be private, hence access for the owner only.
        const int fd = ::open(s.dumpPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        // Only a name already taken or an interruption can go better next time; a missing folder
        // or a full disk cannot.
        if (errno != EEXIST && errno != EINTR)
            break;
    }
    s.dumpPath[0] = 0;
    return -1;
}

// Takes the registers from the signal frame, where they stand as they were at the crash and not as
// the handler has them. Fields without a source there stay 0. On other processors it answers false
// and no dump is made.
bool fillContext(Context &c, const ucontext_t *uc)
{
    std::memset(&c, 0, sizeof c);
#if defined(__x86_64__)
    const greg_t *g = uc->uc_mcontext.gregs;
    c.contextFlags = contextControl | contextInteger | contextSegments;
    // One register slot packs 16 bits each of cs, gs and fs, from the lowest bits up.
    const uint64_t segments = uint64_t(g[REG_CSGSFS]);
    c.segCs = uint16_t(segments);
    c.segGs = uint16_t(segments >> 16);
    c.segFs = uint16_t(segments >> 32);
    c.eFlags = uint32_t(g[REG_EFL]);
    c.rax = uint64_t(g[REG_RAX]);
    c.rcx = uint64_t(g[REG_RCX]);
    c.rdx = uint64_t(g[REG_RDX]);
    c.rbx = uint64_t(g[REG_RBX]);
    c.rsp = uint64_t(g[REG_RSP]);
    c.rbp = uint64_t(g[REG_RBP]);
    c.rsi = uint64_t(g[REG_RSI]);
    c.rdi = uint64_t(g[REG_RDI]);
    c.r8 = uint64_t(g[REG_R8]);
    c.r9 = uint64_t(g[REG_R9]);
    c.r10 = uint64_t(g[REG_R10]);
    c.r11 = uint64_t(g[REG_R11]);
    c.r12 = uint64_t(g[REG_R12]);
    c.r13 = uint64_t(g[REG_R13]);
    c.r14 = uint64_t(g[REG_R14]);
    c.r15 = uint64_t(g[REG_R15]);
    c.rip = uint64_t(g[REG_RIP]);
    // The kernel may supply no floating-point state; the flag is therefore set only when the copy
    // was made.
    if (const auto *fp = uc->uc_mcontext.fpregs) {
        static_assert(sizeof *fp == sizeof c.floatSave);
        std::memcpy(c.floatSave, fp, sizeof c.floatSave);
        c.mxCsr = fp->mxcsr;
        c.contextFlags |= contextFloatingPoint;
    }
    return true;
#else
    (void)uc;
    return false;
#endif
}

bool isFaultSignal(int sig)
{
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP;
}

bool writeDump(State &s, int sig, const siginfo_t *info, const ucontext_t *uc, uint32_t tid)
{
    // Emptied first, so that after an early return the call-back gets an empty path and not a
    // stale one.
    s.dumpPath[0] = 0;
    if (!s.hasFolder || !uc || !fillContext(s.threadContext, uc))
        return false;
    const int fd = createDumpFile(s);
    if (fd < 0)
        return false;
    Output &out = s.out;
    out.start(fd);

    // Holds the place of header and directory, whose entries need positions that are known only
    // after the streams are written.
    static const unsigned char zeros[headerAndDirectorySize] = {};
    out.put(zeros, sizeof zeros);

    SystemInfo systemInfo = s.systemInfo;
    const Location systemLocation = {sizeof systemInfo, out.rva()};
    // The string follows the record directly: 80 + 56 = 136 is a multiple of 4, so the alignment
    // in putString adds nothing and this position is right.
    systemInfo.csdVersionRva = systemLocation.rva + uint32_t(sizeof systemInfo);
    out.put(&systemInfo, sizeof systemInfo);
    putString(out, s.csdText, s.csdLength);

    out.align(16);
    const Location contextLocation = {sizeof(Context), out.rva()};
    out.put(&s.threadContext, sizeof(Context));

    ExceptionStreamRecord exception;
    std::memset(&exception, 0, sizeof exception);
    exception.threadId = tid;
    exception.exception.exceptionCode = uint32_t(sig);
    if (info) {
        exception.exception.exceptionFlags = uint32_t(info->si_code);
        // Only a fault raised by the processor carries an address; sent signals carry a sender.
        if (isFaultSignal(sig) && info->si_code > 0)
            exception.exception.exceptionAddress = uint64_t(reinterpret_cast<uintptr_t>(info->si_addr));
    }
    exception.threadContext = contextLocation;
    out.align(8);
    const Location exceptionLocation = {sizeof exception, out.rva()};
    out.put(&exception, sizeof exception);

    s.stackPointer = s.threadContext.rsp;
    // Must run before the position of the module list is taken, because it writes the module names
    // to the file.
    readMappings(s);
    out.align(4);
    const uint32_t moduleCount = uint32_t(s.moduleCount);
    const Location moduleLocation = {uint32_t(4 + moduleCount * sizeof(Module)), out.rva()};
    out.put(&moduleCount, sizeof moduleCount);
    out.put(s.modules, moduleCount * sizeof(Module));

    size_t stackSize = 0;
    if (s.stackEnd > s.stackStart) {
        stackSize = size_t(s.stackEnd - s.stackStart);
        // The stack grows downwards, so the bytes kept from stackStart on belong to the innermost
        // calls.
        if (stackSize > stackLimit)
            stackSize = stackLimit;
    }
    out.align(16);
    Thread thread;
    std::memset(&thread, 0, sizeof thread);
    thread.threadId = tid;
    thread.stack.startOfMemoryRange = s.stackEnd ? s.stackStart : s.stackPointer;
    thread.stack.memory.rva = out.rva();
    // The rva was taken the line before, since putMemory moves the offset. The size is what the
    // kernel could read, which may be less than asked for, or 0.
    thread.stack.memory.dataSize = uint32_t(out.putMemory(s.stackStart, stackSize));
    thread.threadContext = contextLocation;

    out.align(4);
    const uint32_t threadCount = 1;
    const Location threadLocation = {uint32_t(4 + sizeof thread), out.rva()};
    out.put(&threadCount, sizeof threadCount);
    out.put(&thread, sizeof thread);
    // Needed before the test below: a write error of the buffered rest shows only now.
    out.flush();

    bool ok = !out.failed && out.offset <= 0xffffffffu;
    if (ok) {
        struct
        {
            Header header;
            Directory directory[streamCount];
        } head;
        static_assert(sizeof head == headerAndDirectorySize);
        timespec now = {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        head.header = {dumpSignature, dumpVersion, streamCount, sizeof(Header), 0,
                       uint32_t(now.tv_sec), 0};
        head.directory[0] = {threadListStream, threadLocation};
        head.directory[1] = {moduleListStream, moduleLocation};
        head.directory[2] = {exceptionStream, exceptionLocation};
        head.directory[3] = {systemInfoStream, systemLocation};
        // pwrite replaces the reserved zeros at the start. Until then the file has no valid
        // signature, so a process killed midway leaves nothing that passes for a complete dump.
        ok = ::pwrite(fd, &head, sizeof head, 0) == ssize_t(sizeof head);
    }
    // Some file systems report a failed write only on close.
    if (::close(fd) != 0)
        ok = false;
    // A half-written dump is of no use to anybody.
    if (!ok)
        ::unlink(s.dumpPath);
    return ok;
}

// Resets all handled signals, not just this one, so that no further crash on the way out enters
// handleCrash again. The process ends once the caller has returned from the handler.
void endWithDefaultHandling(int sig, long tid)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int handled : handledSignals)
        ::sigaction(handled, &action, nullptr);
    // The signal is blocked while we run; it is delivered, now with its default action, as soon
    // as the handler returns. Faults would recur anyway, but sent signals would not.
    ::syscall(SYS_tgkill, ::getpid(), tid, sig);
}

void handleCrash(int sig, siginfo_t *info, void *context)
{
    static std::atomic<long> handlingThread{0};
    const int savedErrno = errno;
    const long tid = ::syscall(SYS_gettid);
    long expected = 0;
    // The first thread to crash claims the handler and never gives it back. On failure the
    // exchange puts the owner's id into expected, which tells a second crashing thread from the
    // owner coming back; the owner writes no second dump.
    if (!handlingThread.compare_exchange_strong(expected, tid)) {
        // Another thread is writing its dump and will end the process.
        if (expected != tid) {
            // pause returns after each handled signal, hence the loop.
            for (;;)
                ::pause();
        }
        endWithDefaultHandling(sig, tid);
        errno = savedErrno;
        return;
    }
    if (State *s = activeState.load()) {
        const bool written = writeDump(*s, sig, info, static_cast<const ucontext_t *>(context),
                                       uint32_t(tid));
        // Called also when no dump was written, with written false. It runs inside the signal
        // handler, so it may use only async-signal-safe functions.
        if (s->callback)
            s->callback(s->hasFolder ? s->folder : "", s->dumpPath, s->context, written);
    }
    endWithDefaultHandling(sig, tid);
    errno = savedErrno;
}

// Reads one number and moves on to the next digit, so repeated calls walk through a version:
// "5.15.0-91" gives 5, 15 and 0. At the end of the text it answers 0.
uint32_t leadingNumber(const char *&p)
{
    uint32_t value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10 + uint32_t(*p++ - '0');
    while (*p && (*p < '0' || *p > '9'))
        ++p;
    return value;
}

// Runs in the constructor, so that the handler has nothing left to query about the system. What
// cannot be found out stays 0.
void prepareSystemInfo(State &s)
{
    SystemInfo &info = s.systemInfo;
    info.processorArchitecture = architectureAmd64;
    info.platformId = platformLinux;
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    info.numberOfProcessors = processors <= 0 ? 1 : processors > 255 ? 255 : uint8_t(processors);
#if defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
        // CPUID spreads the vendor name over ebx, edx and ecx in this order.
        info.vendorId[0] = ebx;
        info.vendorId[1] = edx;
        info.vendorId[2] = ecx;
    }
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        info.versionInformation = eax;
        info.featureInformation = edx;
        // The extended family is added only for family 15, the extended model put in front from
        // family 6 on. 0x906ea gives family 6, model 0x9e and stepping 0xa, thus revision 0x9e0a.
        uint32_t family = (eax >> 8) & 0xf;
        uint32_t model = (eax >> 4) & 0xf;
        if (family == 0xf)
            family += (eax >> 20) & 0xff;
        if (family >= 6)
            model |= ((eax >> 16) & 0xf) << 4;
        info.processorLevel = uint16_t(family);
        info.processorRevision = uint16_t((model << 8) | (eax & 0xf));
    }
    if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx))
        info.amdExtendedCpuFeatures = edx;
#endif
    utsname names;
    if (::uname(&names) == 0) {
        const char *p = names.release;
        info.majorVersion = leadingNumber(p);
        info.minorVersion = leadingNumber(p);
        info.buildNumber = leadingNumber(p);
        char text[csdLimit];
        size_t length = 0;
        text[0] = 0;
        append(text, length, sizeof text, names.sysname);
        append(text, length, sizeof text, " ");
        append(text, length, sizeof text, names.release);
        append(text, length, sizeof text, " ");
        append(text, length, sizeof text, names.version);
        append(text, length, sizeof text, " ");
        append(text, length, sizeof text, names.machine);
        s.csdLength = uint32_t(toUtf16(text, length, s.csdText, csdLimit));
    }
}

// A thread has its own alternate stack setting, so this covers only the thread that creates the
// writer. A stack already installed is kept if it is large enough. Failure is tolerated: only
// crashes by stack overflow then go without a dump.
void installAlternateStack(State &s)
{
    stack_t current;
    if (::sigaltstack(nullptr, &current) != 0)
        return;
    const size_t size = alternateStackSize();
    if (!(current.ss_flags & SS_DISABLE) && current.ss_size >= size)
        return;
    s.altStack = std::make_unique<char[]>(size);
    stack_t ours;
    ours.ss_sp = s.altStack.get();
    ours.ss_flags = 0;
    ours.ss_size = size;
    if (::sigaltstack(&ours, &s.previousAltStack) == 0)
        s.ownAltStack = true;
    else
        s.altStack.reset();
}

// The alternate stack of a thread started while a writer is active: without one, a thread
// whose stack overflows has nowhere to run the handler and ends without a dump.
class ThreadAlternateStack
{
public:
    ThreadAlternateStack()
    {
        stack_t current;
        if (::sigaltstack(nullptr, &current) != 0
            || (!(current.ss_flags & SS_DISABLE) && current.ss_size >= alternateStackSize()))
            return;
        // Mapped directly instead of taken from the heap, and unmapped by the destructor when the
        // thread ends.
        void *memory = ::mmap(nullptr, alternateStackSize(), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            return;
        stack_t ours;
        ours.ss_sp = memory;
        ours.ss_flags = 0;
        ours.ss_size = alternateStackSize();
        if (::sigaltstack(&ours, nullptr) == 0)
            m_memory = memory;
        else
            ::munmap(memory, alternateStackSize());
    }
    ~ThreadAlternateStack()
    {
        if (!m_memory)
            return;
        stack_t off;
        std::memset(&off, 0, sizeof off);
        off.ss_flags = SS_DISABLE;
        // Unmap only after the kernel has let go of the stack; otherwise a later signal would run
        // on memory that is gone.
        if (::sigaltstack(&off, nullptr) == 0)
            ::munmap(m_memory, alternateStackSize());
    }
    ThreadAlternateStack(const ThreadAlternateStack &) = delete;
    ThreadAlternateStack &operator=(const ThreadAlternateStack &) = delete;

private:
    void *m_memory = nullptr;
};

// Carries the caller's routine to the new thread. It is allocated by pthread_create and belongs to
// the new thread once that has started.
struct ThreadStart
{
    void *(*routine)(void *);
    void *argument;
};

void *startWithAlternateStack(void *data)
{
    // Copied and freed before the routine runs, as the routine may end the thread without
    // returning here.
    const ThreadStart start = *static_cast<ThreadStart *>(data);
    delete static_cast<ThreadStart *>(data);
    // Ends with the routine, by return, pthread_exit or cancellation alike.
    const ThreadAlternateStack stack;
    return start.routine(start.argument);
}

using ThreadCreate = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);

ThreadCreate systemThreadCreate()
{
    // RTLD_NEXT skips the definition below; a plain lookup could find that one and call itself
    // without end. The result is looked up once.
    static const ThreadCreate next = reinterpret_cast<ThreadCreate>(::dlsym(RTLD_NEXT, "pthread_create"));
    return next;
}

} // namespace

// Every thread of the program is started here, also those that libraries start (this program's
// definition comes before the system's): while a writer is active, each new thread gets an
// alternate signal stack of its own.
extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes,
                              void *(*routine)(void *), void *argument)
{
    const ThreadCreate create = systemThreadCreate();
    if (!create)
        return EAGAIN;
    if (!activeState.load())
        return create(thread, attributes, routine, argument);
    // This function is called from C code, so failure has to be an error code and not an
    // exception.
    auto *start = new (std::nothrow) ThreadStart{routine, argument};
    if (!start)
        return EAGAIN;
    const int result = create(thread, attributes, startWithAlternateStack, start);
    // The thread was not started, so nobody else will free the record.
    if (result != 0)
        delete start;
    return result;
}

MinidumpWriter::MinidumpWriter(const char *folder, Callback callback, void *context)
    : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    // With an empty or overlong folder, hasFolder stays false: no dump is written, but the
    // handlers are installed and the call-back still runs.
    if (folder && *folder && std::strlen(folder) < pathLimit) {
        std::strcpy(s.folder, folder);
        s.hasFolder = true;
    }
    s.callback = callback;
    s.context = context;
    prepareSystemInfo(s);
    installAlternateStack(s);
    // Published before the handlers are in place, so that a crash right after their installation
    // finds this state.
    s.outer = activeState.exchange(&s);

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = handleCrash;
    // SA_ONSTACK makes the handler run on the alternate stack, without which a stack overflow
    // could not be handled.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // With all handled signals blocked while the handler runs, a second one cannot interrupt the
    // dump.
    for (int sig : handledSignals)
        sigaddset(&action.sa_mask, sig);
    for (int i = 0; i < signalCount; ++i)
        ::sigaction(handledSignals[i], &action, &s.previous[i]);
}

MinidumpWriter::~MinidumpWriter()
{
    State &s = *m_state;
    // Only the newest writer may put back the handlers it replaced. They are restored before
    // activeState moves on, so a crash in between still finds a living state.
    if (activeState.load() == &s) {
        for (int i = 0; i < signalCount; ++i)
            ::sigaction(handledSignals[i], &s.previous[i], nullptr);
        activeState.store(s.outer);
    } else {
        // A newer writer is active, so its handlers stay and this state is only taken out of the
        // chain. Otherwise the newer one would later make a deleted state active.
        for (State *p = activeState.load(); p; p = p->outer) {
            if (p->outer == &s) {
                p->outer = s.outer;
                break;
            }
        }
    }
    if (s.ownAltStack) {
        stack_t current;
        // sigaltstack speaks only for the calling thread. If the stack found here is not ours, the
        // writer is being destroyed on another thread, or the stack has been replaced since.
        if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == s.altStack.get())
            ::sigaltstack(&s.previousAltStack, nullptr);
        else
            (void)s.altStack.release(); // still installed on another thread: must stay valid
    }
}
