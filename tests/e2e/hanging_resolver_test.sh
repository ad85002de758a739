#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end under a name server that never answers (a dead DNS server, a captive portal):
# the program as shipped reads its pages by host name, and every lookup of that name hangs
# 20 s (RESOLVER, a getaddrinfo of the tests' own, preloaded). The announcement's read still
# ends by its 5 s deadline, and closing the last window 2 s into that read ends the program
# within a second.
#   hanging_resolver_test.sh CLOSE_WINDOW_TOOL SOURCE_ROOT PROGRAM RESOLVER
# PROGRAM is the Linux program, or zonvex.exe, which runs under Wine from a folder of its
# own (Wine looks names up with the system's getaddrinfo, so the preloaded one reaches it).
# Either finds the sample installation in a Wine prefix the test makes (WRITE_PROFILE names
# the tool that writes its files); the test sets HOME. Run it on an X display of its own
# (xvfb-run).
set -euo pipefail
close_window="$1"
root="$2"
program="$3"
resolver="$4"
source "$root/scripts/lib/sample.sh"
source "$root/scripts/lib/x-driver.sh"
source "$root/tests/e2e/checks.sh"

work="$(mktemp -d)"
pid=
windows=
[[ "$program" == *.exe ]] && windows=1
trap '[ -z "$windows" ] || wineserver -k 2>/dev/null || true
      end_to_end_cleanup' EXIT
export HOME="$work/home" WINEPREFIX="$work/prefix"
mkdir -p "$HOME"
: > "$work/zonvex.log"
inset_x=0 inset_y=0
if [ -n "$windows" ]; then
  # As in silent_server_test.sh: Wine frames the windows itself.
  export ZONVEX_WINE_UNMANAGED=1
  inset_x=3 inset_y=22
  make_windows_sample "$WINEPREFIX" "$WRITE_PROFILE"
  mkdir -p "$work/程序"
  cp "$program" "$work/程序/zonvex.exe"
  run=("$root/scripts/lib/wine-run" "$work/程序/zonvex.exe")
else
  make_sample_prefix "$WINEPREFIX" "$WRITE_PROFILE"
  run=("$program")
fi

now_ms() { date +%s%3N; }
start_window="【Vorlan】Zonvex - 请选择您的客户端地址"
main_window="【Vorlan】Zonvex"
opened=

# Starts the program under the hanging name server and opens MainWindow, whose creation
# starts the announcement's read; `opened` is when MainWindow was seen. Arguments: more
# options for a sanitizer build.
start_program() {
  # A sanitizer build's runtime must come first among the libraries; the preloaded one
  # comes before it, which is harmless here.
  LD_PRELOAD="$resolver" ZONVEX_HANG_SECONDS=20 ZONVEX_HANG_LOG="$work/lookups.log" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0${1:+:$1}" \
    "${run[@]}" >"$work/zonvex.log" 2>&1 &
  pid=$!
  window_named "$start_window" >/dev/null || fail "StartWindow did not open"
  sleep 1
  click_in "$start_window" $((60 + inset_x)) $((130 + inset_y))    # 搜索CF客户端地址: the registry finds the installation
  window_named "$main_window" >/dev/null || fail "MainWindow did not open"
  opened=$(now_ms)
}

# 1. The announcement's read ends by its deadline, not when the lookup gives up (20 s).
start_program
timeout 20 xdotool search --sync --onlyvisible --name '^信息：$' >/dev/null 2>&1 ||
  fail "no announcement within 20 s"
took=$(( $(now_ms) - opened ))
echo "the announcement's read ended after ${took} ms; lookups that hung: $(sort -u "$work/lookups.log" 2>/dev/null | tr '\n' ' ')"
[ -s "$work/lookups.log" ] || fail "no name lookup reached the preloaded resolver"
[ "$took" -ge 3000 ] || fail "the read ended after ${took} ms: the name lookup did not hang"
[ "$took" -lt 8000 ] || fail "the read took ${took} ms: its 5 s deadline does not hold for the name lookup"
dismiss || fail "the announcement could not be dismissed"
"$close_window" "$(window_named "$main_window")"
for _ in $(seq 250); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
wait "$pid" || fail "the program did not end cleanly (status $?)"
pid=

# 2. Closing the last window 2 s into the announcement's read ends the program at once.
# (Waits up to 25 s, so that a slow end is measured rather than only noticed.) In the
# sanitizer build the leak check's scan at exit, which run 1 did with a lookup still
# hanging, would be timed too: it is left out here.
start_program detect_leaks=0
sleep 2
before=$(now_ms)
"$close_window" "$(window_named "$main_window")"
for _ in $(seq 1250); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
ended=$(( $(now_ms) - before ))
kill -0 "$pid" 2>/dev/null && fail "the program still runs ${ended} ms after its last window closed"
echo "the program ended ${ended} ms after its last window closed"
[ "$ended" -lt 1000 ] || fail "ending took ${ended} ms"
wait "$pid" || fail "the program did not end cleanly (status $?)"
pid=
echo "PASS: no name lookup holds a read past its deadline or the program's exit"
