#!/bin/bash
# Times qoBuild against ninja running the same commands on a generated RISC-V project of a few
# hundred C files: a full build and a null build each, the best of several runs, and prints the
# ratios qoBuild/ninja (below 1: qoBuild is faster). The ninja file is made from qoBuild's own
# command lines (qoBuild -show -rebuild), so both run cc1, as, fremove, makeldscript and ld
# with identical arguments in the project folder.
# Usage: scripts/bench-build.sh [build-dir [files [jobs [runs]]]]
set -euo pipefail
shopt -s inherit_errexit
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
files="${2:-300}"
jobs="${3:-4}"
runs="${4:-3}"
stage="$build/stage"
qobuild="$stage/bin/qoBuild"
[ -x "$qobuild" ] || { echo "bench-build: $qobuild not built (bash scripts/build.sh $build)" >&2; exit 1; }
[ -x "$stage/gcc/zezar32-none-elf/bin/cc1" ] || { echo "bench-build: no RISC-V toolchain folder in $stage" >&2; exit 1; }
command -v ninja >/dev/null || { echo "bench-build: ninja not installed (Debian package ninja-build)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "bench-build: python3 not installed" >&2; exit 1; }

work="$build/bench-build"
project="$work/bench"
rm -rf "$work"
mkdir -p "$project/src"
cp "$root/samples/wordstats/board/memory_map.xml" "$root/samples/wordstats/board/ram_placement.xml" "$project/"

# --- The project: file<i>.c each with a few functions of some substance, main.c calling them.
cat >"$project/src/common.h" <<'EOF'
#include <stddef.h>
#include <stdint.h>
#include <string.h>
struct record { uint32_t key; int32_t values[8]; char name[16]; };
uint32_t mix(uint32_t a, uint32_t b);
EOF
for ((i = 0; i < files; i++)); do
    cat >"$project/src/file$i.c" <<EOF
#include "common.h"
static uint32_t table$i[16];
static int compare$i(const struct record *a, const struct record *b)
{
    if (a->key != b->key)
        return a->key < b->key ? -1 : 1;
    return memcmp(a->values, b->values, sizeof a->values);
}
static void sort$i(struct record *records, size_t count)
{
    for (size_t i = 1; i < count; ++i) {
        struct record current = records[i];
        size_t j = i;
        while (j > 0 && compare$i(&records[j - 1], &current) > 0) {
            records[j] = records[j - 1];
            --j;
        }
        records[j] = current;
    }
}
uint32_t work$i(uint32_t seed)
{
    struct record records[12];
    for (size_t i = 0; i < 12; ++i) {
        records[i].key = mix(seed, (uint32_t)i * $((i + 1))u) % 97u;
        for (size_t k = 0; k < 8; ++k)
            records[i].values[k] = (int32_t)(mix(records[i].key, (uint32_t)k) & 0xffu) - 128;
        memcpy(records[i].name, "record", 7);
    }
    sort$i(records, 12);
    uint32_t sum = 0;
    for (size_t i = 0; i < 12; ++i) {
        switch (records[i].key % 4u) {
        case 0: sum += records[i].key; break;
        case 1: sum ^= (uint32_t)records[i].values[i % 8]; break;
        case 2: sum = mix(sum, records[i].key); break;
        default: sum -= (uint32_t)records[i].values[0]; break;
        }
        table$i[i % 16] += sum;
    }
    return sum + table$i[seed % 16];
}
EOF
done
{
    echo '#include "common.h"'
    echo '#include <stdio.h>'
    for ((i = 0; i < files; i++)); do echo "uint32_t work$i(uint32_t seed);"; done
    echo 'uint32_t mix(uint32_t a, uint32_t b) { return (a ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2))) * 16777619u; }'
    echo 'int main(void)'
    echo '{'
    echo '    uint32_t total = 0;'
    for ((i = 0; i < files; i++)); do echo "    total += work$i(total);"; done
    echo '    printf("%08lx\n", (unsigned long)total);'
    echo '    return 0;'
    echo '}'
} >"$project/src/main.c"
{
    echo '<!DOCTYPE Meridix_Project_File>'
    echo '<solution Name="Bench" version="2">'
    echo '  <configuration Name="Release" build_debug_information="No" gcc_optimization_level="Level 2"/>'
    echo '  <project Name="bench">'
    echo '    <configuration Name="Common" project_type="Executable" c_user_include_directories="src"'
    echo '      build_intermediate_directory="Output/$(Configuration)/Obj" linker_memory_map_file="memory_map.xml"'
    echo '      linker_section_placement_file="ram_placement.xml"/>'
    echo '    <folder Name="Source Files">'
    echo '      <file file_name="src/main.c"/>'
    for ((i = 0; i < files; i++)); do echo "      <file file_name=\"src/file$i.c\"/>"; done
    echo '    </folder>'
    echo '  </project>'
    echo '</solution>'
} >"$project/Bench.qoProject"

# The wall time of a command, in seconds (bash's own clock: no process of its own to start).
seconds() {
    local start end
    start=$EPOCHREALTIME
    "$@" >"$work/out" 2>&1 || { echo "bench-build: $* failed:" >&2; cat "$work/out" >&2; exit 1; }
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

# The best of count runs of a command; before each, the clean-up command when one is given.
best() {
    local count="$1" clean="$2" best="" t
    shift 2
    for ((r = 0; r < count; r++)); do
        if [ -n "$clean" ]; then eval "$clean"; fi
        t=$(seconds "$@") || exit 1
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="$t"; fi
    done
    echo "$best"
}

cd "$project"
qo=("$qobuild" -config Release -threadnum "$jobs" Bench.qoProject)
qo_full=$(best "$runs" "rm -rf Output" "${qo[@]}")
qo_null=$(best 10 "" "${qo[@]}")
elf="Output/Release/Exe/bench.elf"
[ -f "$elf" ] || { echo "bench-build: qoBuild made no $elf" >&2; exit 1; }
expected_elf=$(md5sum <"$elf")

# --- The same commands as a ninja file. Paths hold no blanks, so a command line is its words;
# ninja runs them through the shell, so each word is quoted for it.
"$qobuild" -config Release -threadnum 1 -rebuild -show Bench.qoProject >"$work/commands.txt"
python3 - "$work/commands.txt" "$stage/bin" >build.ninja <<'EOF'
import os, re, shlex, sys

commands_file, suite_bin = sys.argv[1], sys.argv[2]
lines = []
for line in open(commands_file):
    line = re.sub(r"^\s*(\d+>)?", "", line.rstrip("\n"))
    if line:
        lines.append(line.split(" "))

def tool(words):
    return os.path.basename(words[0])

def after(words, option):
    return words[words.index(option) + 1]

def command(words):
    # The builder starts the suite's own tools from the installation.
    if words[0] in ("fremove", "pcopy", "fmode", "xmlcopy", "crcsum"):
        words = [os.path.join(suite_bin, words[0])] + words[1:]
    return " ".join(shlex.quote(w).replace("$", "$$") for w in words)

out = ["ninja_required_version = 1.3", "rule run", "  command = $cmd", "  description = $out",
       "rule runrsp", "  command = $cmd", "  description = $out", "  rspfile = $rsp",
       "  rspfile_content = $rspcontent", ""]
objects, script, i = [], None, 0
while i < len(lines):
    words = lines[i]
    if tool(words) == "cc1":
        group, source, depfile = [words], words[words.index("-o") - 1], after(words, "-MD")
        i += 1
        while i < len(lines) and tool(lines[i]) in ("as", "fremove", "objcopy"):
            group.append(lines[i])
            i += 1
        obj = after([w for w in group if tool(w) == "as"][0], "-o")
        objects.append(obj)
        out += ["build %s: run %s" % (obj, source), "  cmd = " + " && ".join(command(w) for w in group),
                "  depfile = " + depfile, "  deps = gcc", ""]
    elif tool(words) == "makeldscript":
        script = words[-1]
        inputs = [after(words, o) for o in ("-memory-map-file", "-section-placement-file") if o in words]
        out += ["build %s: run %s" % (script, " ".join(inputs)), "  cmd = " + command(words), ""]
        i += 1
    elif tool(words) == "ld":
        group = [words]
        i += 1
        while i < len(lines) and tool(lines[i]) not in ("cc1", "makeldscript", "ld"):
            group.append(lines[i])
            i += 1
        rsp = [w for w in words if w.startswith("@")][0][1:]
        # The input list as the link step writes it: one quoted file a line.
        content = " ".join(l.strip() for l in open(rsp))
        implicit = [script] if script else []
        out += ["build %s: runrsp %s | %s" % (after(words, "-o"), " ".join(objects), " ".join(implicit)),
                "  cmd = " + " && ".join(command(w) for w in group), "  rsp = " + rsp,
                "  rspcontent = " + content.replace("$", "$$"), ""]
    else:
        sys.exit("bench-build: unexpected command " + " ".join(words))
print("\n".join(out))
EOF
nj=(ninja -j "$jobs")
nj_full=$(best "$runs" "rm -rf Output .ninja_log .ninja_deps" "${nj[@]}")
nj_null=$(best 10 "" "${nj[@]}")
[ "$(md5sum <"$elf")" = "$expected_elf" ] || echo "bench-build: note: ninja's $elf differs from qoBuild's" >&2

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "$((files + 1)) C files, $jobs jobs, best of $runs full builds and of 10 null builds"
printf '%-12s %10s %10s %8s\n' build qoBuild ninja ratio
printf '%-12s %9.3fs %9.3fs %8s\n' full "$qo_full" "$nj_full" "$(ratio "$qo_full" "$nj_full")"
printf '%-12s %9.3fs %9.3fs %8s\n' null "$qo_null" "$nj_null" "$(ratio "$qo_null" "$nj_null")"
