#!/bin/bash
# The main job: set up, build, then build the RISC-V sample with qoBuild and run its program
# under qemu-system-riscv32, whose semihosting carries the program's console and exit status.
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
echo "== ${elf#$root/} under qemu-system-riscv32 =="
status=0
qemu-system-riscv32 -M virt -bios none -display none -serial none -monitor none \
    -chardev stdio,id=console -semihosting-config enable=on,chardev=console \
    -kernel "$elf" || status=$?
echo "== exit status $status =="
exit "$status"
