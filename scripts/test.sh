#!/bin/bash
# Sets up, builds and runs every test: once in a plain build, once with ASan and UBSan.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

bash "$root/scripts/build.sh" "$root/build"
echo "== tests (plain build) =="
ctest --test-dir "$root/build" -j "$jobs" --output-on-failure --timeout 300

bash "$root/scripts/build.sh" "$root/build-sanitize" -DATRIUM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer) =="
ctest --test-dir "$root/build-sanitize" -j "$jobs" --output-on-failure --timeout 600
