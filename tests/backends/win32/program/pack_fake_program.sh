#!/usr/bin/env bash
# Packs glimmerkit.exe the way a skin author ships it, with the fake player as the player
# library and a skin script that makes two requests: OUTPUT is the shippable program.
# Debug builds are larger than a pack leaves room for, so the program and the library go
# without their symbols, as a release does; the library is padded to the real one's size.
#   pack_fake_program.sh GLIMMERKIT_EXE GKPACK_EXE FAKE_FLASH_DLL STRIP OUTPUT
set -euo pipefail
glimmerkit=$1 gkpack=$2 fake=$3 strip=$4 output=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$strip" -o "$work/program.exe" "$glimmerkit"
"$strip" -o "$work/flash.dll" "$fake"
truncate -s 2156176 "$work/flash.dll"  # the real library's size: the host takes no other
cat >"$work/skin.txt" <<'SKIN'
FWS
fake-flash-movie
send <invoke name="SetSize" returntype="xml"><arguments><number>300</number><number>200</number></arguments></invoke>
send <invoke name="GetWidth" returntype="xml"><arguments></arguments></invoke>
rect 0 0 300 200 FF3366CC
SKIN
"$here/../../../../scripts/wine-run" "$gkpack" -o "$output" -l "$work/flash.dll" "$work/program.exe" "$work/skin.txt"
