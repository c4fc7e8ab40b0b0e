#!/usr/bin/env bash
# The Debian package, installed and removed for real (needs root):
#   tests/package/package_test.sh [PACKAGE.deb]     (built by scripts/package when not given)
# Installs it with dpkg; checks every part is where the installed program looks for it; plays,
# with the INSTALLED program on a private display, a skin from one folder with another folder
# given by --folder, compiled by the installed gkswf, and checks its INI file lands in that
# folder; starts the desktop entry's launcher and checks the demo skin plays from the user's
# folder; then removes the package and checks none of its files is left.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
deb=${1:-$(scripts/package)}
tmp=$(mktemp -d /tmp/gk-package-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# WebKit's data and cache, and the launcher's user folder, in the test's own folder.
export XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache

dpkg -i "$deb" >/dev/null
dpkg -L glimmerkit >"$tmp/files"

# The parts, each where the installed program or the desktop looks for it.
for path in /usr/bin/glimmerkit /usr/bin/glimmerkit-console /usr/bin/gkswf /usr/bin/gkpack \
  /usr/lib/glimmerkit/ruffle/ruffle.js /usr/lib/glimmerkit/gk-player-extension/libgk_player_extension.so \
  /usr/lib/glimmerkit/glimmerkit-desktop /usr/share/glimmerkit/demo/skin.swf \
  /usr/share/applications/glimmerkit.desktop /usr/share/icons/hicolor/48x48/apps/glimmerkit.png \
  /usr/share/man/man1/glimmerkit.1; do
  grep -qx "$path" "$tmp/files" || fail "the package holds no $path"
  [ -e "$path" ] || fail "$path is not installed"
done
grep -qx "Exec=/usr/lib/glimmerkit/glimmerkit-desktop" /usr/share/applications/glimmerkit.desktop ||
  fail "the desktop entry does not start the installed launcher"
for option in --folder --watch; do
  man -l /usr/share/man/man1/glimmerkit.1 2>/dev/null | grep -q -- "$option" ||
    [ ! -x /usr/bin/man ] || fail "the man page does not describe $option"
done
dpkg-deb -f "$deb" Depends | grep -q libwebkit2gtk-4.1-0 || fail "the package does not depend on WebKitGTK"

# Runs a command (the installed program) on a private display until FILE holds TEXT, or the
# program ends, or a minute has gone; then closes it. Its standard error goes to $tmp/stderr.
cat >"$tmp/run-until" <<'RUN'
#!/usr/bin/env bash
file=$1 text=$2
shift 2
"$@" 2>"$(dirname "$0")/stderr" &
program=$!
for _ in $(seq 600); do
  grep -qF -- "$text" "$file" 2>/dev/null && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null
exit 0
RUN
run_until() { scripts/with-display bash "$tmp/run-until" "$@"; }

# A skin in one folder, its INI files in another.
mkdir "$tmp/skins" "$tmp/folder"
gkswf compile "$root/tests/desktop/ini_skin.as" -o "$tmp/skins/skin.swf"
run_until "$tmp/folder/where.ini" "Written=" glimmerkit --folder "$tmp/folder" "$tmp/skins/skin.swf"
grep -q "Written=on the first frame" "$tmp/folder/where.ini" 2>/dev/null ||
  { cat "$tmp/stderr" >&2; fail "the installed program wrote no INI file into the --folder folder"; }
[ ! -e "$tmp/skins/where.ini" ] || fail "the INI file went to the skin's folder, not --folder"

# The desktop entry's launcher: the demo skin, copied into the user's own folder, plays there.
run_until "$tmp/stderr" " request " /usr/lib/glimmerkit/glimmerkit-desktop --trace
cmp -s /usr/share/glimmerkit/demo/skin.swf "$tmp/data/glimmerkit/gadget/skin.swf" ||
  fail "the launcher did not copy the demo skin into the user's folder"
grep -q "<invoke name=\"SetSize\"" "$tmp/stderr" ||
  { cat "$tmp/stderr" >&2; fail "the demo skin did not play from the launcher"; }

# Removed: nothing of the package is left (its folders may be shared with other packages).
dpkg -r glimmerkit >/dev/null
while IFS= read -r path; do
  [ -d "$path" ] && [ ! -L "$path" ] && continue
  [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path is left after removal"
done <"$tmp/files"
for dir in /usr/lib/glimmerkit /usr/share/glimmerkit; do
  [ ! -e "$dir" ] || fail "$dir is left after removal"
done
echo "package test: passed"
