#!/usr/bin/env bash
# Start to the first request of the Windows program under wine64: glimmerkit.exe packed with
# the fake player library and a skin script (tests/backends/win32/program/pack_fake_program.sh), started
# STARTS times on this display; each start is timed from launch until the skin's first request
# shows in --trace. Prints the median and the slowest beside the goal.
#   bench/win32/program_start.sh WINDOWS_BUILD [STARTS]   (run on a display: scripts/with-display)
set -euo pipefail
build=$(cd "$1" && pwd) starts=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
root="$here/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/tests/backends/win32/program/pack_fake_program.sh" "$build/glimmerkit.exe" "$build/gkpack.exe" \
  "$build/win32-player/gk_fake_flash.dll" x86_64-w64-mingw32-strip "$work/glimmerkit.exe"
export GK_WINEPREFIX="$build/wine-bench"
# The prefix is made, and Wine's server and desktop run, before the timing starts: a user's
# system has its own running.
"$root/scripts/wine-run" cmd /c exit >/dev/null 2>&1 || true
WINEPREFIX="$GK_WINEPREFIX" /usr/lib/wine/wineserver -p || true  # kept running between starts
trap 'WINEPREFIX="$GK_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

times=()
for _ in $(seq "$starts"); do
  rm -f "$work/trace.txt"
  begin=$(date +%s%N)
  (cd "$work" && exec "$root/scripts/wine-run" glimmerkit.exe --trace) 2>"$work/trace.txt" &
  program=$!
  until grep -q ' request ' "$work/trace.txt" 2>/dev/null; do
    kill -0 $program 2>/dev/null || { echo "program_start: the program ended without a request" >&2; exit 1; }
    sleep 0.005
  done
  times+=($((($(date +%s%N) - begin) / 1000000)))
  kill $program 2>/dev/null || true
  wait $program 2>/dev/null || true
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$((${#sorted[@]} / 2))]}
slowest=${sorted[$((${#sorted[@]} - 1))]}
printf 'start to first request (wine64, fake player from the pack): median %d ms, slowest %d ms over %d starts   goal: median <= 1000 ms\n' \
  "$median" "$slowest" "$starts"
