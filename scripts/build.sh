#!/bin/bash
# Configures and builds one build tree: scripts/build.sh <build-dir> [extra cmake arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S "$root" -B "$build" -G Ninja -Wno-dev "$@" >/dev/null
# ATRIUM_JOBS limits parallel compiles where several builds share the machine.
cmake --build "$build" -j "${ATRIUM_JOBS:-$(nproc)}" -- -k 0
