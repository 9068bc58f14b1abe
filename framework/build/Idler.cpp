/*
 * Supplies empty task callbacks and a bounded wait that ends with one idle call.
 */
#include "build/Idler.h"

#include "base/Process.h"
#include "build/Builder.h"

namespace {

constexpr int longestWait = 100;

} // namespace

Idler::~Idler() = default;

void Idler::idle() {}

void Idler::beginTask(ProjectElement *, const QString &, const QString &, int) {}

void Idler::stepTask(ProjectElement *, const QString &) {}

void Idler::endTask(ProjectElement *, const QString &) {}

void Idler::finish() {}

void Idler::waitForBuilders(int count, Builder *const *builders)
{
    // Builders that run processes derive from Process; the others have nothing to wait for.
    ProcessSet processes(count);
    int watched = 0;
    // A null array is treated as holding no builders.
    for (int index = 0; index < count && builders; ++index) {
        if (auto *process = dynamic_cast<Process *>(builders[index]))
            watched = processes.add(process);
    }
    // With no process to watch, the wait is skipped; sleeping would only delay the idle call.
    if (watched > 0)
        processes.wait(longestWait);
    idle();
}
