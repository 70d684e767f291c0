#!/bin/sh
# Start-up probe of the real program under the current display: the time
# from starting it to its title window showing on the screen, its private
# memory (RssAnon) at the idle title screen, and the share of a core it uses
# there over a few seconds (from /proc/<pid>/stat).
# Usage: bench/startup-probe.sh path/to/merivane [idle-seconds]
set -eu
program=$1
idle=${2:-5}
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state"
start=$(date +%s%N)
"$program" >/dev/null 2>&1 &
pid=$!
until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
  sleep 0.01
done
shown=$(date +%s%N)
echo "start-up to title window shown: $(( (shown - start) / 1000000 )) ms"
sleep 2
grep RssAnon "/proc/$pid/status"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$idle"
after=$(ticks)
hz=$(getconf CLK_TCK)
echo "idle title screen: $(( (after - before) * 10000 / (hz * idle) )) / 10000 of a core over ${idle} s"
