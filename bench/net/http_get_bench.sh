#!/usr/bin/env bash
# HTTPGet memory benchmark: pages of each size in SIZES (16 MiB, the longest HTTPGet answers,
# and 64 MiB unless SIZES says otherwise), in ASCII and in GBK, from a local server on 127.0.0.1,
# fetched with HTTPGet through a bridge on the simulated desktop, the limit raised to the page's
# size. Prints each fetch's peak memory beyond that of a fetch that gets nothing, and its ratio
# to the page's size.
#   bench/net/http_get_bench.sh            (SIZES="bytes ..." BUILD=folder to change)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build-bench}
sizes=${SIZES:-"16777216 67108864"}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGK_SANITIZE=OFF -DGK_TESTS=OFF >/dev/null
ninja -C "$build" -j2 bench_http_server http_get_bench >/dev/null

work=$(mktemp -d /tmp/gk-http-get-bench-XXXXXX)
source "$root/bench/net/bench_server.sh"
trap 'stop_bench_server; rm -rf "$work"' EXIT

# peak URL LIMIT: peak memory of one HTTPGet, in KiB; the reply's length goes to $work/reply.
peak() {
  /usr/bin/time -f "%M" -o "$work/rss" "$build/http_get_bench" "$1" "$2" >"$work/reply"
  cat "$work/rss"
}

printf '%-6s %10s %12s %12s %8s\n' text "page MiB" "reply MiB" "extra MiB" "x page"
for size in $sizes; do
  start_bench_server "$size"
  base=$(peak "http://127.0.0.1:$port/missing" "$size")
  for kind in ascii gbk; do
    used=$(peak "http://127.0.0.1:$port/$kind.txt" "$size")
    awk -v k="$kind" -v z="$size" -v r="$(cat "$work/reply")" -v u="$used" -v b="$base" 'BEGIN {
      extra = (u - b) / 1024
      printf "%-6s %10.1f %12.1f %12.1f %8.2f\n", k, z / 1048576, r / 1048576, extra, extra * 1048576 / z
    }'
  done
  stop_bench_server
done
