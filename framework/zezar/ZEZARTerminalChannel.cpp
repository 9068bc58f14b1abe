#include "zezar/ZEZARTerminalChannel.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Larger rings do not fit the terminal's text buffer.
constexpr std::uint32_t largestRing = 0x7FFF;
constexpr std::uint32_t writeOffsetWord = 12;
constexpr std::uint32_t readOffsetWord = 16;

} // namespace

bool ZEZARTerminalChannel::readRing(Link &link, std::uint32_t descriptor, Ring &ring)
{
    std::uint32_t words[6] = {};
    if (!link.readWords(descriptor, 6, words))
        return false;
    ring = Ring{words[1], words[2], words[3], words[4]};
    return ring.size != 0 && ring.size <= largestRing && ring.write < ring.size && ring.read < ring.size;
}

void ZEZARTerminalChannel::transfer(Link &link, std::uint32_t controlBlock)
{
    if (controlBlock == 0)
        return;
    Ring out;
    if (!readRing(link, controlBlock + outputDescriptor, out))
        return;
    std::vector<char> text(bufferSize, '\0');
    if (out.read != out.write) {
        std::vector<std::uint8_t> ring(out.size);
        if (!link.readBlock(out.buffer, out.size, ring.data()))
            return;
        if (!link.writeWord(controlBlock + outputDescriptor + readOffsetWord, out.write))
            return;
        std::size_t length = 0;
        for (std::uint32_t at = out.read; at != out.write; at = (at + 1) % out.size)
            text[length++] = static_cast<char>(ring[at]);
        text[length] = '\0';
    }
    const char *end = link.exchangeTerminalText(text.data());
    // Never trust the end beyond the buffer.
    const std::size_t typed = end && end >= text.data() && end < text.data() + bufferSize
                                  ? static_cast<std::size_t>(end - text.data())
                                  : strnlen(text.data(), bufferSize - 1);
    if (pending.size() + typed <= pendingLimit)
        pending.append(text.data(), typed);
    if (!pending.empty())
        deliver(link, controlBlock + inputDescriptor);
}

// Writes as much pending input as the ring has room for: one byte stays free, so a full ring
// is told apart from an empty one and nothing the target has not read is overwritten.
void ZEZARTerminalChannel::deliver(Link &link, std::uint32_t descriptor)
{
    Ring in;
    if (!readRing(link, descriptor, in))
        return;
    const std::uint32_t room = (in.read + in.size - in.write - 1) % in.size;
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(room, pending.size()));
    if (n == 0)
        return;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(pending.data());
    const std::uint32_t first = std::min(n, in.size - in.write);
    if (!link.writeBlock(in.buffer + in.write, first, bytes))
        return;
    if (n > first && !link.writeBlock(in.buffer, n - first, bytes + first))
        return;
    if (!link.writeWord(descriptor + writeOffsetWord, (in.write + n) % in.size))
        return;
    pending.erase(0, n);
}
