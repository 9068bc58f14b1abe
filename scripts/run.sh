#!/bin/bash
# The main job: set up, build, then build the RISC-V sample with qoBuild and run its program
# with qoSim on the instruction-set simulator (its semihosting carries the program's console and
# exit status), then start the IDE on a private X server, take a screenshot of its first start
# and quit it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build"
bin="$root/build/stage/bin"
sample="$root/samples/wordstats"
configuration="${1:-Debug}"

echo "== qoBuild -config $configuration samples/wordstats/Wordstats.qoProject =="
"$bin/qoBuild" -config "$configuration" "$sample/Wordstats.qoProject"

elf="$sample/app/Output/$configuration/Exe/app.elf"
echo "== qoSim ${elf#$root/} =="
status=0
"$bin/qoSim" "$elf" || status=$?
echo "== exit status $status =="
[ "$status" -eq 0 ] || exit "$status"

echo "== qoAtrium under Xvfb: first start, screenshot, quit =="
bash "$root/scripts/screenshot.sh" "$root/build"
