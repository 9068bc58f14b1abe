#!/bin/bash
# Starts the IDE on a private X server with a fresh user folder, checks the main window's title
# and first-start geometry, saves a screenshot and quits the IDE again.
#   scripts/screenshot.sh [build-dir]     (default: build)
# The picture is <build-dir>/screenshots/atrium-first-start.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
ide="$build/stage/bin/qoAtrium"
out="$build/screenshots"
[ -x "$ide" ] || { echo "screenshot: $ide not built" >&2; exit 1; }
for tool in Xvfb xwininfo xprop xwd convert; do
    command -v "$tool" >/dev/null || { echo "screenshot: $tool missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
ide_pid=""
cleanup() {
    [ -n "$ide_pid" ] && kill -KILL "$ide_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "screenshot: no free display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
xwininfo -root >/dev/null 2>&1 || { echo "screenshot: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

mkdir -m 700 "$work/runtime" "$work/user"
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$ide" -rootuserdir "$work/user" >"$work/ide.log" 2>&1 &
ide_pid=$!

# The main window is the top-level window whose name is the product title and version.
window=""
for _ in $(seq 300); do
    window="$(xwininfo -root -tree | awk '/"Velkor Ambrel for RISC-V V[^"]*"/ {print $1; exit}')"
    [ -n "$window" ] && xwininfo -id "$window" | grep -q 'Map State: IsViewable' && break
    window=""
    kill -0 "$ide_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "screenshot: the main window did not appear" >&2
    cat "$work/ide.log" >&2
    exit 1
fi

status=0
title="$(xprop -id "$window" WM_NAME | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p')"
if [[ ! "$title" =~ ^Velkor\ Ambrel\ for\ RISC-V\ V[0-9] ]]; then
    echo "screenshot: unexpected title '$title'" >&2
    status=1
fi
info="$(xwininfo -id "$window")"
x="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
y="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
w="$(awk '/Width:/ {print $2}' <<<"$info")"
h="$(awk '/Height:/ {print $2}' <<<"$info")"
if [ "$w" != 650 ] || [ "$h" != 440 ] || [ "$x" != 50 ] || [ "$y" != 50 ]; then
    echo "screenshot: first-start geometry is ${w}x${h} at $x,$y, not 650x440 at 50,50" >&2
    status=1
fi

# Let the first paint settle before the picture is taken.
sleep 1
mkdir -p "$out"
xwd -silent -id "$window" | convert xwd:- "$out/atrium-first-start.png"
echo "screenshot: '$title' ${w}x${h} at $x,$y -> $out/atrium-first-start.png"

kill -TERM "$ide_pid"
ide_status=0
wait "$ide_pid" || ide_status=$?
ide_pid=""
if [ "$ide_status" -ne 0 ]; then
    echo "screenshot: the IDE ended with status $ide_status" >&2
    cat "$work/ide.log" >&2
    status=1
fi
exit "$status"
