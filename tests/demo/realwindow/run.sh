#!/usr/bin/env bash
# The demo in a real X window, driven by the real pointer and keyboard under Xvfb:
#   1. the pointer over the "Glass" button makes that face hot and nothing else;
#   2. a press and release on the arrow section of the duo button "Open..." (btnGlass1) shows the
#      drop-down menu as a new visible window; Escape closes it;
#   3. the three gradient panels (rows 0..95) then equal the headless screenshot pixel for pixel;
#   4. choosing a menu item with the pointer closes the menu and changes nothing.
# Status 77 (skipped) only when xvfb-run, xdotool or import is missing.
#   run.sh QVDEMO
set -uo pipefail

if [ "${1:-}" != --inside ]; then
  qvdemo=${1:?usage: run.sh QVDEMO}
  for tool in xvfb-run xdotool import; do
    if ! command -v "$tool" >/dev/null; then
      echo "realwindow: SKIP: $tool is not installed (packages xvfb, xdotool, imagemagick)"
      exit 77
    fi
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  QT_QPA_PLATFORM=offscreen timeout 30 "$qvdemo" --screenshot "$work/headless.png" 2>/dev/null ||
    { echo "realwindow: the headless screenshot failed" >&2; exit 1; }
  timeout 120 xvfb-run -a -s "-screen 0 800x600x24" bash "$0" --inside "$qvdemo" "$work"
  exit $?
fi

qvdemo=$2 work=$3
fail() { echo "realwindow: FAIL: $*" >&2; exit 1; }
# wait_for CMD...: retries CMD every 0.1 s for up to 5 s.
wait_for() {
  local i
  for i in $(seq 50); do "$@" && return 0; sleep 0.1; done
  return 1
}
visible_windows() { timeout 5 xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }
menu_window() { visible_windows | grep -vx "$win"; }
menu_shown() { [ -n "$(menu_window)" ]; }
menu_closed() { [ -z "$(menu_window)" ]; }
# Pixels of the window's client area that differ from the headless screenshot inside the crop
# GEOMETRY, with the rectangles given after it painted over in both images first.
differing() {
  local geometry=$1 name=$2; shift 2
  local draw=()
  for r in "$@"; do draw+=(-fill black -draw "rectangle $r"); done
  timeout 10 import -window "$win" "$work/$name.png" || fail "import could not take the window"
  convert "$work/$name.png" "${draw[@]}" -crop "$geometry" +repage "$work/$name-real.ppm"
  convert "$work/headless.png" "${draw[@]}" -crop "$geometry" +repage "$work/$name-headless.ppm"
  # compare prints the count; its status is 1 when the images differ, 2 when it failed.
  local count status
  count=$(compare -metric AE "$work/$name-real.ppm" "$work/$name-headless.ppm" null: 2>&1)
  status=$?
  [ "$status" -le 1 ] || fail "compare failed: $count"
  echo "$count"
}
# The panels (rows 0..95) equal the headless screenshot, the rectangles given painted over.
panels_match() { [ "$(differing 380x96+0+0 panels "$@")" = 0 ]; }
glass_is_hot() { [ "$(differing 57x26+166+3 glass)" != 0 ]; }
pointer() { xdotool mousemove --window "$win" "$1" "$2"; sleep 0.1; }

unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
QT_QPA_PLATFORM=xcb "$qvdemo" 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT
win=$(timeout 10 xdotool search --sync --onlyvisible --name '^qvGlassButton mini test$' | head -1)
[ -n "$win" ] || fail "the demo window did not appear"
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 380x171 ] || fail "the window is $geometry, not 380x171"
sleep 0.3

# 1. btnGlass5 "Glass" is at 166,3, 57 x 26 on the top panel. (Each picture is taken again
#    for a while until it shows what is expected: the window repaints in its own time.)
pointer 190 15
wait_for glass_is_hot || fail "the pointer over Glass did not make its face hot"
wait_for panels_match "166,3 222,28" ||
  fail "hovering Glass changed $(differing 380x96+0+0 panels "166,3 222,28") pixels outside that button"

# 2. btnGlass1 is at 3,3, 89 x 26: its arrow section starts 20 columns before its right edge.
pointer 40 15
pointer $((3 + 89 - 10)) 15
xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
wait_for menu_shown || fail "no menu window appeared after the arrow section was clicked"
menu=$(menu_window | head -1)
menu_at=$(xdotool getwindowgeometry "$menu" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$menu_at" = 3,29 ] || fail "the menu opened at $menu_at, not below the button's left edge (3,29)"
xdotool key Escape
wait_for menu_closed || fail "Escape did not close the menu"
kill -0 "$pid" 2>/dev/null || fail "the demo ended"

# 3. With the pointer off every button, the panels look exactly as the headless rendering.
pointer 10 160
wait_for panels_match ||
  fail "$(differing 380x96+0+0 panels) pixels of the panels differ from the headless screenshot after Escape"

# 4. The first item ("Just for testing") lies at the top of the menu, below its frame.
pointer $((3 + 89 - 10)) 15
xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
wait_for menu_shown || fail "the menu did not open a second time"
menu=$(menu_window | head -1)
xdotool mousemove --window "$menu" 30 12; sleep 0.2
xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
wait_for menu_closed || fail "choosing a menu item did not close the menu"
kill -0 "$pid" 2>/dev/null || fail "the demo ended after a menu item was chosen"
pointer 10 160
wait_for panels_match ||
  fail "$(differing 380x96+0+0 panels) pixels of the panels differ from the headless screenshot after a menu item"
[ "$(visible_windows)" = "$win" ] || fail "windows other than the demo's are still shown"

echo "realwindow: hover, drop-down menu, Escape, menu item and screenshots as expected"
