#!/bin/sh
# Start-up probe of the real program under the current display: the time
# from starting it to its title window showing on the screen, its private
# memory (RssAnon) at the idle title screen, and the share of a core it uses
# there over a few seconds (from /proc/<pid>/stat), once with the title
# music on and once with it off.
# Usage: bench/startup-probe.sh path/to/merivane [idle-seconds]
set -eu
program=$1
idle=${2:-5}
pid=
home=$(mktemp -d)
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$home"' EXIT

probe() {
  music=$1
  rm -rf "$home"/*
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state"
  # Past the first-run assistant, with the music as asked.
  mkdir -p "$home/config/merivane"
  printf '{"format": "Merivane preferences", "version": 1, "values": {"CompletedInitialSetup": {"boolean": true}, "MusicEnabled": {"boolean": %s}}}\n' \
    "$music" >"$home/config/merivane/preferences.json"
  echo "music enabled: $music"
  start=$(date +%s%N)
  "$program" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
    sleep 0.01
  done
  shown=$(date +%s%N)
  echo "  start-up to title window shown: $(( (shown - start) / 1000000 )) ms"
  sleep 2
  echo "  $(grep RssAnon "/proc/$pid/status")"
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$idle"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  hz=$(getconf CLK_TCK)
  echo "  idle title screen: $(( (after - before) * 10000 / (hz * idle) )) / 10000 of a core over ${idle} s"
  kill "$pid"
  wait "$pid" || true
  pid=
}

probe true
probe false
