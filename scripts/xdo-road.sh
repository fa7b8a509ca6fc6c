#!/usr/bin/env bash
# Replays a road through erp-host as a person walks it: a fresh demo database, the host on
# a virtual display, then a list of steps (keys, typed text, clicks, screenshots, database
# reads). Exits non-zero when a step or an expectation fails.
#
#   bash scripts/xdo-road.sh ROAD_FILE OUT_DIR [erp-host options ...]
#
# OUT_DIR receives demo.db, host.log, sql.txt (every database read) and NAME.png for every
# screenshot. The build's programs are taken from build/bin (BUILD_DIR overrides).
#
# Steps, one per line ('#' starts a comment; blanks around words are ignored):
#   waitwin TITLE          wait (up to 15 s) until a window with that title is shown
#   waitgone TITLE         wait (up to 15 s) until no such window is shown
#   focus TITLE            give that window the keyboard (no window manager runs here)
#   key KEY ...            press keys, xdotool names: Tab, Return, Down, alt+n, ctrl+s, Insert
#   type TEXT              type the text as it stands (rest of the line); {samples} stands
#                          for the repository's samples folder
#   click TITLE X Y        left click at X,Y inside that window
#   wait SECONDS           let the host work
#   shot NAME              screenshot of the whole screen as OUT_DIR/NAME.png
#   sql TEXT               run the text on the database with erp-db (output kept for expect)
#   expect REGEX           the last sql output has a line matching the Perl regex
#   expectwin TITLE        a window with that title is shown now
#   quit                   ask the host to end (SIGTERM: it closes its windows as a person would)
#   ended                  wait (up to 15 s) until the host has ended
set -euo pipefail

if [ $# -lt 2 ]; then
  sed -n '2,28p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
road=$1
out=$2
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${BUILD_DIR:-$here/build}/bin
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "xdo-road: $tool is missing (scripts/setup-deps.sh installs it)" >&2; exit 2; }
done
[ -x "$bin/erp-host" ] && [ -x "$bin/erp-db" ] || { echo "xdo-road: build erp-host and erp-db first" >&2; exit 2; }

mkdir -p "$out"
out=$(cd "$out" && pwd)
db="$out/demo.db"
rm -f "$db" "$db-wal" "$db-shm" "$out/sql.txt" "$out"/*.png
"$bin/erp-db" create "$db" --demo >/dev/null

# A display of our own, so roads can run side by side.
# Two roads may pick the same free number at once: the server that loses the race ends, and
# the road tries the next number.
display=""
xvfb=""
for n in $(seq 90 160); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1366x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] || ! kill -0 "$xvfb" 2>/dev/null && break; sleep 0.1; done
  sleep 0.3
  if kill -0 "$xvfb" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
  xvfb=""
done
[ -n "$display" ] || { echo "xdo-road: no free display" >&2; exit 2; }
host=""
cleanup() {
  local pids=("$xvfb")
  [ -n "$host" ] && pids=("$host" "$xvfb")
  kill "${pids[@]}" 2>/dev/null || true
  for _ in $(seq 30); do
    alive=0
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ $alive = 0 ] && return 0
    sleep 0.1
  done
  echo "xdo-road: still running after SIGTERM: $(ps -o pid=,comm= -p "${pids[@]}" | tr '\n' ' ')" >&2
  kill -9 "${pids[@]}" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"

QT_QPA_PLATFORM=xcb "$bin/erp-host" --db "$db" "$@" >"$out/host.log" 2>&1 &
host=$!

fail() { echo "xdo-road: line $lineno: $*" >&2; exit 1; }
window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1; }
waitwin() {
  for _ in $(seq 150); do
    [ -n "$(window "$1")" ] && return 0
    kill -0 "$host" 2>/dev/null || fail "the host ended while waiting for \"$1\""
    sleep 0.1
  done
  fail "no window \"$1\""
}
lastsql=""
lineno=0
while IFS= read -r line || [ -n "$line" ]; do
  lineno=$((lineno + 1))
  line="${line#"${line%%[![:space:]]*}"}"
  [ -z "$line" ] || [ "${line:0:1}" = "#" ] && continue
  step=${line%% *}
  rest=""
  [ "$step" != "$line" ] && rest=${line#* }
  case "$step" in
    waitwin) waitwin "$rest" ;;
    waitgone)
      for _ in $(seq 150); do [ -z "$(window "$rest")" ] && break; sleep 0.1; done
      [ -z "$(window "$rest")" ] || fail "window \"$rest\" still shown" ;;
    expectwin) [ -n "$(window "$rest")" ] || fail "no window \"$rest\"" ;;
    quit) kill -TERM "$host" ;;
    ended)
      for _ in $(seq 150); do kill -0 "$host" 2>/dev/null || break; sleep 0.1; done
      ! kill -0 "$host" 2>/dev/null || fail "the host is still running"
      host="" ;;
    focus)
      id=$(window "$rest"); [ -n "$id" ] || fail "no window \"$rest\""
      xdotool windowfocus --sync "$id" ;;
    key) read -r -a keys <<<"$rest"; xdotool key --delay 80 "${keys[@]}"; sleep 0.2 ;;
    type) xdotool type --delay 60 -- "${rest//\{samples\}/$here/samples}"; sleep 0.2 ;;
    click)
      x=$(awk '{print $(NF-1)}' <<<"$rest"); y=$(awk '{print $NF}' <<<"$rest")
      title=$(sed -E 's/ +[0-9]+ +[0-9]+$//' <<<"$rest")
      id=$(window "$title"); [ -n "$id" ] || fail "no window \"$title\""
      xdotool mousemove --window "$id" "$x" "$y" click 1; sleep 0.3 ;;
    wait) sleep "$rest" ;;
    shot) import -window root "$out/$rest.png" ;;
    sql)
      lastsql=$("$bin/erp-db" sql "$db" "$rest")
      printf '> %s\n%s\n' "$rest" "$lastsql" >>"$out/sql.txt" ;;
    expect) grep -qP -- "$rest" <<<"$lastsql" || fail "no line matches /$rest/ in:"$'\n'"$lastsql" ;;
    *) fail "unknown step \"$step\"" ;;
  esac
done <"$road"
echo "xdo-road: $(basename "$road") walked; screenshots and database reads in $out"
