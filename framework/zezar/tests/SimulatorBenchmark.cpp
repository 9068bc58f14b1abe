// Runs a semihosting RISC-V program on the simulator and reports how fast it went:
//   zezar_bench program.elf
// The program's console output goes to standard output; the figures to standard error.
#include "SemihostingHost.h"
#include "SimulatedHart.h"

#include <chrono>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zezar_bench program.elf\n");
        return 2;
    }
    SimulatedHart hart;
    if (!hart.load(std::string(argv[1]))) {
        std::fprintf(stderr, "zezar_bench failed: cannot load %s\n", argv[1]);
        return 2;
    }
    SemihostingHost host(hart.state, hart.core);
    host.arguments = argv[1];
    const auto start = std::chrono::steady_clock::now();
    const bool exited = host.runToExit(~0ull);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fwrite(host.console.data(), 1, host.console.size(), stdout);
    const auto instructions = static_cast<double>(hart.state.instructionCount());
    std::fprintf(stderr, "instructions %.0f seconds %.3f mips %.1f\n", instructions, seconds,
                 instructions / seconds / 1e6);
    if (!exited) {
        std::fprintf(stderr, "zezar_bench failed: the program stopped at 0x%08x without exiting\n", hart.state.pc());
        return 2;
    }
    return host.exitCode;
}
