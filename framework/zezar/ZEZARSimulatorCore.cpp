/*
 * Runs 32-bit RISC-V machine code one instruction at a time on a shared target state. execute
 * fetches the record for the pc, decoding it when needed, and calls its stored entry point, which
 * unpacks the operands and runs the matching handler on the core. Loads and stores go through the
 * bus, which calls back for the watched timer registers. afterInstruction then settles timer and
 * interrupts whenever the instruction count reaches eventAt. The cycle count lives in cycleOffset
 * while code runs, so step and run both end by writing it back to the CSR cells.
 */
#include "zezar/ZEZARSimulatorCore.h"

#include "zezar/StandardARMSimulatorMemoryImpl.h"
#include "zezar/ZEZARTargetState.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace {

namespace csr {
// These three numbers are views of one byte, which readCsr and writeCsr keep in the cell of
// fflags: the flags in bits 0 to 4, the rounding mode in bits 5 to 7. A byte of 0x65 reads as
// fflags 5 and frm 3.
constexpr std::uint32_t fflags = 0x001;
constexpr std::uint32_t frm = 0x002;
constexpr std::uint32_t fcsr = 0x003;
constexpr std::uint32_t mstatus = 0x300;
constexpr std::uint32_t misa = 0x301;
constexpr std::uint32_t mie = 0x304;
constexpr std::uint32_t mtvec = 0x305;
constexpr std::uint32_t mepc = 0x341;
constexpr std::uint32_t mcause = 0x342;
constexpr std::uint32_t mtval = 0x343;
constexpr std::uint32_t mip = 0x344;
constexpr std::uint32_t mcycle = 0xB00;
constexpr std::uint32_t minstret = 0xB02;
constexpr std::uint32_t mcycleh = 0xB80;
constexpr std::uint32_t minstreth = 0xB82;
constexpr std::uint32_t cycle = 0xC00;
constexpr std::uint32_t time = 0xC01;
constexpr std::uint32_t instret = 0xC02;
constexpr std::uint32_t cycleh = 0xC80;
constexpr std::uint32_t timeh = 0xC81;
constexpr std::uint32_t instreth = 0xC82;
} // namespace csr

namespace status {
constexpr std::uint32_t mie = 1u << 3;
constexpr std::uint32_t mpie = 1u << 7;
// A two-bit field; both bits set mean machine mode, so OR-ing this in is enough to record it.
constexpr std::uint32_t mpp = 3u << 11;
constexpr std::uint32_t fs = 3u << 13;
constexpr std::uint32_t xs = 3u << 15;
constexpr std::uint32_t sd = 1u << 31;
} // namespace status

constexpr std::uint32_t misaReset = 0x4000112D;
// Sets the FS field to 1, its initial state: floating point is on but not dirty, so SD stays
// clear.
constexpr std::uint32_t mstatusReset = 0x00002000;
// Bit 7, the same number as the timer's entry in interruptOrder and its cause in mcause.
constexpr std::uint32_t mtip = 1u << 7;
constexpr std::uint32_t causeIllegalInstruction = 2;
constexpr std::uint32_t causeMachineEcall = 11;

// Interrupts in the order the privileged architecture takes them when several are pending:
// external, software, timer (machine before supervisor), then the remaining low bits.
constexpr std::uint32_t interruptOrder[12] = {11, 3, 7, 9, 1, 5, 10, 2, 6, 8, 0, 4};

// Copies instead of casting the pointer, since an instruction may start at any even address. The
// word has the host's byte order, so the host must be little-endian.
std::uint32_t littleWord(const std::uint8_t *bytes)
{
    std::uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// Where each operand of a handler lives in a decoded instruction: its one std::int32_t in
// the immediate, the others in the fields in order.
template <typename... Argument>
struct OperandLayout
{
    // The extra false at the end keeps the array from having length zero for a handler without
    // operands, such as fence.
    static constexpr bool isImmediate[sizeof...(Argument) + 1] = {std::is_same_v<Argument, std::int32_t>..., false};
    static constexpr int immediates = (0 + ... + (std::is_same_v<Argument, std::int32_t> ? 1 : 0));
    static_assert(immediates <= 1, "a handler takes at most one signed operand");

    // Counts the unsigned operands in front of a position. For lb(rd, offset, rs1), rd gets field
    // 0 and rs1 field 1, because the signed offset between them takes no field.
    // ZEZARInstructionRecorder::store must fill the fields in the same order.
    static constexpr std::size_t fieldOf(std::size_t position)
    {
        std::size_t field = 0;
        for (std::size_t i = 0; i < position; ++i)
            field += isImmediate[i] ? 0 : 1;
        return field;
    }
};

// Left without a body, so only signatures that return void, matched by the specialisation below,
// can be used.
template <typename Signature>
struct Operands;

template <typename... Argument>
struct Operands<void(Argument...)>
{
    using Layout = OperandLayout<Argument...>;

    // Undoes what the recorder stored: the signed operand comes from the immediate, any other from
    // its 16-bit field, widened with zeros.
    template <std::size_t I, typename A>
    static A get(const ZEZARDecodedInstruction &d)
    {
        if constexpr (std::is_same_v<A, std::int32_t>)
            return d.immediate;
        else
            return static_cast<A>(d.field[Layout::fieldOf(I)]);
    }
    template <typename Call, std::size_t... I>
    static void apply(const ZEZARDecodedInstruction &d, Call &&call, std::index_sequence<I...>)
    {
        call(get<I, Argument>(d)...);
    }
    template <typename Call>
    static void apply(const ZEZARDecodedInstruction &d, Call &&call)
    {
        apply(d, call, std::index_sequence_for<Argument...>{});
    }
};

// One entry point per handler that calls the core's handler directly, not through the
// virtual table, so integer handlers are inlined into it.
#define ZEZAR_THUNK(name, parameters, arguments)                                                    \
    __attribute__((flatten)) void name##Thunk(ZEZARSimulatorCore &core, const ZEZARDecodedInstruction &d) \
    {                                                                                              \
        Operands<void parameters>::apply(d, [&core](auto... a) { core.ZEZARSimulatorCore::name(a...); }); \
    }
// Expands once per handler in the list. The recorder expands the same list below and takes the
// address of each of these functions, so both stay in step when a handler is added.
ZEZAR_DECODE_HANDLERS(ZEZAR_THUNK)
#undef ZEZAR_THUNK

} // namespace

// The decoder run once per address: each handler stores its entry point and operands.
struct ZEZARInstructionRecorder final : ZEZARDecode
{
    explicit ZEZARInstructionRecorder(ZEZARDecodedInstruction &into)
        : target(into)
    {
    }

    // Returns a callable that the override invokes at once with its own arguments. The comma fold
    // runs from left to right, so the unsigned values land in the field order that
    // OperandLayout::fieldOf works out.
    auto recordAs(ZEZARDecodedInstruction::Execute execute)
    {
        return [this, execute](auto... values) {
            target.execute = execute;
            [[maybe_unused]] std::size_t field = 0;
            (store(values, field), ...);
        };
    }

    // Overload resolution on the operand's type picks the store. This one leaves the field index
    // alone, so an immediate uses up no field.
    void store(std::int32_t value, std::size_t &) { target.immediate = value; }
    // Keeps the low 16 bits, which is enough for register numbers, shift amounts and 12-bit CSR
    // numbers.
    void store(std::uint32_t value, std::size_t &field) { target.field[field++] = static_cast<std::uint16_t>(value); }

// The list passes the arguments with their parentheses, so they become the call on the callable
// that recordAs returns.
#define ZEZAR_RECORD(name, parameters, arguments) \
    void name parameters override { recordAs(&name##Thunk) arguments; }
    ZEZAR_DECODE_HANDLERS(ZEZAR_RECORD)
#undef ZEZAR_RECORD

    ZEZARDecodedInstruction &target;
};

ZEZARSimulatorCore::ZEZARSimulatorCore(ZEZARTargetState &state)
    : s(state)
    , bus(code)
{
}

ZEZARSimulatorCore::~ZEZARSimulatorCore() = default;

// Swaps in a memory together with the addresses of its timer registers. The addresses must be set
// before resolveTimer, which reads them and asks the bus for its memory.
void ZEZARSimulatorCore::attachMemory(StandardARMSimulatorMemoryImpl *memory, std::uint32_t timer,
                                      std::uint32_t comparator)
{
    // Code pages hold host pointers into the memory attached so far, so they are dropped before
    // another one takes its place.
    code.flush();
    bus.attach(memory);
    bus.setWatcher(this);
    timerAddress = timer;
    comparatorAddress = comparator;
    loadCounters();
    resolveTimer();
}

bool ZEZARSimulatorCore::hasMemory() const
{
    return bus.memory() != nullptr;
}

// The counters live outside the CSR cells while the hart runs; these bring them together.
void ZEZARSimulatorCore::loadCounters()
{
    // Keeps only the distance between mcycle and the instruction count, so nothing has to be added
    // per instruction. With mcycle 100 at instruction 1000 the offset is -900, wrapped to 64 bits,
    // and at instruction 1005 the sum gives 105 again. Anything that changes the cells directly
    // has to be followed by this call.
    const std::uint64_t mcycle = (static_cast<std::uint64_t>(s.csr[csr::mcycleh]) << 32) | s.csr[csr::mcycle];
    cycleOffset = mcycle - s.instructions;
}

// The reverse of loadCounters, called when step and run end. During a burst these four cells are
// out of date, which is why readCsr works from the offset instead of reading them.
void ZEZARSimulatorCore::storeCounters()
{
    const std::uint64_t mcycle = cycleOffset + s.instructions;
    s.csr[csr::mcycle] = s.csr[csr::minstret] = static_cast<std::uint32_t>(mcycle);
    s.csr[csr::mcycleh] = s.csr[csr::minstreth] = static_cast<std::uint32_t>(mcycle >> 32);
}

// Sets up the timer for the current memory and addresses. All ranges are unwatched first, so that
// a register that is no longer there does not keep its old watch. Each watch covers 8 bytes
// because both registers are 64 bits wide.
void ZEZARSimulatorCore::resolveTimer()
{
    timer.configure(bus.memory(), timerAddress, comparatorAddress, s.instructions);
    for (int range = 0; range < ZEZARMemoryAccess::watchedRanges; ++range)
        bus.unwatch(range);
    if (timer.hasTimer())
        bus.watch(timerRange, timerAddress, 8);
    if (timer.hasComparator())
        bus.watch(comparatorRange, comparatorAddress, 8);
    timerChanged = true;
    raiseEvent();
}

// The time follows from the instruction count and is not updated at every instruction, so the
// timer is given the count just before its register is read. Reads of the comparator need no
// preparation.
void ZEZARSimulatorCore::beforeRead(int range)
{
    if (range == timerRange)
        timer.show(s.instructions);
}

// A range other than the timer's is taken as the comparator. MTIP is not touched here: the flag
// and the event make afterInstruction work it out once the storing instruction is complete.
void ZEZARSimulatorCore::afterWrite(int range)
{
    if (range == timerRange)
        timer.timeWritten(s.instructions);
    else
        timer.comparatorWritten();
    timerChanged = true;
    raiseEvent();
}

// False for the jumps to themselves, which stop the hart before they run and are never kept.
bool ZEZARSimulatorCore::decodeAt(std::uint32_t pc, const std::uint8_t *bytes, ZEZARDecodedInstruction &instruction)
{
    ZEZARInstructionRecorder recorder(instruction);
    // The first half-word settles the length: low bits 11 mean 32 bits, anything else 16. Only in
    // the 32-bit case are bytes 2 and 3 read.
    const auto first = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    if ((first & 3) == 3) {
        const std::uint32_t word = littleWord(bytes);
        // A jal x0 with offset 0. Nothing has been stored at this point, so an empty record stays
        // empty and a later fetch of this pc comes back here and stops again.
        if (word == 0x0000006F)
            return false;
        instruction.length = 4;
        recorder.decode(pc, word);
        return true;
    }
    // The compressed form of the same jump, c.j with offset 0.
    if (first == 0xA001)
        return false;
    instruction.length = 2;
    recorder.decodeCompressed(pc, first);
    return true;
}

// The common case: the instruction at pc was decoded before. page comes in as the page of the
// previous instruction, which usually holds this one too.
inline const ZEZARDecodedInstruction *ZEZARSimulatorCore::fetch(std::uint32_t pc, ZEZARCodeCache::Page *&page)
{
    // There is one entry per half-word, so byte offset 6 in the chunk is entry 3. An odd pc must
    // not get this far, as the shift would give it the entry of the even address below.
    if (page->chunk == pc >> ZEZARCodeCache::chunkShift && (pc & 1) == 0) {
        const ZEZARDecodedInstruction &entry = page->entries[(pc & (ZEZARCodeCache::chunkBytes - 1)) >> 1];
        // An entry without an entry point has not been decoded yet and takes the slow way.
        if (entry.execute)
            return &entry;
    }
    const ZEZARDecodedInstruction *instruction = fetchSlow(pc);
    page = fetchedPage;
    return instruction;
}

// Decodes the instruction at pc into its code page, or into the scratch record where it
// cannot be kept; null when the hart stops before it (nothing mapped, a jump to itself).
// fetchedPage becomes the page that counts the instruction.
const ZEZARDecodedInstruction *ZEZARSimulatorCore::fetchSlow(std::uint32_t pc)
{
    ZEZARCodeCache::Page *&page = fetchedPage;
    // An odd pc has no entry of its own, so it goes to the page of no chunk and is read and
    // decoded through scratch.
    if (pc & 1) {
        page = code.none();
    } else {
        page = code.find(pc);
        if (page == code.none()) {
            bool structural = false;
            if (const std::uint8_t *host = bus.chunkHost(pc, false, structural)) {
                page = code.create(pc, host, s.counts.page(pc));
                // The chunk now holds code: its writes must go where the cache hears of them.
                bus.flushWrites();
            } else if (!structural) {
                // There are no host bytes to decode from, but the chunk gets a page all the same,
                // so that its instructions are counted there. The decoding itself goes through
                // scratch. If structural was set, no page is made.
                page = code.create(pc, nullptr, s.counts.page(pc));
            }
        }
        const std::uint32_t within = pc & (ZEZARCodeCache::chunkBytes - 1);
        // Decoding straight from host memory is the only path that fills a lasting entry; the
        // others fall through to the read below.
        if (page->host) {
            const std::uint8_t *bytes = page->host + within;
            const bool wide = (bytes[0] & 3) == 3;
            // A 32-bit instruction that runs into the next chunk is decoded each time.
            if (!wide || within + 4 <= ZEZARCodeCache::chunkBytes) {
                ZEZARDecodedInstruction &entry = page->entries[within >> 1];
                return decodeAt(pc, bytes, entry) ? &entry : nullptr;
            }
        }
    }
    // scratch is overwritten by the next fetch that ends up here, so the returned pointer is good
    // for one instruction only.
    std::uint8_t bytes[4];
    if (!bus.readBlock(pc, 4, bytes) || !decodeAt(pc, bytes, scratch))
        return nullptr;
    // Without a page of its own the instruction is counted here (it runs now) and the
    // count of the step goes to the page of no chunk.
    if (page == code.none())
        s.counts.increment(pc);
    return &scratch;
}

// The per-instruction part of a step; false when nothing ran (the hart stopped before it).
// page carries the code page from one instruction to the next.
__attribute__((always_inline)) inline bool ZEZARSimulatorCore::execute(ZEZARCodeCache::Page *&page)
{
    // The caller passes a valid page, code.none() to begin with, and keeps it between calls; fetch
    // replaces it when the pc leaves the chunk.
    const std::uint32_t pc = s.programCounter;
    const ZEZARDecodedInstruction *instruction = fetch(pc, page);
    if (!instruction) {
        // The pc, the trace and the counts stay as they were, so the state still points at the
        // instruction that could not run.
        stopped = true;
        return false;
    }
    // Handlers use this for pc-relative targets, return addresses and mepc, because programCounter
    // already points past the instruction when they run.
    currentPc = pc;
    // The pc moves on before the instruction runs; jumps and traps set it again.
    s.programCounter = pc + instruction->length;
    instruction->execute(*this, *instruction);
    // Handlers may write x0 freely; clearing it here makes the next instruction read 0.
    s.x[0] = 0;
    s.trace.record(s.instructions, pc);
    ++page->counts[pc & (ZEZARCodeCache::chunkBytes - 1)];
    // Counted last, so an instruction that reads mcycle sees the number without itself.
    ++s.instructions;
    return true;
}

// What may follow an instruction and rarely does: the timer reaching its comparator, an
// interrupt, a stop. Anything that can change them raises attention.
void ZEZARSimulatorCore::afterInstruction()
{
    // The order matters: the timer comes first, so that an MTIP bit set here can be taken as an
    // interrupt in the same pass, and eventAt comes last.
    std::uint32_t *cells = s.csr.data();
    if (timerChanged || s.instructions >= timerDeadline) {
        timerChanged = false;
        if (timer.hasTimer() && timer.hasComparator()) {
            const bool expired = timer.expired(s.instructions);
            // MTIP is set and cleared by the comparison alone, so moving the comparator into the
            // future also withdraws the interrupt.
            cells[csr::mip] = expired ? (cells[csr::mip] | mtip) : (cells[csr::mip] & ~mtip);
            timerDeadline = timer.deadline(s.instructions);
        } else {
            timerDeadline = ZEZARMachineTimer::never;
        }
    }
    if (cells[csr::mstatus] & status::mie) {
        // The mask leaves causes 0 to 11, which are exactly the ones in interruptOrder, so
        // takeInterrupt finds one whenever the result is not zero.
        if (const std::uint32_t pending = cells[csr::mie] & cells[csr::mip] & 0xFFF)
            takeInterrupt(pending);
    }
    // Also puts an end to a raised event, which had set eventAt to 0. A deadline beyond the burst
    // is left to a later run.
    eventAt = timerDeadline < burstEnd ? timerDeadline : burstEnd;
}

// Runs one instruction and then always looks at timer and interrupts, without asking eventAt.
// Breakpoints on the pc are tested in runBurst only, so a step goes through them.
void ZEZARSimulatorCore::step()
{
    ZEZARCodeCache::Page *page = code.none();
    burstEnd = s.instructions + 1;
    if (execute(page))
        afterInstruction();
    storeCounters();
}

// Built twice, so that a run without breakpoints has no lookup after each instruction.
template <bool withBreakpoints>
void ZEZARSimulatorCore::runBurst()
{
    // Ends in one of three ways: execute finds nothing to run, an event shows a stop or the end of
    // the burst, or the next pc has a breakpoint.
    ZEZARCodeCache::Page *page = code.none();
    while (execute(page)) {
        // One comparison covers the end of the burst, the timer and every raised event.
        if (s.instructions >= eventAt) {
            afterInstruction();
            if (stopped || s.instructions >= burstEnd)
                return;
        }
        // The test follows an instruction and looks at the next pc. A run that starts on a
        // breakpoint therefore gets past it instead of stopping at once.
        if (withBreakpoints && s.breakpoints.contains(s.programCounter)) {
            stopped = true;
            return;
        }
    }
}

// Runs up to count instructions; zero or less runs none. The result is the stop flag, so false
// means the burst was used up and the caller may go on with another run.
bool ZEZARSimulatorCore::run(int count)
{
    if (count <= 0)
        return stopped;
    // At instruction 1000 with a count of 50 the burst ends at 1050. If the timer is due at 1020,
    // eventAt is 1020 first, and afterInstruction then moves it on to the next deadline or to
    // 1050, whichever is earlier.
    burstEnd = s.instructions + static_cast<std::uint64_t>(count);
    // An event raised before the run (eventAt 0) is looked at after the first instruction.
    if (eventAt != 0)
        eventAt = timerDeadline < burstEnd ? timerDeadline : burstEnd;
    if (s.breakpoints.count() != 0)
        runBurst<true>();
    else
        runBurst<false>();
    storeCounters();
    return stopped;
}

// Clears registers, CSRs and, if one is attached, memory. The pc and the instruction count are
// left alone; the counters restart because their offsets are set against the current count.
void ZEZARSimulatorCore::reset(bool halt)
{
    cycleCounterOn = true;
    cycleCounterValue = 0;
    cycleCounterMark = s.instructions;
    stopped = halt;
    s.x.fill(0);
    s.f.fill(0);
    s.csr.fill(0);
    s.csr[csr::misa] = misaReset;
    s.csr[csr::mstatus] = mstatusReset;
    // Has to follow the clearing of the cells: mcycle is now 0, so the offset becomes minus the
    // instruction count.
    loadCounters();
    if (StandardARMSimulatorMemoryImpl *memory = bus.memory()) {
        memory->resetMemory();
        // Decoded code and the bus's translations date from before the memory was reset, so both
        // are dropped before the timer is set up again.
        code.flush();
        bus.flush();
        resolveTimer();
        // Comes after resolveTimer, which configures the timer whose time is set to 0 here.
        timer.setTime(0, s.instructions);
    }
    // MTIP follows the timer again from the next instruction on.
    timerDeadline = 0;
}

bool ZEZARSimulatorCore::cycleCounterRunning() const
{
    return cycleCounterOn;
}

// The count so far is saved first, while cycleCount still sees the old mark and the old on state.
// Running from 1000 and stopped at 1200 it holds 200; started again at 1500 it shows 230 at
// instruction 1530.
void ZEZARSimulatorCore::setCycleCounter(bool run, bool zero)
{
    cycleCounterValue = zero ? 0 : cycleCount();
    cycleCounterMark = s.instructions;
    cycleCounterOn = run;
}

std::uint32_t ZEZARSimulatorCore::cycleCount() const
{
    if (!cycleCounterOn)
        return cycleCounterValue;
    // The difference is cut to 32 bits, so the counter wraps as a 32-bit register does.
    return cycleCounterValue + static_cast<std::uint32_t>(s.instructions - cycleCounterMark);
}

// Works out the values that have no current cell of their own; other numbers read their cell as it
// is. Masking to 12 bits keeps the index in range.
std::uint32_t ZEZARSimulatorCore::readCsr(std::uint32_t number) const
{
    const std::uint32_t fcsr = s.csr[csr::fflags];
    const std::uint64_t mcycle = cycleOffset + s.instructions;
    switch (number & 0xFFF) {
    case csr::fflags: return fcsr & 0x1F;
    case csr::frm: return (fcsr >> 5) & 7;
    case csr::fcsr: return fcsr & 0xFF;
    // minstret follows mcycle; the user counters show the machine counters and mtime.
    case csr::mcycle:
    case csr::minstret:
    case csr::cycle:
    case csr::instret: return static_cast<std::uint32_t>(mcycle);
    case csr::mcycleh:
    case csr::minstreth:
    case csr::cycleh:
    case csr::instreth: return static_cast<std::uint32_t>(mcycle >> 32);
    // Without a timer register in memory both halves of the time read as 0.
    case csr::time: return timer.hasTimer() ? static_cast<std::uint32_t>(timer.time(s.instructions)) : 0;
    case csr::timeh: return timer.hasTimer() ? static_cast<std::uint32_t>(timer.time(s.instructions) >> 32) : 0;
    default: return s.csr[number & 0xFFF];
    }
}

// Stores a value with its side effects. Changes that can make an interrupt due raise an event, so
// that afterInstruction looks at them right after this instruction and not at the end of the
// burst.
void ZEZARSimulatorCore::writeCsr(std::uint32_t number, std::uint32_t value)
{
    std::uint32_t &fcsr = s.csr[csr::fflags];
    const std::uint64_t mcycle = cycleOffset + s.instructions;
    switch (number & 0xFFF) {
    // Only the bits of the named view change; the rest of the shared byte stays.
    case csr::fflags: fcsr = (fcsr & ~0x1Fu) | (value & 0x1F); break;
    case csr::frm: fcsr = (fcsr & ~0xE0u) | ((value & 7) << 5); break;
    case csr::fcsr: fcsr = value & 0xFF; break;
    // A write replaces one half and keeps the other, and only the offset moves. Writing 7 to the
    // low half of 0x100000005 gives 0x100000007. This instruction is counted afterwards, so the
    // next one reads 8 in the low half.
    case csr::mcycle: cycleOffset = ((mcycle & 0xFFFFFFFF00000000ull) | value) - s.instructions; break;
    case csr::mcycleh:
        cycleOffset = ((static_cast<std::uint64_t>(value) << 32) | (mcycle & 0xFFFFFFFFu)) - s.instructions;
        break;
    case csr::mstatus: {
        // SD summarises a dirty floating-point or extension state.
        const bool dirty = (value & status::fs) == status::fs || (value & status::xs) == status::xs;
        s.csr[csr::mstatus] = (value & ~status::sd) | (dirty ? status::sd : 0);
        // MIE may have just been set with an interrupt already pending.
        raiseEvent();
        break;
    }
    case csr::mip:
        // MTIP is the timer's: it is worked out again after this instruction.
        s.csr[csr::mip] = value;
        timerChanged = true;
        raiseEvent();
        break;
    case csr::mie:
        s.csr[csr::mie] = value;
        raiseEvent();
        break;
    default: s.csr[number & 0xFFF] = value; break;
    }
}

bool ZEZARSimulatorCore::writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *data)
{
    return bus.writeBlock(address, length, data);
}

// Returns false if any byte was missing, with the buffer filled to its full length all the same.
// Six bytes of which the last two are not mapped give four bytes of data, two zeros and false. A
// length of 0 gives true and leaves the buffer alone.
bool ZEZARSimulatorCore::readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    std::uint32_t offset = 0;
    StandardARMSimulatorMemoryImpl *memory = bus.memory();
    // A range that lies within one region is read in one piece.
    if (memory && length != 0 && memory->findRegion(address, length, offset))
        return bus.readBlock(address, length, buffer);
    // Across regions or outside them: byte by byte, and what is not there reads as 0.
    bool complete = true;
    for (std::uint32_t i = 0; i < length; ++i) {
        if (!bus.readBlock(address + i, 1, buffer + i)) {
            buffer[i] = 0;
            complete = false;
        }
    }
    return complete;
}

// Fills in the trap CSRs and returns the handler's address without jumping, so each caller sets
// the pc itself.
std::uint32_t ZEZARSimulatorCore::enterTrapVector(std::uint32_t cause, std::uint32_t returnAddress,
                                                  std::uint32_t value, bool interrupt)
{
    std::uint32_t *cells = s.csr.data();
    cells[csr::mcause] = (interrupt ? 0x80000000u : 0u) | cause;
    cells[csr::mepc] = returnAddress;
    cells[csr::mtval] = value;
    const std::uint32_t old = cells[csr::mstatus];
    // MIE moves to MPIE and is cleared, which keeps further interrupts out until mret or the
    // handler sets it again. An mstatus of 0x2008 becomes 0x3880.
    cells[csr::mstatus] = (old & ~(status::mie | status::mpie)) | ((old & status::mie) ? status::mpie : 0) | status::mpp;
    const std::uint32_t vector = cells[csr::mtvec];
    // Vectored mode spreads interrupts only; exceptions always enter at the base.
    const std::uint32_t base = vector & ~3u;
    // With mtvec 0x101, timer interrupt 7 enters at 0x100 + 28 = 0x11C, while an exception enters
    // at 0x100.
    return interrupt && (vector & 3) == 1 ? base + 4 * cause : base;
}

// Takes one interrupt, the first in interruptOrder: with bits 7 and 11 pending it is 11. This runs
// between instructions, so programCounter already names the next one and becomes the return
// address. pending must not be 0.
void ZEZARSimulatorCore::takeInterrupt(std::uint32_t pending)
{
    for (std::uint32_t cause : interruptOrder) {
        if (pending & (1u << cause)) {
            s.programCounter = enterTrapVector(cause, s.programCounter, 0, true);
            return;
        }
    }
}

// Unlike an interrupt, a trap returns to the instruction that caused it: mepc gets currentPc, and
// a handler that wants to go on has to move it forward.
void ZEZARSimulatorCore::takeTrap(std::uint32_t cause)
{
    std::uint32_t value = 0;
    if (cause == causeIllegalInstruction) {
        // mtval holds the instruction's bits, read again: they are not kept per instruction.
        std::uint8_t bytes[4] = {};
        bus.readBlock(currentPc, 4, bytes);
        value = littleWord(bytes);
        // A compressed instruction is 16 bits long; the other two bytes belong to whatever follows
        // it.
        if ((value & 3) != 3)
            value &= 0xFFFF;
    }
    // Replaces the pc that execute had already moved past the instruction.
    jumpTo(enterTrapVector(cause, currentPc, value, false));
}

void ZEZARSimulatorCore::illegalInstruction()
{
    takeTrap(causeIllegalInstruction);
}

// Loads and stores: the translated case inline, everything else out of line.
template <typename T>
inline void ZEZARSimulatorCore::loadInto(std::uint32_t rd, std::uint32_t address)
{
    // A null pointer means that the address has no direct translation, and the bus has to do the
    // access.
    if (const std::uint8_t *host = bus.readPointer(address, sizeof(T))) {
        T value;
        std::memcpy(&value, host, sizeof(T));
        // Converting from T extends the value: signed types copy their sign bit upwards, unsigned
        // types fill with zeros.
        setReg(rd, static_cast<std::uint32_t>(value));
        return;
    }
    loadIntoSlow<T>(rd, address);
}

template <typename T>
void ZEZARSimulatorCore::loadIntoSlow(std::uint32_t rd, std::uint32_t address)
{
    using Unsigned = std::make_unsigned_t<T>;
    // The bus loads an unsigned value of the same width, and the cast back to T restores the sign
    // before widening. If the load fails, rd keeps its old value.
    Unsigned value = 0;
    if (bus.load(address, value))
        setReg(rd, static_cast<std::uint32_t>(static_cast<T>(value)));
}

template <typename T>
inline void ZEZARSimulatorCore::storeFrom(std::uint32_t address, T value)
{
    // The type of the value alone sets how many bytes are written. memcpy is used because the
    // address need not be aligned.
    if (std::uint8_t *host = bus.writePointer(address, sizeof(T))) {
        std::memcpy(host, &value, sizeof(T));
        return;
    }
    storeFromSlow<T>(address, value);
}

template <typename T>
void ZEZARSimulatorCore::storeFromSlow(std::uint32_t address, T value)
{
    bus.store(address, value);
}

inline void ZEZARSimulatorCore::jumpTo(std::uint32_t target)
{
    s.programCounter = target;
}

// The mask keeps the index within the 32 registers.
inline std::uint32_t ZEZARSimulatorCore::reg(std::uint32_t n) const
{
    return s.x[n & 31];
}

// x0 is written like any register and set back to 0 after every instruction.
inline void ZEZARSimulatorCore::setReg(std::uint32_t n, std::uint32_t value)
{
    s.x[n & 31] = value;
}

// An untaken branch needs no work, as the pc already points at the next instruction. The addition
// wraps, so offset -8 at 0x100 gives 0xF8.
inline void ZEZARSimulatorCore::branchIf(bool taken, std::int32_t offset)
{
    if (taken)
        jumpTo(currentPc + static_cast<std::uint32_t>(offset));
}

// Every 32-bit store: a breakpoint at the address acts as a data watch.
void ZEZARSimulatorCore::storeWord(std::uint32_t address, std::uint32_t value)
{
    // The store is complete before the halt, so the watched word already shows its new value. Byte
    // and half-word stores do not come through here and are not watched. The count test avoids the
    // lookup when no breakpoint is set.
    storeFrom(address, value);
    if (s.breakpoints.count() != 0 && s.breakpoints.contains(address))
        halt();
}

template <typename Operation>
inline void ZEZARSimulatorCore::atomic(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, Operation operation)
{
    // Both source registers are read before rd is written, since rd may be the same register as
    // rs1 or rs2. If the load fails, neither rd nor memory changes.
    const std::uint32_t address = reg(rs1);
    std::uint32_t old = 0;
    if (!bus.load(address, old))
        return;
    const std::uint32_t operand = reg(rs2);
    setReg(rd, old);
    storeWord(address, operation(old, operand));
}

// Integer base instructions.

void ZEZARSimulatorCore::lui(std::uint32_t rd, std::int32_t imm)
{
    // The immediate arrives already in its place in the upper 20 bits, so there is no shift here
    // or in auipc.
    setReg(rd, static_cast<std::uint32_t>(imm));
}

void ZEZARSimulatorCore::auipc(std::uint32_t rd, std::int32_t imm)
{
    setReg(rd, currentPc + static_cast<std::uint32_t>(imm));
}

// The link is the address after this 4-byte instruction. With rd 0 this is a plain jump, as x0 is
// cleared afterwards.
void ZEZARSimulatorCore::jal(std::uint32_t rd, std::int32_t offset)
{
    setReg(rd, currentPc + 4);
    jumpTo(currentPc + static_cast<std::uint32_t>(offset));
}

void ZEZARSimulatorCore::jalr(std::uint32_t rd, std::uint32_t rs1, std::int32_t offset)
{
    // Worked out before the link is written, because rd and rs1 may be the same register. Bit 0 of
    // the sum is dropped: 0x200 + 5 jumps to 0x204.
    const std::uint32_t target = (reg(rs1) + static_cast<std::uint32_t>(offset)) & ~1u;
    setReg(rd, currentPc + 4);
    jumpTo(target);
}

void ZEZARSimulatorCore::beq(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    branchIf(reg(rs1) == reg(rs2), offset);
}

void ZEZARSimulatorCore::bne(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    branchIf(reg(rs1) != reg(rs2), offset);
}

// The casts make the comparison signed: 0xFFFFFFFF counts as -1 and is less than 1 here, while
// bltu takes it as the largest value.
void ZEZARSimulatorCore::blt(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    branchIf(static_cast<std::int32_t>(reg(rs1)) < static_cast<std::int32_t>(reg(rs2)), offset);
}

void ZEZARSimulatorCore::bge(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    branchIf(static_cast<std::int32_t>(reg(rs1)) >= static_cast<std::int32_t>(reg(rs2)), offset);
}

void ZEZARSimulatorCore::bltu(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    branchIf(reg(rs1) < reg(rs2), offset);
}

void ZEZARSimulatorCore::bgeu(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    branchIf(reg(rs1) >= reg(rs2), offset);
}

// The type argument decides the extension: a byte of 0x80 loads as 0xFFFFFF80 here and as
// 0x00000080 in lbu.
void ZEZARSimulatorCore::lb(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    loadInto<std::int8_t>(rd, reg(rs1) + static_cast<std::uint32_t>(offset));
}

void ZEZARSimulatorCore::lh(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    loadInto<std::int16_t>(rd, reg(rs1) + static_cast<std::uint32_t>(offset));
}

void ZEZARSimulatorCore::lw(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    loadInto<std::uint32_t>(rd, reg(rs1) + static_cast<std::uint32_t>(offset));
}

void ZEZARSimulatorCore::lbu(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    loadInto<std::uint8_t>(rd, reg(rs1) + static_cast<std::uint32_t>(offset));
}

void ZEZARSimulatorCore::lhu(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    loadInto<std::uint16_t>(rd, reg(rs1) + static_cast<std::uint32_t>(offset));
}

// Operands come in assembly order, the value first and the base last. The cast keeps the low byte
// of the register.
void ZEZARSimulatorCore::sb(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1)
{
    storeFrom(reg(rs1) + static_cast<std::uint32_t>(offset), static_cast<std::uint8_t>(reg(rs2)));
}

void ZEZARSimulatorCore::sh(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1)
{
    storeFrom(reg(rs1) + static_cast<std::uint32_t>(offset), static_cast<std::uint16_t>(reg(rs2)));
}

// Goes through storeWord, so that a breakpoint at the address is noticed.
void ZEZARSimulatorCore::sw(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1)
{
    storeWord(reg(rs1) + static_cast<std::uint32_t>(offset), reg(rs2));
}

// The immediate is sign-extended and added as unsigned, so overflow wraps without undefined
// behaviour.
void ZEZARSimulatorCore::addi(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    setReg(rd, reg(rs1) + static_cast<std::uint32_t>(imm));
}

void ZEZARSimulatorCore::slti(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    setReg(rd, static_cast<std::int32_t>(reg(rs1)) < imm ? 1 : 0);
}

void ZEZARSimulatorCore::sltiu(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    // The immediate is sign-extended first and compared as unsigned. An immediate of 1 thus tests
    // for zero, and -1 gives 1 for every value but 0xFFFFFFFF.
    setReg(rd, reg(rs1) < static_cast<std::uint32_t>(imm) ? 1 : 0);
}

void ZEZARSimulatorCore::xori(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    setReg(rd, reg(rs1) ^ static_cast<std::uint32_t>(imm));
}

void ZEZARSimulatorCore::ori(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    setReg(rd, reg(rs1) | static_cast<std::uint32_t>(imm));
}

void ZEZARSimulatorCore::andi(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    setReg(rd, reg(rs1) & static_cast<std::uint32_t>(imm));
}

void ZEZARSimulatorCore::slli(std::uint32_t rd, std::uint32_t rs1, std::uint32_t shamt)
{
    // The mask keeps the amount below 32; a larger shift would be undefined in C++.
    setReg(rd, reg(rs1) << (shamt & 31));
}

void ZEZARSimulatorCore::srli(std::uint32_t rd, std::uint32_t rs1, std::uint32_t shamt)
{
    setReg(rd, reg(rs1) >> (shamt & 31));
}

void ZEZARSimulatorCore::srai(std::uint32_t rd, std::uint32_t rs1, std::uint32_t shamt)
{
    // The signed cast makes the shift copy the sign bit: 0x80000000 shifted by 4 gives 0xF8000000,
    // where srli gives 0x08000000.
    setReg(rd, static_cast<std::uint32_t>(static_cast<std::int32_t>(reg(rs1)) >> (shamt & 31)));
}

void ZEZARSimulatorCore::add(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    setReg(rd, reg(rs1) + reg(rs2));
}

void ZEZARSimulatorCore::sub(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    setReg(rd, reg(rs1) - reg(rs2));
}

void ZEZARSimulatorCore::sll(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    // Only the low five bits of rs2 count, so a register value of 33 shifts by 1.
    setReg(rd, reg(rs1) << (reg(rs2) & 31));
}

void ZEZARSimulatorCore::slt(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    setReg(rd, static_cast<std::int32_t>(reg(rs1)) < static_cast<std::int32_t>(reg(rs2)) ? 1 : 0);
}

void ZEZARSimulatorCore::sltu(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    setReg(rd, reg(rs1) < reg(rs2) ? 1 : 0);
}

void ZEZARSimulatorCore::xor_(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    setReg(rd, reg(rs1) ^ reg(rs2));
}

void ZEZARSimulatorCore::srl(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    setReg(rd, reg(rs1) >> (reg(rs2) & 31));
}

void ZEZARSimulatorCore::sra(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    setReg(rd, static_cast<std::uint32_t>(static_cast<std::int32_t>(reg(rs1)) >> (reg(rs2) & 31)));
}

void ZEZARSimulatorCore::or_(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    setReg(rd, reg(rs1) | reg(rs2));
}

void ZEZARSimulatorCore::and_(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    setReg(rd, reg(rs1) & reg(rs2));
}

// Multiply and divide.

void ZEZARSimulatorCore::mul(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    // The low half of the product is the same for signed and unsigned operands, so one handler
    // serves both.
    setReg(rd, reg(rs1) * reg(rs2));
}

void ZEZARSimulatorCore::mulh(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    const std::int64_t product = static_cast<std::int64_t>(static_cast<std::int32_t>(reg(rs1)))
                                 * static_cast<std::int32_t>(reg(rs2));
    setReg(rd, static_cast<std::uint32_t>(product >> 32));
}

void ZEZARSimulatorCore::mulhsu(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    // rs1 is sign-extended and rs2 zero-extended. The product always fits in 64 signed bits, as
    // its size is at most 2^31 times 2^32 - 1. Multiplying -1 by 0xFFFFFFFF gives an upper half of
    // 0xFFFFFFFF.
    const std::int64_t product = static_cast<std::int64_t>(static_cast<std::int32_t>(reg(rs1)))
                                 * static_cast<std::int64_t>(reg(rs2));
    setReg(rd, static_cast<std::uint32_t>(product >> 32));
}

void ZEZARSimulatorCore::mulhu(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    // One operand is widened first, or the multiplication would be done in 32 bits and the upper
    // half lost.
    const std::uint64_t product = static_cast<std::uint64_t>(reg(rs1)) * reg(rs2);
    setReg(rd, static_cast<std::uint32_t>(product >> 32));
}

// Division raises no trap. Dividing by 0 gives all ones, and the one quotient that does not fit,
// INT32_MIN by -1, gives INT32_MIN. Both must be caught first because they are undefined in C++.
// Other quotients round towards zero: -7 by 2 is -3.
void ZEZARSimulatorCore::div(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    const auto dividend = static_cast<std::int32_t>(reg(rs1));
    const auto divisor = static_cast<std::int32_t>(reg(rs2));
    if (divisor == 0)
        setReg(rd, 0xFFFFFFFFu);
    else if (dividend == INT32_MIN && divisor == -1)
        setReg(rd, 0x80000000u);
    else
        setReg(rd, static_cast<std::uint32_t>(dividend / divisor));
}

void ZEZARSimulatorCore::divu(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    const std::uint32_t divisor = reg(rs2);
    setReg(rd, divisor == 0 ? 0xFFFFFFFFu : reg(rs1) / divisor);
}

// Matches div, so that quotient times divisor plus remainder gives the dividend: a divisor of 0
// returns the dividend, and INT32_MIN by -1 leaves 0. The sign follows the dividend, so -7 by 2
// leaves -1.
void ZEZARSimulatorCore::rem(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    const auto dividend = static_cast<std::int32_t>(reg(rs1));
    const auto divisor = static_cast<std::int32_t>(reg(rs2));
    if (divisor == 0)
        setReg(rd, static_cast<std::uint32_t>(dividend));
    else if (dividend == INT32_MIN && divisor == -1)
        setReg(rd, 0);
    else
        setReg(rd, static_cast<std::uint32_t>(dividend % divisor));
}

void ZEZARSimulatorCore::remu(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2)
{
    const std::uint32_t divisor = reg(rs2);
    setReg(rd, divisor == 0 ? reg(rs1) : reg(rs1) % divisor);
}

// System instructions.

void ZEZARSimulatorCore::fence()
{
}

// Stores keep the code cache coherent, so there is nothing to flush.
void ZEZARSimulatorCore::fenceI()
{
}

// Does not wait: the hart goes on with the next instruction, and an interrupt is taken as after
// any other.
void ZEZARSimulatorCore::wfi()
{
}

// mepc will hold the address of the ecall itself, so the handler adds 4 before mret to avoid
// repeating the call.
void ZEZARSimulatorCore::ecall()
{
    takeTrap(causeMachineEcall);
}

// Stops the simulator instead of entering the trap handler. The pc has already moved past the
// instruction.
void ZEZARSimulatorCore::ebreak()
{
    halt();
}

void ZEZARSimulatorCore::uret()
{
    halt();
}

void ZEZARSimulatorCore::sret()
{
    halt();
}

void ZEZARSimulatorCore::mret()
{
    std::uint32_t &mstatus = s.csr[csr::mstatus];
    // MIE takes MPIE back, MPIE becomes 1 and MPP stays machine mode, the only one there is.
    mstatus = (mstatus & ~status::mie) | ((mstatus & status::mpie) ? status::mie : 0) | status::mpie | status::mpp;
    // MIE may be on again. A pending interrupt is then taken right after this instruction, with
    // the address jumped to below as its return address.
    raiseEvent();
    jumpTo(s.csr[csr::mepc] & ~1u);
}

// The operand is not used, because takeTrap reads the instruction's bits from memory again.
void ZEZARSimulatorCore::unknownInstruction(std::uint32_t)
{
    illegalInstruction();
}

// CSR instructions: the source is read before rd is written.

namespace {

bool isFloatCsr(std::uint32_t number)
{
    return number >= csr::fflags && number <= csr::fcsr;
}

} // namespace

// The old value goes to rd last, so naming the same register as rs1 and rd swaps it with the CSR.
// For a floating-point CSR, floatEnabled is asked first; if it says no, neither the CSR nor rd is
// written here.
void ZEZARSimulatorCore::csrrw(std::uint32_t rd, std::uint32_t number, std::uint32_t rs1)
{
    if (isFloatCsr(number) && !floatEnabled())
        return;
    const std::uint32_t old = readCsr(number);
    writeCsr(number, reg(rs1));
    if (isFloatCsr(number))
        markFloatDirty();
    setReg(rd, old);
}

void ZEZARSimulatorCore::csrrs(std::uint32_t rd, std::uint32_t number, std::uint32_t rs1)
{
    if (isFloatCsr(number) && !floatEnabled())
        return;
    const std::uint32_t old = readCsr(number);
    // The register number decides, not its value: x0 means a pure read without the side effects of
    // writeCsr, whereas another register that holds 0 still writes.
    if (rs1 != 0) {
        writeCsr(number, old | reg(rs1));
        if (isFloatCsr(number))
            markFloatDirty();
    }
    setReg(rd, old);
}

void ZEZARSimulatorCore::csrrc(std::uint32_t rd, std::uint32_t number, std::uint32_t rs1)
{
    if (isFloatCsr(number) && !floatEnabled())
        return;
    const std::uint32_t old = readCsr(number);
    if (rs1 != 0) {
        writeCsr(number, old & ~reg(rs1));
        if (isFloatCsr(number))
            markFloatDirty();
    }
    setReg(rd, old);
}

// imm is the operand itself, not a register number. No source register can be overwritten, so rd
// may be set before the CSR is written.
void ZEZARSimulatorCore::csrrwi(std::uint32_t rd, std::uint32_t number, std::uint32_t imm)
{
    if (isFloatCsr(number) && !floatEnabled())
        return;
    if (rd != 0)
        setReg(rd, readCsr(number));
    writeCsr(number, imm);
    if (isFloatCsr(number))
        markFloatDirty();
}

void ZEZARSimulatorCore::csrrsi(std::uint32_t rd, std::uint32_t number, std::uint32_t imm)
{
    if (isFloatCsr(number) && !floatEnabled())
        return;
    const std::uint32_t old = readCsr(number);
    if (rd != 0)
        setReg(rd, old);
    // An immediate of 0 makes this a read only, as x0 does in csrrs.
    if (imm != 0) {
        writeCsr(number, old | imm);
        if (isFloatCsr(number))
            markFloatDirty();
    }
}

void ZEZARSimulatorCore::csrrci(std::uint32_t rd, std::uint32_t number, std::uint32_t imm)
{
    if (isFloatCsr(number) && !floatEnabled())
        return;
    const std::uint32_t old = readCsr(number);
    if (rd != 0)
        setReg(rd, old);
    if (imm != 0) {
        // Clears the bits set in imm: with 8, an mstatus of 0x2008 becomes 0x2000 and interrupts
        // are off.
        writeCsr(number, old & ~imm);
        if (isFloatCsr(number))
            markFloatDirty();
    }
}

// Atomic instructions: one hart, so no reservation is kept and sc.w always succeeds.

void ZEZARSimulatorCore::lrW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t, std::uint32_t)
{
    // With x0 as the base, rd becomes 0 and memory is not read.
    if (rs1 == 0) {
        setReg(rd, 0);
        return;
    }
    std::uint32_t value = 0;
    if (bus.load(reg(rs1), value))
        setReg(rd, value);
}

void ZEZARSimulatorCore::scW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t)
{
    // The address and the value are read before rd is set to 0, the success code, so rd may be one
    // of them.
    storeWord(reg(rs1), reg(rs2));
    setReg(rd, 0);
}

void ZEZARSimulatorCore::amoswapW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t)
{
    atomic(rd, rs1, rs2, [](std::uint32_t, std::uint32_t b) { return b; });
}

void ZEZARSimulatorCore::amoaddW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t)
{
    atomic(rd, rs1, rs2, [](std::uint32_t a, std::uint32_t b) { return a + b; });
}

void ZEZARSimulatorCore::amoxorW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t)
{
    atomic(rd, rs1, rs2, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}

void ZEZARSimulatorCore::amoandW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t)
{
    atomic(rd, rs1, rs2, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}

void ZEZARSimulatorCore::amoorW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t)
{
    atomic(rd, rs1, rs2, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}

void ZEZARSimulatorCore::amominW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t)
{
    // Compared as signed: of 0xFFFFFFFF and 1 this keeps 0xFFFFFFFF, which is -1, while amominuW
    // keeps 1.
    atomic(rd, rs1, rs2, [](std::uint32_t a, std::uint32_t b) {
        return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b) ? a : b;
    });
}

void ZEZARSimulatorCore::amomaxW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t)
{
    atomic(rd, rs1, rs2, [](std::uint32_t a, std::uint32_t b) {
        return static_cast<std::int32_t>(a) > static_cast<std::int32_t>(b) ? a : b;
    });
}

void ZEZARSimulatorCore::amominuW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t)
{
    atomic(rd, rs1, rs2, [](std::uint32_t a, std::uint32_t b) { return a < b ? a : b; });
}

void ZEZARSimulatorCore::amomaxuW(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t)
{
    atomic(rd, rs1, rs2, [](std::uint32_t a, std::uint32_t b) { return a > b ? a : b; });
}

// Compressed integer instructions.

void ZEZARSimulatorCore::cAddi4spn(std::uint32_t rd, std::int32_t imm)
{
    // Register 2 is the stack pointer, which this form uses without naming it.
    setReg(rd, reg(2) + static_cast<std::uint32_t>(imm));
}

void ZEZARSimulatorCore::cLw(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    lw(rd, offset, rs1);
}

// The base comes first and the value last, the other way round from sw. It goes through storeWord
// so that the data watch applies.
void ZEZARSimulatorCore::cSw(std::uint32_t rs1, std::int32_t offset, std::uint32_t rs2)
{
    storeWord(reg(rs1) + static_cast<std::uint32_t>(offset), reg(rs2));
}

void ZEZARSimulatorCore::cNop()
{
}

void ZEZARSimulatorCore::cAddi(std::uint32_t rd, std::int32_t imm)
{
    setReg(rd, reg(rd) + static_cast<std::uint32_t>(imm));
}

// The link register is always x1, and the return address is 2 bytes on, the length of a compressed
// instruction.
void ZEZARSimulatorCore::cJal(std::int32_t offset)
{
    setReg(1, currentPc + 2);
    jumpTo(currentPc + static_cast<std::uint32_t>(offset));
}

void ZEZARSimulatorCore::cLi(std::uint32_t rd, std::int32_t imm)
{
    setReg(rd, static_cast<std::uint32_t>(imm));
}

void ZEZARSimulatorCore::cAddi16sp(std::int32_t imm)
{
    setReg(2, reg(2) + static_cast<std::uint32_t>(imm));
}

void ZEZARSimulatorCore::cLui(std::uint32_t rd, std::int32_t imm)
{
    setReg(rd, static_cast<std::uint32_t>(imm));
}

void ZEZARSimulatorCore::cSrli(std::uint32_t rd, std::uint32_t shamt)
{
    setReg(rd, reg(rd) >> (shamt & 31));
}

void ZEZARSimulatorCore::cSrai(std::uint32_t rd, std::uint32_t shamt)
{
    setReg(rd, static_cast<std::uint32_t>(static_cast<std::int32_t>(reg(rd)) >> (shamt & 31)));
}

void ZEZARSimulatorCore::cAndi(std::uint32_t rd, std::int32_t imm)
{
    setReg(rd, reg(rd) & static_cast<std::uint32_t>(imm));
}

void ZEZARSimulatorCore::cSub(std::uint32_t rd, std::uint32_t rs2)
{
    setReg(rd, reg(rd) - reg(rs2));
}

void ZEZARSimulatorCore::cXor(std::uint32_t rd, std::uint32_t rs2)
{
    setReg(rd, reg(rd) ^ reg(rs2));
}

void ZEZARSimulatorCore::cOr(std::uint32_t rd, std::uint32_t rs2)
{
    setReg(rd, reg(rd) | reg(rs2));
}

void ZEZARSimulatorCore::cAnd(std::uint32_t rd, std::uint32_t rs2)
{
    setReg(rd, reg(rd) & reg(rs2));
}

void ZEZARSimulatorCore::cJ(std::int32_t offset)
{
    jumpTo(currentPc + static_cast<std::uint32_t>(offset));
}

// Compares with zero in place of a second register; the offset counts from the branch itself, as
// in beq.
void ZEZARSimulatorCore::cBeqz(std::uint32_t rs1, std::int32_t offset)
{
    branchIf(reg(rs1) == 0, offset);
}

void ZEZARSimulatorCore::cBnez(std::uint32_t rs1, std::int32_t offset)
{
    branchIf(reg(rs1) != 0, offset);
}

void ZEZARSimulatorCore::cSlli(std::uint32_t rd, std::uint32_t shamt)
{
    setReg(rd, reg(rd) << (shamt & 31));
}

void ZEZARSimulatorCore::cLwsp(std::uint32_t rd, std::int32_t offset)
{
    // The 2 is the number of the base register, the stack pointer, not an offset.
    lw(rd, offset, 2);
}

void ZEZARSimulatorCore::cJr(std::uint32_t rs1)
{
    jumpTo(reg(rs1) & ~1u);
}

void ZEZARSimulatorCore::cMv(std::uint32_t rd, std::uint32_t rs2)
{
    setReg(rd, reg(rs2));
}

void ZEZARSimulatorCore::cEbreak()
{
    halt();
}

void ZEZARSimulatorCore::cJalr(std::uint32_t rs1)
{
    // Read before x1 is written, because rs1 may be x1 itself.
    const std::uint32_t target = reg(rs1) & ~1u;
    setReg(1, currentPc + 2);
    jumpTo(target);
}

void ZEZARSimulatorCore::cAdd(std::uint32_t rd, std::uint32_t rs2)
{
    setReg(rd, reg(rd) + reg(rs2));
}

void ZEZARSimulatorCore::cSwsp(std::uint32_t rs2, std::int32_t offset)
{
    // A word store like sw, so it goes through storeWord and the data watch too.
    storeWord(reg(2) + static_cast<std::uint32_t>(offset), reg(rs2));
}
