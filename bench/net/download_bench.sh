#!/usr/bin/env bash
# Download benchmark: one entity (256 MiB unless SIZE says otherwise) from a local server on
# 127.0.0.1, fetched by our downloader (HTTPDownload with 16 blocks, through a bridge on the
# simulated desktop), by curl (one connection) and by aria2c (-x16 -s16). Each runs RUNS times,
# interleaved; the script prints every run, then the median throughput and peak memory of each,
# and our throughput as a ratio of theirs and our peak memory, each beside its goal.
#   bench/net/download_bench.sh            (SIZE=bytes RUNS=n BUILD=folder to change)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build-bench}
size=${SIZE:-268435456}
runs=${RUNS:-5}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGK_SANITIZE=OFF -DGK_TESTS=OFF >/dev/null
ninja -C "$build" -j2 bench_http_server download_bench >/dev/null

work=$(mktemp -d /tmp/gk-download-bench-XXXXXX)
source "$root/bench/net/bench_server.sh"
trap 'stop_bench_server; rm -rf "$work"' EXIT

start_bench_server "$size"
url="http://127.0.0.1:$port/entity.bin"

# run NAME FILE COMMAND...: one download; appends "seconds peak-KiB" to $work/NAME.
run() {
  local name=$1 file=$2
  shift 2
  rm -f "$work/$file"
  local began ended
  began=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  ended=$(date +%s%N)
  local got
  got=$(stat -c %s "$work/$file")
  [ "$got" = "$size" ] || { echo "$name wrote $got bytes, not $size" >&2; exit 1; }
  local seconds
  seconds=$(awk -v a="$began" -v b="$ended" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  echo "$seconds $(cat "$work/rss")" >>"$work/$name"
  printf '  %-8s run %d: %6.3f s, %7d KiB peak\n' "$name" "$i" "$seconds" "$(cat "$work/rss")"
}

echo "Downloading $size bytes from $url, $runs runs each"
for i in $(seq 1 "$runs"); do
  run glimmer ours.bin "$build/download_bench" "$url" "$work" ours.bin 16
  run curl curl.bin curl -s -o "$work/curl.bin" "$url"
  run aria2c aria.bin aria2c -q -x16 -s16 --allow-overwrite=true -d "$work" -o aria.bin "$url"
done

# median NAME COLUMN
median() { sort -n -k"$2" "$work/$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }

echo
printf '%-8s %10s %12s %14s\n' tool "median s" "MiB/s" "peak memory"
for name in glimmer curl aria2c; do
  s=$(median "$name" 1)
  m=$(median "$name" 2)
  awk -v n="$name" -v s="$s" -v m="$m" -v z="$size" \
    'BEGIN { printf "%-8s %10.3f %12.1f %10.1f MiB\n", n, s, z / 1048576 / s, m / 1024 }'
done

ours=$(median glimmer 1)
ours_kib=$(median glimmer 2)
curl_s=$(median curl 1)
aria_s=$(median aria2c 1)
echo
awk -v o="$ours" -v c="$curl_s" -v a="$aria_s" -v m="$ours_kib" 'BEGIN {
  best = (c < a) ? c : a
  printf "throughput ratio, ours / curl:    %.2f   (goal >= 1.0)\n", c / o
  printf "throughput ratio, ours / aria2c:  %.2f\n", a / o
  printf "throughput ratio, ours / faster:  %.2f\n", best / o
  printf "peak memory, ours:                %.1f MiB   (goal <= 64 MiB)\n", m / 1024
}'
