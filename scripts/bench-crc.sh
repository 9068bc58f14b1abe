#!/bin/bash
# crcsum against coreutils' cksum on one file of 1 GiB in /tmp:
#   scripts/bench-crc.sh [build-dir]
# Both compute the same CRC-32 polynomial (cksum adds the length, so the values differ); the
# throughput is compared. Each program reads the file three times from the page cache; the best
# wall-clock time of each counts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target crcsum >/dev/null
crcsum="$build/stage/bin/crcsum"
file="$(mktemp /tmp/bench-crc.XXXXXX)"
trap 'rm -f "$file"' EXIT
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$file"
cat "$file" >/dev/null

best_seconds() {
    python3 - "$@" <<'PY'
import subprocess, sys, time
best = None
for _ in range(3):
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
    took = time.perf_counter() - start
    best = took if best is None else min(best, took)
print('%.4f' % best)
PY
}
own=$(best_seconds "$crcsum" "$file")
peer=$(best_seconds cksum "$file")
python3 - "$own" "$peer" <<'PY'
import sys
own, peer = float(sys.argv[1]), float(sys.argv[2])
mib = 1024.0
print('crcsum %8.0f MiB/s  (%.3f s)' % (mib / own, own))
print('cksum  %8.0f MiB/s  (%.3f s)' % (mib / peer, peer))
print('ratio  %8.2f        (crcsum throughput / cksum throughput)' % (peer / own))
PY
