#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end with the maker's pages out of reach (nothing listens on their port, as with a
# firewall or no network yet): the announcement box says why instead of being empty, a
# switch with the version field empty is refused and leaves every file as it was and starts
# nothing, and a switch with a typed version still works.
#   unreachable_pages_test.sh SOURCE_ROOT PORT PROGRAM
# PROGRAM is the Linux program, or zonvex.exe, which runs under Wine from a folder of its own.
# Either finds the sample installation in a Wine prefix the test makes (WRITE_PROFILE names
# the tool that writes its files; QQLOGIN names the Windows launcher). Run it on an X display
# of its own (scripts/lib/x-display).
set -euo pipefail
root="$1"
port="$2"
program="$3"
source "$root/scripts/lib/sample.sh"
source "$root/scripts/lib/x-driver.sh"
source "$root/tests/e2e/checks.sh"

launcher=
[[ "$program" != *.exe ]] || launcher="$QQLOGIN"
end_to_end_start "$program" "$WRITE_PROFILE" "$launcher"
if python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; then
  fail "something listens on 127.0.0.1:$port; the pages must be out of reach"
fi

at() { click_in "$1" $(($2 + inset_x)) $(($3 + inset_y)); }
# box PNG: saves the message box when it comes, then closes it.
box() { dismiss "$1" || fail "no message box: $1"; }

open_main_window
box "$work/unread-announcement.png"

sleep 5                            # the first tick's reads fail too
at "$main_window" 60 132           # 转换到体验服一区 with the field empty
box "$work/refused.png"
expect_profile live 1.0.320.500
[ ! -e "$install/launcher.log" ] || fail "the launcher was started by a refused switch"

type_in "$main_window" $((188 + inset_x)) $((80 + inset_y)) 1.0.331.777
at "$main_window" 60 132           # 转换到体验服一区 with a typed version
box "$work/switched.png"
expect_profile 1 1.0.331.777

# What an empty announcement box looks like, for comparison: the pages served, the bulletin
# without an announcement, and MainWindow opened again.
mkdir -p "$work/site"
sed "s|@BASE@|http://127.0.0.1:$port|g" "$root/samples/pages/versions.html" > "$work/site/versions.html"
echo "no announcement here" > "$work/site/bulletin.html"
python3 -m http.server --bind 127.0.0.1 --directory "$work/site" "$port" >"$work/site.log" 2>&1 &
SAMPLE_SERVER=$!
for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/versions.html', timeout=1)" 2>/dev/null && break
  sleep 0.1
done
at "$main_window" 300 272          # 点此重新选择要转换的CF客户端: back to StartWindow
window_named "$start_window" >/dev/null || fail "StartWindow did not come back"
sleep 1
at "$start_window" 60 130
window_named "$main_window" >/dev/null || fail "MainWindow did not open again"
box "$work/empty-announcement.png"
differing="$(compare -metric AE "$work/unread-announcement.png" "$work/empty-announcement.png" null: 2>&1 || true)"
case "$differing" in
  0) fail "the box of an announcement that could not be read is as empty as one without any" ;;
esac
echo "the two boxes differ: ${differing%% *} pixels (or in size)"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS: unreachable pages are said, an empty field switches nothing, a typed version switches"
