#!/bin/bash
# The main job: set up, build, then run the suite's programs on the repository's own files.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build"
bin="$root/build/stage/bin"
echo "== crcsum manifest of framework/base =="
cd "$root"
"$bin/crcsum" -manifest -manifest-name atrium-base -manifest-version 3.0 -recursive framework/base
