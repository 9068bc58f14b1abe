#!/bin/bash
# Instructions per second of the instruction-set simulator and of qemu-system-riscv32 (TCG) on
# one CPU-bound program (list walking, integer multiply, table and byte work), built by the
# packaged GCC with picolibc and semihosting. Both run the same instructions; the count comes
# from the simulator. qemu's run is short, so it runs five times, and so does an empty program
# whose time (qemu's start-up) is taken off; the fastest of each counts.
#   scripts/bench-sim.sh [build-dir [iterations]]   (default: build, 6000)
# A benchmark, not a test: the figures depend on the machine and on what else runs on it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
iterations="${2:-6000}"
cmake --build "$build" --target zezar_bench >/dev/null
runner="$build/framework/zezar/tests/zezar_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/bench.c" <<'EOF'
#include <stdint.h>
#include <stdio.h>

struct node { struct node *next; int32_t value; };

static struct node pool[256];
static int32_t a[16][16], b[16][16], c[16][16];
static uint8_t text[512];

static uint32_t crc32(const uint8_t *p, int n, uint32_t crc)
{
    crc = ~crc;
    while (n--) {
        crc ^= *p++;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & -(crc & 1));
    }
    return ~crc;
}

static struct node *reverse(struct node *list)
{
    struct node *previous = 0;
    while (list) {
        struct node *next = list->next;
        list->next = previous;
        previous = list;
        list = next;
    }
    return previous;
}

static int state_machine(const uint8_t *p, int n)
{
    int state = 0, count = 0;
    for (int i = 0; i < n; ++i) {
        uint8_t ch = p[i];
        switch (state) {
        case 0: state = ch < 64 ? 1 : ch < 128 ? 2 : 3; break;
        case 1: state = (ch & 1) ? 2 : 0; ++count; break;
        case 2: state = (ch & 2) ? 3 : 1; break;
        default: state = ch % 3; count += ch & 3; break;
        }
    }
    return count + state;
}

static uint32_t next_random(uint32_t *seed)
{
    return *seed = *seed * 1664525u + 1013904223u;
}

int main(void)
{
    uint32_t seed = 1;
    for (int i = 0; i < 256; ++i) {
        pool[i].next = i + 1 < 256 ? &pool[i + 1] : 0;
        pool[i].value = (int32_t)next_random(&seed);
    }
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            a[i][j] = (int32_t)next_random(&seed) >> 20;
            b[i][j] = (int32_t)next_random(&seed) >> 20;
        }
    for (int i = 0; i < 512; ++i)
        text[i] = (uint8_t)(next_random(&seed) >> 24);

    struct node *list = &pool[0];
    uint32_t check = 0;
    for (int iteration = 0; iteration < ITERATIONS; ++iteration) {
        list = reverse(list);
        int32_t sum = 0;
        for (struct node *n = list; n; n = n->next)
            sum += n->value ^ iteration;
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j) {
                int32_t s = 0;
                for (int k = 0; k < 16; ++k)
                    s += a[i][k] * b[k][j];
                c[i][j] = s + iteration;
            }
        text[iteration & 511] ^= (uint8_t)sum;
        check = crc32(text, 64, check) ^ (uint32_t)state_machine(text, 512) ^ (uint32_t)c[iteration & 15][3];
    }
    printf("check %08lx\n", (unsigned long)check);
    return 0;
}
EOF
printf 'int main(void) { return 0; }\n' >"$work/empty.c"

options=(-march=rv32imac -mabi=ilp32 -specs=picolibc.specs --oslib=semihost --crt0=semihost -O2
         -Wl,--defsym=__flash=0x80000000 -Wl,--defsym=__flash_size=0x200000
         -Wl,--defsym=__ram=0x80200000 -Wl,--defsym=__ram_size=0x200000)
riscv64-unknown-elf-gcc "${options[@]}" -DITERATIONS="$iterations" -o "$work/bench.elf" "$work/bench.c"
riscv64-unknown-elf-gcc "${options[@]}" -o "$work/empty.elf" "$work/empty.c"

qemu=(qemu-system-riscv32 -M virt -bios none -nographic -monitor none
      -semihosting-config enable=on,target=native -kernel)
now() { date +%s%N; }

"$runner" "$work/bench.elf" >"$work/sim.out" 2>"$work/sim.err"
instructions=$(awk '/^instructions/ { print $2 }' "$work/sim.err")
simulator_seconds=$(awk '/^instructions/ { print $4 }' "$work/sim.err")

fastest() {
    local best=0 start end
    for _ in 1 2 3 4 5; do
        start=$(now); "${qemu[@]}" "$1" >"$2" 2>&1; end=$(now)
        if (( best == 0 || end - start < best )); then best=$(( end - start )); fi
    done
    echo "$best"
}
startup=$(fastest "$work/empty.elf" /dev/null)
qemu_ns=$(( $(fastest "$work/bench.elf" "$work/qemu.out") - startup ))

if ! cmp -s "$work/sim.out" "$work/qemu.out"; then
    echo "bench-sim failed: the simulator and qemu printed different results" >&2
    exit 1
fi
awk -v n="$instructions" -v s="$simulator_seconds" -v q="$qemu_ns" -v up="$startup" 'BEGIN {
    printf "instructions executed:  %d\n", n
    printf "simulator:              %.3f s, %.1f million instructions per second\n", s, n / s / 1e6
    printf "qemu-system-riscv32:    %.3f s (after %.3f s start-up), %.1f million instructions per second\n",
           q / 1e9, up / 1e9, n / (q / 1e9) / 1e6
}'
