#!/bin/bash
# Times a few script workloads in qoScript and in duktape's duk (the same kind of embeddable
# interpreter) and prints the times and the ratio duk/qoScript (above 1: qoScript is faster).
# Usage: scripts/bench-script.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
qoscript="$build/stage/bin/qoScript"
[ -x "$qoscript" ] || { echo "bench-script: $qoscript not built" >&2; exit 1; }
command -v duk >/dev/null || { echo "bench-script: duk not installed (Debian package duktape)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

declare -A workloads
workloads[arithmetic]='var s = 0; for (var i = 0; i < 3000000; i++) { s = s + i * 2 - (i % 7); } out(s);'
workloads[strings]='var total = 0; for (var j = 0; j < 3000; j++) { var s = ""; for (var i = 0; i < 200; i++) { s = s + "ab" + i; } total += s.length; } out(total);'
workloads[properties]='var o = { a: 1, b: 2, c: 3 }; var t = 0; for (var i = 0; i < 1500000; i++) { o.a = o.b + i; o.c = o.a - o.b; t += o.c; } out(t);'
workloads[calls]='function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } out(fib(27));'

seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >"$work/out" 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }' 
}

printf '%-12s %10s %10s %8s\n' workload qoScript duk ratio
for name in arithmetic strings properties calls; do
    body="${workloads[$name]}"
    printf 'function out(x) { WScript.Echo(x + "\\n"); }\n%s\n' "$body" >"$work/$name.qo.js"
    printf 'function out(x) { print(String(x)); }\n%s\n' "$body" >"$work/$name.duk.js"
    ours=$(seconds "$qoscript" "$(cat "$work/$name.qo.js")")
    expected=$(cat "$work/out")
    theirs=$(seconds duk "$work/$name.duk.js")
    if [ "$expected" != "$(cat "$work/out")" ]; then
        echo "bench-script: $name gives different results: $expected / $(cat "$work/out")" >&2
        exit 1
    fi
    printf '%-12s %9.3fs %9.3fs %8.2f\n' "$name" "$ours" "$theirs" "$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')"
done
