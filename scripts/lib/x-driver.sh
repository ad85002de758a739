# SPDX-License-Identifier: GPL-3.0-or-later
# Driving Zonvex on an X display as a user would (sourced). Xvfb has no window manager, so
# every window's client area opens at (50, 50) and controls stand where the layouts put
# them: a control at (x, y) of MainWindow is at (50 + x, 50 + y) on the screen.

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }

# type_into X Y TEXT: clicks into an edit box and types.
type_into() { click "$1" "$2"; xdotool type --delay 30 "$3"; sleep 0.3; }

# shown_now PATTERN: the visible windows whose title matches PATTERN, one per line, as they
# are now (none: nothing printed). xdotool ends on an X error when a window goes away while it
# walks the window tree, as Wine's windows do, so the walk is then made again.
shown_now() {
  local out
  for _ in $(seq 10); do
    out="$(xdotool search --onlyvisible --name "$1" 2>&1)" || true
    case "$out" in *"X Error"*) sleep 0.05 ;; *) grep -E '^[0-9]+$' <<<"$out" || true; return 0 ;; esac
  done
  return 1
}

# shown PATTERN [SECONDS]: waits (20 s unless told) for a visible window whose title matches
# PATTERN, and prints the first. Fails when none comes.
shown() {
  local deadline=$((SECONDS + ${2:-20})) w
  while :; do
    w="$(shown_now "$1" | head -1)"
    if [ -n "$w" ]; then echo "$w"; return 0; fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# gone PATTERN [ID]: waits (10 s) until no visible window's title matches PATTERN (with ID:
# until that window is no longer among them).
gone() {
  local now
  for _ in $(seq 100); do
    if now="$(shown_now "$1")"; then
      if [ -n "${2:-}" ]; then grep -qx "$2" <<<"$now" || return 0; else [ -n "$now" ] || return 0; fi
    fi
    sleep 0.1
  done
  return 1
}

# dismiss [PNG]: waits (at most 20 s) for the message box, saves it if asked, and closes it
# with its OK key. Fails when no box comes.
dismiss() {
  local box
  if ! box="$(shown '^信息：$')"; then
    echo "no message box appeared" >&2
    return 1
  fi
  sleep 0.3
  if [ -n "${1:-}" ]; then import -window "$box" "$1"; fi
  xdotool windowfocus --sync "$box" key Return
  # Wait until the box has gone (Wine takes a moment), so a next box is not this one.
  gone '^信息：$' "$box" || true
  sleep 0.3
}

# screen PNG: the whole screen.
screen() { sleep 0.5; import -window root "$1"; }

# The Windows program under Wine: Wine's X window of a top-level window is its client area,
# wherever it stands, so controls are found relative to the window with the given title.
# click_in TITLE X Y / type_in TITLE X Y TEXT, with X and Y as the layouts give them.
window_named() { shown "^$1\$"; }
# file_appears PATH: the file is there within 10 s (the program writes it after its window shows).
file_appears() { for _ in $(seq 100); do [ -e "$1" ] && return 0; sleep 0.1; done; return 1; }
click_in() {
  local w
  w="$(window_named "$1")" || return 1
  xdotool mousemove --window "$w" "$2" "$3" click 1
  sleep 0.3
}
type_in() { click_in "$1" "$2" "$3" && xdotool type --delay 30 "$4" && sleep 0.3; }
