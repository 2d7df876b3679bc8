#!/bin/bash
# Frame rate of the real game drawn in an offscreen window on Mesa's software rasterizer with two
# threads (the stand-in for a weak phone's GPU), beside a reference program's in the same run:
#   walk   a fresh save walking the first straight of the road;
#   busy   a band of ten followers walking into the first gates, with bystanders in view.
# Each quality level is held where it starts (--hold-quality). One table for each screen size
# (by default a 540x960 one and a phone's real 1080x1920), a line for each quality level holding
# the reference's frames per second, the game's walking and busy, and the game's ratios to the
# reference run beside it; absolute figures drift with the machine's load, so compare the ratios.
#
#   bench/render-walk.sh [--game BIN] [--probe SOURCE.cpp] [--size W H] [--sizes "WxH ..."]
#                        [--levels "0 1 2 3 4 5"] [--runs N]
#
# SOURCE.cpp is a reference renderer (SDL2 + GLES 3) printing frames per second as its last line
# for the arguments "W H FRAMES"; it is built once into a temporary folder. Without it the
# reference column is left out. Needs SDL's offscreen video driver (Mesa's EGL).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
game="$here/build/release/soulroad"
probe_src="${RENDER_PROBE:-}"
sizes="540x960 1080x1920" levels="0 1 2 3 4 5" runs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$2; shift 2 ;;
    --probe) probe_src=$2; shift 2 ;;
    --size) sizes="$2x$3"; shift 3 ;;
    --sizes) sizes=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
[ -x "$game" ] || { echo "no game program at $game (scripts/build release)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2

probe=""
if [ -n "$probe_src" ]; then
  if [ -f "$probe_src" ] &&
     g++ -O2 "$probe_src" -o "$work/probe" $(sdl2-config --cflags --libs) -lGLESv2 2>"$work/probe.log"; then
    probe="$work/probe"
  else
    echo "reference $probe_src did not build; left out" >&2
  fi
fi

# The two scenes: where the road and the band are, and what the save holds.
printf 'goto 60\nwait 0.5\npress\nwait 6\nwait 0.5\npress\nwait 6\n' >"$work/walk.sim"
printf 'goto 60\nwait 0.5\npress\nwait 6\n' >"$work/busy.sim"
"$game" prefs --prefs "$work/busy.db" set PlayerFollowers "1,2,3,1,2,3,1,2,3,1," >/dev/null
"$game" prefs --prefs "$work/busy.db" set PlayerLevel 4 >/dev/null

# Frames per second of one scripted run at one level.
play() {  # scene level
  local db="$work/run.db"
  rm -f "$db"*
  [ "$1" = busy ] && cp "$work/busy.db" "$db"
  "$game" play --seed 1 --prefs "$db" --window "$width" "$height" --script "$work/$1.sim" \
    --quality "$2" --hold-quality --unpaced --stats 2>/dev/null | awk '/^frames per second/ {print $4}'
}
reference() {
  if [ -n "$probe" ]; then "$probe" "$width" "$height" 300 2>/dev/null | tail -1; else echo "-"; fi
}
ratio() {  # fps reference
  if [ "$2" = "-" ] || [ -z "$1" ]; then echo "-"; else awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; fi
}

names=("Very Low" "Low" "Medium" "High" "Very High" "Ultra")
for size in $sizes; do
  width=${size%x*} height=${size#*x}
  printf '%s x %s, LP_NUM_THREADS=2\n' "$width" "$height"
  printf '%-6s %-10s %9s %9s %6s %9s %6s\n' level name reference walk ratio busy ratio
  for ((run = 0; run < runs; run++)); do
    for level in $levels; do
      # The reference runs beside each level, so each ratio compares runs under the same load.
      ref=$(reference)
      walk=$(play walk "$level")
      busy=$(play busy "$level")
      printf '%-6s %-10s %9s %9s %6s %9s %6s\n' "$level" "${names[$level]}" "$ref" "$walk" \
        "$(ratio "$walk" "$ref")" "$busy" "$(ratio "$busy" "$ref")"
    done
  done
  echo
done
