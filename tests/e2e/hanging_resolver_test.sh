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
# (scripts/lib/x-display).
set -euo pipefail
close_window="$1"
root="$2"
program="$3"
resolver="$4"
source "$root/scripts/lib/sample.sh"
source "$root/scripts/lib/x-driver.sh"
source "$root/tests/e2e/checks.sh"

end_to_end_start "$program" "$WRITE_PROFILE"
opened=

# Starts the program under the hanging name server and opens MainWindow, whose creation
# starts the announcement's read; `opened` is when MainWindow was seen. Arguments: more
# options for a sanitizer build.
start_program() {
  # A sanitizer build's runtime must come first among the libraries; the preloaded one
  # comes before it, which is harmless here.
  open_main_window LD_PRELOAD="$resolver" ZONVEX_HANG_SECONDS=20 ZONVEX_HANG_LOG="$work/lookups.log" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0${1:+:$1}"
  opened=$(now_ms)
}

# 1. The announcement's read ends by its deadline, not when the lookup gives up (20 s).
start_program
shown '^信息：$' >/dev/null ||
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

# 2. Closing the last window 2 s into the announcement's read ends the program at once
# (waiting up to 25 s). In the sanitizer build the leak check's scan at exit, which run 1 did
# with a lookup still hanging, would be timed too: it is left out here.
start_program detect_leaks=0
sleep 2
expect_quick_end "$main_window" 25
echo "PASS: no name lookup holds a read past its deadline or the program's exit"
