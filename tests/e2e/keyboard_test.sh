#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end with the keyboard alone: the real program on an X display (run under
# scripts/lib/x-display), a sample installation, the sample pages on 127.0.0.1. Only keys move the focus
# and press; message boxes and the download window are closed with Enter or Esc.
#   keyboard_test.sh linux ZONVEX_LOCAL WRITE_PROFILE_TOOL SOURCE_ROOT PORT
#   keyboard_test.sh windows ZONVEX_EXE WRITE_PROFILE_TOOL SOURCE_ROOT PORT QQLOGIN_EXE
# With KEYBOARD_TEST_SHOTS set to a folder, the screen is saved there (main.png) once Tab and
# Enter have been pressed in MainWindow, to look at the focus mark.
set -euo pipefail
system="$1"
zonvex="$2"
write_profile="$3"
root="$4"
port="$5"
qqlogin="${6:-}"
source "$root/scripts/lib/sample.sh"
source "$root/scripts/lib/x-driver.sh"
source "$root/tests/e2e/checks.sh"

work="$(mktemp -d)"
pid=
trap '[ "$system" = windows ] && { WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; }; end_to_end_cleanup' EXIT
export HOME="$work/home" WINEPREFIX="$work/prefix"
mkdir -p "$HOME" "$work/bin"
install="$WINEPREFIX/drive_c/游戏/穿越火线"
printf '#!/bin/sh\necho "$1" >> "%s/opened.txt"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
if [ "$system" = windows ]; then
  make_windows_sample "$WINEPREFIX" "$write_profile" "$qqlogin"
  mkdir -p "$work/程序"
  cp "$zonvex" "$work/程序/zonvex.exe"
  serve_sample_pages "$root" "$work/site" "$port"
  "$root/scripts/lib/wine-run" "$work/程序/zonvex.exe" >"$work/zonvex.log" 2>&1 &
else
  make_sample_prefix "$WINEPREFIX" "$write_profile"
  serve_sample_pages "$root" "$work/site" "$port"
  PATH="$work/bin:$PATH" "$zonvex" >"$work/zonvex.log" 2>&1 &
fi
pid=$!

start_title="【Vorlan】Zonvex - 请选择您的客户端地址"
main_title="【Vorlan】Zonvex"
download_title="【Vorlan】穿越火线体验服客户端完整版下载地址"

# keys WINDOW_TITLE KEY...: the window takes the keyboard, then the keys, one by one.
keys() {
  local w
  w="$(window_named "$1")" || fail "no window $1"
  shift
  xdotool windowfocus --sync "$w"
  sleep 0.3
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.2
  done
  sleep 0.3
}

window_named "$start_title" >/dev/null || fail "StartWindow did not open"
sleep 1
# StartWindow opens with the folder field focused: typing goes there, and Shift+Tab goes round
# to 我不想转换了…, which Enter follows.
keys "$start_title" shift+Tab Return
window_named "$download_title" >/dev/null || fail "Shift+Tab and Enter from the folder field did not open the download window"
# Esc closes the download window, as it closes a dialog.
keys "$download_title" Escape
gone "^$download_title\$" || fail "Esc did not close the download window"

# Esc leaves StartWindow open (the keys after it go there). Tab from the folder field:
# 请选择CF安装目录, then the first 搜索CF客户端地址, which Enter follows: the registry
# lookup finds the installation and MainWindow opens.
keys "$start_title" Escape Tab Tab Tab Return
dismiss || fail "no announcement when MainWindow opened"
window_named "$main_title" >/dev/null || fail "MainWindow did not open"
until_recommendations || fail "MainWindow's timer did not read the versions page"
# MainWindow has the version field focused; Esc leaves the window open, Tab reaches
# 转换到体验服一区 and Enter switches with the recommended version (the field is empty). One
# box closes with Esc.
keys "$main_title" Escape Tab Return
[ -z "${KEYBOARD_TEST_SHOTS:-}" ] || screen "$KEYBOARD_TEST_SHOTS/main.png"
box="$(shown '^信息：$' || true)"
[ -n "$box" ] || fail "no auto-fill message"
sleep 0.3
xdotool windowfocus --sync "$box" key Escape
gone '^信息：$' "$box" || fail "Esc did not close the message box"
sleep 0.3
dismiss || fail "no success message for zone 1"
expect_profile 1 1.0.331.601

# From 转换到体验服一区, past the other three buttons and four links, Tab×8 reaches
# 点此获取体验服完整版客户端下载地址, which Enter follows.
keys "$main_title" Tab Tab Tab Tab Tab Tab Tab Tab Return
window_named "$download_title" >/dev/null || fail "Tab and Enter in MainWindow did not open the download window"
# The download window opens with its first link focused; Tab reaches 一区's 蓝钻下载器, which
# the page gives as 无: Enter follows it, and the program says there is none.
keys "$download_title" Tab Tab Return
dismiss || fail "Tab and Enter in the download window did not follow 蓝钻下载器"
if [ "$system" = linux ]; then
  # 二区's 普通下载 is a real link: Space follows it to the browser.
  keys "$download_title" Tab space
  for _ in $(seq 20); do [ -s "$work/opened.txt" ] && break; sleep 0.2; done
  grep -q 'downloads/zone2-full.html$' "$work/opened.txt" 2>/dev/null || fail "Space did not follow 二区's 普通下载"
fi
# With Tab, Enter, Space and Esc alone the player leaves the download window.
keys "$download_title" Escape
gone "^$download_title\$" || fail "Esc did not close the download window opened from MainWindow"
window_named "$main_title" >/dev/null || fail "MainWindow went with the download window"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS: $system: the folder field, the links and the buttons reached and pressed with the keyboard alone, Esc closing the download window"
