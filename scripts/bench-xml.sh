#!/bin/bash
# Reads generated XML files with the own XML tree and with xmllint --noout, side by side:
#   scripts/bench-xml.sh [build-dir]
# Files: 25,000 children of one element, a flat file of about 50 MB, and a deep file (many
# chains nested 2,000 levels, the most xmllint --huge accepts). Prints the processor time of each per file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target xml_read_bench >/dev/null
bench="$(find "$build" -name xml_read_bench -type f -perm -u+x | head -1)"
work="$(mktemp -d /tmp/bench-xml.XXXXXX)"
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
with open(work + '/children-25000.xml', 'w') as f:
    f.write('<root>\n')
    for i in range(25000):
        f.write('  <item name="item%d" value="%d">text %d</item>\n' % (i, i, i))
    f.write('</root>\n')
with open(work + '/flat-50mb.xml', 'w') as f:
    f.write('<root>\n')
    size, i = 0, 0
    while size < 50 * 1024 * 1024:
        line = '  <section name="s%d" start="0x%08x" size="0x100" load="Yes">body &amp; %d</section>\n' % (i, i * 256, i)
        f.write(line)
        size += len(line)
        i += 1
    f.write('</root>\n')
with open(work + '/deep.xml', 'w') as f:
    f.write('<root>\n')
    for chain in range(200):
        f.write(''.join('<n d="%d">' % d for d in range(2000)))
        f.write('leaf')
        f.write('</n>' * 2000)
        f.write('\n')
    f.write('</root>\n')
PY

# Processor time (user and system) of each program: the two run by turns, seven times, and the
# best of each counts, so that other work on a shared machine counts less than in wall time.
compare() {
    python3 - "$@" <<'PY'
import resource, subprocess, sys
own, peer = sys.argv[1:3], sys.argv[3:]
def cpu(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
best = [None, None]
for _ in range(7):
    for i, command in enumerate((own, peer)):
        took = cpu(command)
        best[i] = took if best[i] is None else min(best[i], took)
print('%d %d' % (best[0] * 1000, best[1] * 1000))
PY
}
printf '%-22s %8s %12s %12s %8s\n' file size own-tree-ms xmllint-ms ratio
for file in children-25000.xml flat-50mb.xml deep.xml; do
    path="$work/$file"
    read -r own lint < <(compare "$bench" "$path" xmllint --noout --huge "$path")
    size=$(du -h "$path" | cut -f1)
    ratio=$(python3 -c "print('%.2f' % ($lint / max($own, 1)))")
    printf '%-22s %8s %12s %12s %7sx\n' "$file" "$size" "$own" "$lint" "$ratio"
done
echo "ratio: xmllint time / own tree time (above 1: the own tree reads faster)"
