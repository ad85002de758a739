#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, the ways a player could be stuck or misled: the download window opened from the
# first window, before any main window has read the pages, reads them itself and its link
# opens; after the download window opened from the main window has closed, the main window
# still refreshes, so an empty version field takes the page's newest recommendation; a
# version field holding no version is refused and leaves every file as it was.
#   fresh_state_test.sh SOURCE_ROOT PORT PROGRAM CLOSE_WINDOW_TOOL
# PROGRAM is the Linux program, or zonvex.exe, which runs under Wine from a folder of its own.
# Either finds the sample installation in a Wine prefix the test makes (WRITE_PROFILE names
# the tool that writes its files; QQLOGIN names the Windows launcher). Run it on an X display
# of its own (scripts/lib/x-display).
set -euo pipefail
root="$1"
port="$2"
program="$3"
close_window="$4"
source "$root/scripts/lib/sample.sh"
source "$root/scripts/lib/x-driver.sh"
source "$root/tests/e2e/checks.sh"

launcher=
[[ "$program" != *.exe ]] || launcher="$QQLOGIN"
end_to_end_start "$program" "$WRITE_PROFILE" "$launcher"
serve_sample_pages "$root" "$work/site" "$port"
# The browser: a stand-in that notes the address it was given (Wine's own browser hands
# http addresses to the host's xdg-open too).
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$1" >> "%s/opened.txt"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

download_window="【Vorlan】穿越火线体验服客户端完整版下载地址"
at() { click_in "$1" $(($2 + inset_x)) $(($3 + inset_y)); }
no_box_comes() { ! shown '^信息：$' 2 >/dev/null; }
launches() { wc -l < "$install/launcher.log" 2>/dev/null || echo 0; }

env PATH="$work/bin:$PATH" "${run[@]}" >"$work/zonvex.log" 2>&1 &
pid=$!
window_named "$start_window" >/dev/null || fail "StartWindow did not open"

# 1. 我不想转换了…: the download window reads the bulletin page itself; its 一区 普通下载 opens
#    once that read has ended (a press before then is answered with a message, and tried again).
at "$start_window" 60 168
window_named "$download_window" >/dev/null || fail "the download window did not open"
until_reads bulletin.html 1 || fail "the download window did not read the bulletin page; the server's log: $(cat "$work/site.log")"
for _ in $(seq 10); do
  at "$download_window" 40 56
  for _ in $(seq 20); do [ -s "$work/opened.txt" ] && break; sleep 0.1; done
  [ -s "$work/opened.txt" ] && break
  dismiss || true
done
grep -q 'downloads/zone1-full.html$' "$work/opened.txt" 2>/dev/null ||
  fail "the download window's link did not open: $(cat "$work/opened.txt" 2>/dev/null)"
"$close_window" "$(window_named "$download_window")"

# 2. The main window, its download window opened and closed; then the maker changes the page.
at "$start_window" 60 130
dismiss || fail "no announcement when MainWindow opened"
window_named "$main_window" >/dev/null || fail "MainWindow did not open"
at "$main_window" 60 272            # 点此获取体验服完整版客户端下载地址
"$close_window" "$(window_named "$download_window")" || fail "the download window did not open from MainWindow"
sed -i 's/1\.0\.331\.601/1.0.331.999/' "$work/site/versions.html"
touch -d "@$(( $(date +%s) + 120 ))" "$work/site/versions.html"  # newer than any answer so far
# Two reads after the change: the first tick's values are applied before the next tick reads.
until_reads versions.html $(( $(reads_of versions.html) + 2 )) || fail "MainWindow stopped refreshing"
at "$main_window" 60 132            # 转换到体验服一区 with the field empty
dismiss || fail "no auto-fill message"
dismiss || fail "no success message for zone 1"
expect_profile 1 1.0.331.999
for _ in $(seq 50); do [ "$(launches)" -ge 1 ] && break; sleep 0.1; done

# 3. A version field holding no version: refused, in one message, and nothing changes.
before="$(launches)"
type_in "$main_window" $((188 + inset_x)) $((80 + inset_y)) "1.0.332.602abc"
at "$main_window" 212 132           # 转换到体验服二区
dismiss "$work/refused.png" || fail "no message for a version field holding no version"
no_box_comes || fail "a second message box: the switch went on"
expect_profile 1 1.0.331.999
[ "$(launches)" = "$before" ] || fail "the launcher was started by a refused switch"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS: the first window's download window reads its links, MainWindow refreshes after its download window, a field that is no version switches nothing"
