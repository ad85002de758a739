#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end on Windows: the real zonvex.exe under Wine on an X display (run under scripts/lib/x-display),
# a sample installation in a Wine prefix of its own, the sample pages served on 127.0.0.1.
# Drives it as a user would, then checks the installation's files byte for byte, that the
# launcher was started, and that the skin library was written beside the program, hidden.
#   windows_switch_test.sh ZONVEX_EXE QQLOGIN_EXE WRITE_PROFILE_TOOL SOURCE_ROOT PORT
set -euo pipefail
zonvex="$1"
qqlogin="$2"
write_profile="$3"
root="$4"
port="$5"
source "$root/scripts/lib/sample.sh"
source "$root/scripts/lib/x-driver.sh"
source "$root/tests/e2e/checks.sh"

work="$(mktemp -d)"
pid=
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; end_to_end_cleanup' EXIT

# Wine writes its menus and desktop folders under HOME: a home of the test's own.
export HOME="$work/home" WINEPREFIX="$work/prefix"
mkdir -p "$HOME"
make_windows_sample "$WINEPREFIX" "$write_profile" "$qqlogin"
serve_sample_pages "$root" "$work/site" "$port"
install="$WINEPREFIX/drive_c/游戏/穿越火线"
write_own_files "$install"
own="$(own_files_digest "$install")"
# A folder of its own, as a player's download folder: the first start writes the skin
# library there.
mkdir -p "$work/程序"
cp "$zonvex" "$work/程序/zonvex.exe"

start="【Vorlan】Zonvex - 请选择您的客户端地址"
main="【Vorlan】Zonvex"
"$root/scripts/lib/wine-run" "$work/程序/zonvex.exe" >"$work/zonvex.log" 2>&1 &
pid=$!
window_named "$start" >/dev/null || fail "StartWindow did not open"

click_in "$start" 60 130          # 分组框1's 搜索CF客户端地址: the registry lookup finds the installation
dismiss || fail "no announcement when MainWindow opened"
window_named "$main" >/dev/null || fail "MainWindow did not open"
until_recommendations || fail "MainWindow's timer did not read the versions page"
click_in "$main" 60 132           # 转换到体验服一区 with the field empty
dismiss || fail "no auto-fill message"
dismiss || fail "no success message for zone 1"
expect_profile 1 1.0.331.601
click_in "$main" 212 188          # 还原到正式服: the player's own files were kept, so it asks first
dismiss || fail "no question whether to put the player's own files back"   # Enter: 是
dismiss || fail "no success message for the files put back"
[ "$(own_files_digest "$install")" = "$own" ] || fail "the player's own files did not come back byte for byte"

for _ in $(seq 50); do [ -s "$install/launcher.log" ] && break; sleep 0.2; done
for _ in $(seq 50); do [ "$(wc -l < "$install/launcher.log" 2>/dev/null || echo 0)" -ge 2 ] && break; sleep 0.2; done
[ "$(wc -l < "$install/launcher.log" 2>/dev/null || echo 0)" -eq 2 ] || fail "the launcher was not started once per switch"
grep -q '穿越火线$' "$install/launcher.log" || fail "the launcher did not start in its own folder: $(cat "$install/launcher.log")"

library="$work/程序/SkinH_EL.dll"
[ -s "$library" ] || fail "SkinH_EL.dll was not written beside the program"
attributes="$(python3 -c 'import os, sys; print(os.getxattr(sys.argv[1], "user.DOSATTRIB").decode())' "$library" 2>/dev/null || true)"
[ "$attributes" = "0x2" ] || fail "SkinH_EL.dll is not hidden (user.DOSATTRIB: '$attributes')"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS: zonvex.exe switched to 体验服一区 with the recommended version, put the player's own files back and started QQLogin.exe"
