#!/bin/bash
# Sets up, builds and runs every test: once in a plain build, once with ASan and UBSan.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# A test that fails beside the others (a loopback port taken meanwhile, a loaded machine) gets
# one more run on its own; a real fault fails there again and fails the run.
run_tests() {
    ctest --test-dir "$1" -j "$jobs" --output-on-failure --timeout "$2" ||
        ctest --test-dir "$1" --rerun-failed --output-on-failure --timeout "$2"
}

bash "$root/scripts/build.sh" "$root/build"
echo "== tests (plain build) =="
run_tests "$root/build" 300

bash "$root/scripts/build.sh" "$root/build-sanitize" -DATRIUM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer) =="
run_tests "$root/build-sanitize" 600
