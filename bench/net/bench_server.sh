# Sourced by the network benchmarks: the loopback server that serves their entities.
#   start_bench_server SIZE   starts it (serving SIZE bytes) and sets $server and $port
#   stop_bench_server         stops it, if one runs
# Expects $build (where bench_http_server was built) and $work (a scratch folder).
server=""
port=""

start_bench_server() {
  rm -f "$work/port"
  "$build/bench_http_server" "$1" >"$work/port" &
  server=$!
  for _ in $(seq 1 600); do
    [ -s "$work/port" ] && break
    sleep 0.05
  done
  port=$(head -1 "$work/port")
}

stop_bench_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  server=""
}
