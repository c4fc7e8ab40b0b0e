#!/usr/bin/env bash
# The shippable program: glimmerkit.exe with a skin and a player library packed onto it by
# gkpack.exe starts from its pack alone (no skin.swf beside it, no player installed), loads the
# library from memory and plays the skin, whose first requests reach the trace.
# The library is the fake player (it plays a script instead of a SWF), padded to the size of
# the real one. Run on a display (scripts/with-display), under scripts/wine-run.
#   packed_program_test.sh GLIMMERKIT_EXE GKPACK_EXE FAKE_FLASH_DLL STRIP WORK_FOLDER
set -euo pipefail
glimmerkit=$1 gkpack=$2 fake=$3 strip=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../../../../scripts/wine-run"
rm -rf "$work" && mkdir -p "$work/shipped"
cd "$work"

"$here/pack_fake_program.sh" "$glimmerkit" "$gkpack" "$fake" "$strip" shipped/glimmerkit.exe

# Started from its own folder, which holds nothing else.
(cd shipped && exec "$wine_run" glimmerkit.exe --trace) 2>trace.txt &
program=$!
for _ in $(seq 300); do
  grep -q 'name="GetWidth"' trace.txt && break
  kill -0 $program 2>/dev/null || break
  sleep 0.1
done
WINEPREFIX="${GK_WINEPREFIX:-$HOME/.cache/glimmerkit-wine}" /usr/lib/wine/wineserver -k 2>/dev/null || true
wait $program 2>/dev/null || true

fail() {
  echo "packed_program_test: $1" >&2
  echo "--- trace:" >&2
  cat trace.txt >&2
  exit 1
}
grep -q 'request .*name="SetSize".*-> (no reply)' trace.txt || fail "the skin's SetSize did not reach the host"
grep -q 'request .*name="GetWidth".*-> <number>300</number>' trace.txt || fail "GetWidth did not answer 300"
if grep -q ' error ' trace.txt; then fail "the start reported an error"; fi
echo "packed_program_test: the packed program played its skin on the packed player library"
