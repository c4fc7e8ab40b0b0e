# What the desktop benchmarks (run, crowd) share; sourced by them once $dir, their working
# folder, exists. The waits fork nothing: on a machine of two cores, a loop that starts a few
# processes every 10 ms takes a good part of a core from the program it measures (the program's
# round trip read 140 us while its movie's own loop ran at 70).

mkfifo "$dir/.nap"
exec {nap_fd}<>"$dir/.nap"
# Sleeps for $1 seconds without starting a process: nothing is ever written to the pipe.
nap() { read -r -t "$1" -u "$nap_fd" _ || true; }

# Milliseconds of the clock: clock_ms sets $clock (no process); now_ms prints them.
clock_ms() {
  local t=${EPOCHREALTIME/./}
  clock=$((t / 1000))
}
now_ms() {
  local clock
  clock_ms
  echo "$clock"
}

# ini_to VAR KEY: sets VAR to what bench.ini holds for KEY (empty when it holds nothing).
ini_to() {
  local text=''
  # read stops at the end of the file with a failure: the whole file is the text all the same.
  [ -r "$dir/bench.ini" ] && { IFS= read -r -d '' text <"$dir/bench.ini" || true; }
  local pattern="(^|"$'\n'")$2=([^"$'\r\n'"]*)"
  if [[ $text =~ $pattern ]]; then printf -v "$1" '%s' "${BASH_REMATCH[2]}"; else printf -v "$1" '%s' ''; fi
}
ini() {
  local value
  ini_to value "$1"
  echo "$value"
}
has() {
  local value
  ini_to value "$1"
  [ -n "$value" ]
}
# file_has FILE PREFIX: a line of FILE starts with PREFIX.
file_has() {
  local text=''
  [ -r "$1" ] && { IFS= read -r -d '' text <"$1" || true; }
  [[ $'\n'$text == *$'\n'"$2"* ]]
}

# wait_for SECONDS COMMAND...: runs COMMAND every 10 ms until it succeeds; fails after SECONDS.
wait_for() {
  local clock end
  clock_ms
  end=$((clock + $1 * 1000))
  shift
  until "$@"; do
    clock_ms
    ((clock < end)) || return 1
    nap 0.01
  done
}

# The program and every process below it; their resident and proportional set sizes, in kB.
tree() {
  local pids=("$1") i=0
  while ((i < ${#pids[@]})); do
    for child in $(cat /proc/"${pids[i]}"/task/*/children 2>/dev/null); do pids+=("$child"); done
    i=$((i + 1))
  done
  echo "${pids[@]}"
}
rss_kb() { local t=0; for p in $(tree "$1"); do t=$((t + $(awk '/^VmRSS/ {print $2}' /proc/"$p"/status 2>/dev/null || echo 0))); done; echo $t; }
pss_kb() { local t=0; for p in $(tree "$1"); do t=$((t + $(awk '/^Pss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || echo 0))); done; echo $t; }
has_web_process() {
  local p
  for p in $(tree "$1"); do [ "$(cat /proc/"$p"/comm 2>/dev/null)" = WebKitWebProces ] && return 0; done
  return 1
}
