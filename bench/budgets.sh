#!/bin/sh
# Merivane's budgets, measured in one run against the release build:
#   - start-up to the first painted frame of the title window, and private
#     memory (RssAnon) at the idle title screen, each beside the same figure
#     of merivane-typical-game (a typical small Qt desktop game: a widgets
#     window with a painted QOpenGLWidget on a 60 Hz timer) and as a ratio;
#   - the share of a core used at the idle title screen with the music off;
#   - the share of a core used while a game runs (music off, the frog left
#     at its start) and the interval between presented frames, p50 and p99;
#   - the play field's frame step and painted frame benchmarks, and a running
#     game's frame pass by pass (pixels and time of each pass).
# Usage: bench/budgets.sh [release-build-folder]
# The folder (default build-release beside bench/) is configured as a
# release build when it is new, and built first with JOBS parallel jobs
# (default 2). With no display the script runs
# itself under an Xvfb of its own, 1280x1024 with a plain black root, which
# the first-painted-frame wait needs; on a display of your own, start Xvfb
# with -br. RUNS start-ups of each program are timed (default 5), taking
# turns; IDLE seconds of CPU are counted (default 5).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$(dirname "$here")/build-release}
runs=${RUNS:-5}
idle=${IDLE:-5}

if [ -z "${MERIVANE_BUDGETS_BUILT:-}" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$(dirname "$here")" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$build" --parallel "${JOBS:-2}" --target merivane merivane-bench merivane-typical-game \
    merivane-painted-wait merivane-frame-times >/dev/null
  export MERIVANE_BUDGETS_BUILT=1
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -br -nolisten tcp" "$0" "$build"
fi

program=$build/src/app/merivane
typical=$build/bench/merivane-typical-game
painted_wait=$build/bench/merivane-painted-wait
frame_times=$build/bench/libmerivane-frame-times.so
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
work=$(mktemp -d)
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)

# A home of its own, past the first-run assistant, with the music on or off.
fresh_home() {
  rm -rf "$work/home"
  mkdir -p "$work/home/config/merivane"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    XDG_STATE_HOME="$work/home/state"
  printf '{"format": "Merivane preferences", "version": 1, "values": {"CompletedInitialSetup": {"boolean": true}, "MusicEnabled": {"boolean": %s}}}\n' \
    "$1" >"$work/home/config/merivane/preferences.json"
}

# Starts a command and waits for its first painted frame; sets pid and
# startup_ms (from the start to that frame).
start() {
  started=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  painted=$("$painted_wait" "$pid" 60)
  startup_ms=$(( (painted - started) / 1000000 ))
}

finish() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

rss_anon_kb() { awk '/^RssAnon:/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The share of a core used by process $1 over $2 seconds, in per cent.
core_share() {
  before=$(cpu_ticks "$1")
  sleep "$2"
  after=$(cpu_ticks "$1")
  awk -v t=$((after - before)) -v hz="$hz" -v s="$2" 'BEGIN {printf "%.1f", 100 * t / (hz * s)}'
}

# The median of the numbers on standard input.
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# The p-th percentile (nearest rank) of the numbers on standard input.
percentile() { sort -n | awk -v p="$1" '{v[NR] = $1} END {r = int(p * NR / 100); if (r < p * NR / 100) r++; if (r < 1) r = 1; print v[r]}'; }

echo "Merivane budgets, $(awk -F= '/^CMAKE_BUILD_TYPE:/ {print $2}' "$build/CMakeCache.txt") build in $build"
echo

# Start-up and private memory, both programs taking turns.
: >"$work/startup-merivane"
: >"$work/startup-typical"
: >"$work/rss-merivane"
: >"$work/rss-typical"
i=0
while [ "$i" -lt "$runs" ]; do
  fresh_home true
  start "$program"
  echo "$startup_ms" >>"$work/startup-merivane"
  sleep 2
  rss_anon_kb "$pid" >>"$work/rss-merivane"
  finish
  start "$typical"
  echo "$startup_ms" >>"$work/startup-typical"
  sleep 2
  rss_anon_kb "$pid" >>"$work/rss-typical"
  finish
  i=$((i + 1))
done
m_start=$(median <"$work/startup-merivane")
t_start=$(median <"$work/startup-typical")
m_rss=$(median <"$work/rss-merivane")
t_rss=$(median <"$work/rss-typical")
echo "start-up to the first painted title frame (median of $runs): $m_start ms;" \
  "typical Qt game $t_start ms; ratio $(awk -v a="$m_start" -v b="$t_start" 'BEGIN {printf "%.2f", a / b}')"
echo "private memory (RssAnon) at the idle title screen (median of $runs):" \
  "$(awk -v k="$m_rss" 'BEGIN {printf "%.1f", k / 1024}') MiB;" \
  "typical Qt game $(awk -v k="$t_rss" 'BEGIN {printf "%.1f", k / 1024}') MiB;" \
  "ratio $(awk -v a="$m_rss" -v b="$t_rss" 'BEGIN {printf "%.2f", a / b}')"

# The idle title screen with the music off.
fresh_home false
start "$program"
sleep 2
echo "CPU at the idle title screen, music off: $(core_share "$pid" "$idle") % of a core over $idle s"
finish

# A game: New Game on the title picture, centred on the screen; every frame
# the program presents is timed.
fresh_home false
start env LD_PRELOAD="$frame_times" MERIVANE_FRAME_TIMES="$work/frames" "$program"
sleep 2
eval "$(xdotool getdisplaygeometry --shell)"
xdotool mousemove $(((WIDTH - 640) / 2 + 476)) $(((HEIGHT - 480) / 2 + 260)) click 1
sleep 2
from=$(date +%s%N)
share=$(core_share "$pid" "$idle")
to=$(date +%s%N)
finish
awk -v a="$from" -v b="$to" '$1 >= a && $1 <= b' "$work/frames" >"$work/game-frames"
frames=$(wc -l <"$work/game-frames")
echo "CPU while a game runs, music off: $share % of a core over $idle s ($frames frames presented)"
if [ "$frames" -gt 2 ]; then
  awk 'NR > 1 {print ($1 - last) / 1000000} {last = $1}' "$work/game-frames" >"$work/intervals"
  echo "frame interval during the game: p50 $(percentile 50 <"$work/intervals") ms," \
    "p99 $(percentile 99 <"$work/intervals") ms"
else
  echo "frame interval during the game: no game frames were presented"
fi
echo

"$build/bench/merivane-bench" --benchmark_filter='PlayFieldFrame|PlayFieldPaintedFrame|GameFramePasses' 2>&1
