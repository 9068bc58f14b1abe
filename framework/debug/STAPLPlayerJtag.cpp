#include "debug/STAPLPlayer.h"

#include "debug/STAPLException.h"
#include "debug/STAPLToken.h"
#include "debug/STAPLTree.h"
#include "debug/TargetJTAGInterface.h"

#include <array>
#include <deque>

// The TAP controller as the player keeps it, and the scans.

using namespace STAPLToken;

namespace {

constexpr int stateCount = 16;

// The IEEE 1149.1 diagram: the state each TMS level leads to, by offset from RESET.
constexpr int successor[stateCount][2] = {
    {1, 0},   {1, 2},   {3, 9},   {4, 5},   {4, 5},   {6, 8},   {6, 7},   {4, 8},
    {1, 2},   {10, 0},  {11, 12}, {11, 12}, {13, 15}, {13, 14}, {11, 15}, {1, 2},
};

// The TMS level of the first step of the shortest path between two states that does not pass
// through RESET unless RESET is the destination.
struct PathTable
{
    std::array<std::array<int, stateCount>, stateCount> firstLevel{};

    PathTable()
    {
        for (int to = 0; to < stateCount; ++to) {
            // Breadth first, backwards from the destination: a state's first step is the one
            // toward the neighbour nearest the destination.
            std::array<int, stateCount> distance;
            distance.fill(-1);
            distance[to] = 0;
            std::deque<int> queue{to};
            while (!queue.empty()) {
                const int at = queue.front();
                queue.pop_front();
                for (int from = 0; from < stateCount; ++from) {
                    if (distance[from] >= 0 || (from == 0 && to != 0))
                        continue;
                    for (int level = 0; level < 2; ++level) {
                        if (successor[from][level] == at) {
                            distance[from] = distance[at] + 1;
                            firstLevel[from][to] = level;
                            queue.push_back(from);
                            break;
                        }
                    }
                }
            }
            // Leaving RESET toward another state starts with TMS low.
            if (to != 0)
                firstLevel[0][to] = 0;
        }
    }
};

const PathTable &paths()
{
    static const PathTable table;
    return table;
}

} // namespace

void STAPLPlayer::moveToTapState(int state)
{
    if (!m_jtag || !isStateCode(state) || !isStateCode(m_tapState))
        return;
    if (state == m_tapState) {
        // A stable state is held for one clock; the others are passed through, not held.
        if (state == Reset || state == Idle || state == DrShift || state == DrPause || state == IrShift
            || state == IrPause) {
            m_jtag->setTMS(state == Reset);
            m_jtag->clock();
        }
        return;
    }
    const int to = state - Reset;
    for (int step = 0; step < 9 && m_tapState != state; ++step) {
        const int from = m_tapState - Reset;
        const int level = paths().firstLevel[from][to];
        m_jtag->setTMS(level != 0);
        m_jtag->clock();
        m_tapState = Reset + successor[from][level];
    }
}

void STAPLPlayer::executeScan(STAPLTree *node, STAPLScope &scope)
{
    const qint32 length = evaluateInteger(node->child(0), scope);
    if (length > maximumScanLength)
        throw STAPLException(node, QStringLiteral("scan length '%1' too large for Brannic").arg(length));
    if (length < 0)
        throw STAPLException(node, QStringLiteral("scan length '%1' is negative").arg(length));
    STAPLValue data = evaluateBooleanArray(node->child(1), scope);
    data.elements.resize(length, 0);
    for (qint32 i = 0; i < length; ++i)
        m_jtag->packBits(std::uint64_t(data.elements.at(i) != 0), std::uint32_t(i), std::uint32_t(i));
    const bool instruction = node->tag == IrScan;
    moveToTapState(Idle);
    if (instruction)
        m_jtag->scanIR(std::uint32_t(length), 1);
    else
        m_jtag->scanDR(std::uint32_t(length), 1);
    m_tapState = instruction ? IrUpdate : DrUpdate;
    moveToTapState(instruction ? m_irStopState : m_drStopState);

    STAPLValue captured;
    captured.kind = STAPLValue::BooleanArray;
    captured.elements.reserve(length);
    for (qint32 i = 0; i < length; ++i)
        captured.elements.append(m_jtag->unpackBits(std::uint32_t(i), std::uint32_t(i)) ? 1 : 0);
    if (STAPLTree *capture = node->child(2))
        assignValue(capture->child(0), captured, scope);
    if (STAPLTree *compare = node->child(3)) {
        const STAPLValue expected = evaluateBooleanArray(compare->child(0), scope);
        const STAPLValue mask = evaluateBooleanArray(compare->child(1), scope);
        if (expected.elements.size() < length)
            throw STAPLException(node, QStringLiteral("compare data array length smaller than scan data array length"));
        if (mask.elements.size() < length)
            throw STAPLException(node, QStringLiteral("compare mask array length smaller than scan data array length"));
        bool same = true;
        for (qint32 i = 0; i < length && same; ++i) {
            if (mask.elements.at(i) != 0)
                same = (captured.elements.at(i) != 0) == (expected.elements.at(i) != 0);
        }
        assignValue(compare->child(2), STAPLValue::integer(same ? 1 : 0), scope);
    }
}
