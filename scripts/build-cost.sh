#!/bin/bash
# Prints what compiling costs: the wall time of a clean configure and build (without ccache),
# the processor seconds it used (steady when other work shares the machine), the total compile
# seconds from the build's .ninja_log and the ten slowest files.
#   scripts/build-cost.sh [build-dir [cmake arguments]]   (default: build-cost; made afresh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-cost}"
shift || true
rm -rf "$build"
start=$(date +%s%N)
CCACHE_DISABLE=1 cmake -S "$root" -B "$build" -G Ninja -Wno-dev "$@" >/dev/null
TIMEFORMAT='%U %S'
cpu=$( { time CCACHE_DISABLE=1 cmake --build "$build" -j "${ATRIUM_JOBS:-$(nproc)}" >/dev/null; } 2>&1 )
end=$(date +%s%N)
awk -v wall="$(( (end - start) / 1000000 ))" -v jobs="${ATRIUM_JOBS:-$(nproc)}" -v cpu="$cpu" '
    NR > 1 && $4 ~ /\.o$|\.gch$|\.pch$/ { t = ($2 - $1) / 1000; total += t; n++; cost[$4] = t }
    END {
        printf "clean configure and build: %.1f s wall with %d jobs\n", wall / 1000, jobs
        split(cpu, c, " ")
        printf "processor seconds (user + system): %.1f\n", c[1] + c[2]
        printf "compile steps: %d, total compile seconds: %.1f\n", n, total
        print "ten slowest:"
        for (f in cost) print cost[f], f | "sort -rn | head -10"
    }' "$build/.ninja_log"
