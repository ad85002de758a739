#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, made with CPack from this build tree: lintian finds no error in it,
# its menu entry and AppStream file are valid, and unpacked into a temporary root it runs:
# zonvexctl tells its version and a sample installation's status, switches it as a game
# manager's pre-launch script would (no terminal, output thrown away) and logs the switch;
# as an ordinary user it passes over another user's prefix on a shared disk, keeps its log
# private and escapes control characters; zonvex answers --version and --help without a
# display; and zonvex shows its first window on an X display (run under scripts/lib/x-display),
# with the program's icon and the class its menu entry names, for a user who cannot write to
# the programs' folder, its skin library loaded from memory.
#   package_test.sh BUILD_DIR SOURCE_ROOT WRITE_PROFILE_TOOL
set -euo pipefail
build="$1"
root="$2"
write_profile="$3"
source "$root/scripts/lib/sample.sh"
source "$root/scripts/lib/x-driver.sh"

work="$(mktemp -d)"
chmod 755 "$work"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the package"; }
deb="$(echo "$work"/package/zonvex_*_amd64.deb)"
[ -f "$deb" ] || fail "no zonvex_<version>_amd64.deb"
version="$(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"

depends="$(dpkg-deb -f "$deb" Depends)"
[[ "$depends" == *"fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei"* && "$depends" != *liblzma* ]] ||
  fail "the package depends on: $depends"

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }

dpkg-deb -x "$deb" "$work/root"
usr="$work/root/usr"
desktop-file-validate "$usr/share/applications/io.github.zonvex.Zonvex.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$usr/share/metainfo/io.github.zonvex.Zonvex.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "the AppStream file is not valid"; }
for size in 16 24 32 48 64 128 256; do
  [ "$(identify -format %wx%h "$usr/share/icons/hicolor/${size}x$size/apps/io.github.zonvex.Zonvex.png")" = "${size}x$size" ] ||
    fail "no ${size}x$size icon"
done
for page in zonvex zonvexctl; do
  man --warnings -E UTF-8 -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null | grep . && fail "$page(1) has mistakes"
done
[ "$(ls "$usr/bin")" = "$(printf 'zonvex\nzonvexctl')" ] || fail "the package holds other programs: $(ls "$usr/bin")"

# zonvex --version and --help, answered before any window, so without a display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/zonvex" --version | head -1)" = "zonvex $version" ] ||
  fail "zonvex --version without a display says: $(env -u DISPLAY "$usr/bin/zonvex" --version 2>&1)"
[[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/zonvex" --help)" == 用法：zonvex* ]] || fail "zonvex --help does not answer"

# zonvexctl, on a sample installation in a Wine prefix.
ctl="$usr/bin/zonvexctl"
[ "$("$ctl" --version | head -1)" = "zonvexctl $version" ] || fail "zonvexctl --version does not say $version"
# Both name the project's home, the address the AppStream file gives.
url="$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$usr/share/metainfo/io.github.zonvex.Zonvex.metainfo.xml")"
for program_name in zonvex zonvexctl; do
  [ -n "$url" ] && [ "$(env -u DISPLAY "$usr/bin/$program_name" --version | sed -n 2p)" = "$url" ] ||
    fail "$program_name --version does not name the project's address ($url)"
done
export HOME="$work/home" WINEPREFIX="$work/prefix" XDG_STATE_HOME="$work/state"
mkdir -p "$HOME"
make_sample_prefix "$WINEPREFIX" "$write_profile"
expected='C:\游戏\穿越火线
【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为正服
【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端版本号为：1.0.320.500'
[ "$("$ctl" status)" = "$expected" ] || fail "zonvexctl status says: $("$ctl" status)"

# As a pre-launch script: in a session of its own without a terminal, its output discarded.
setsid "$ctl" switch test1 --version 1.0.331.601 </dev/null >/dev/null 2>&1 || fail "the pre-launch switch failed"
[ "$("$ctl" --json status)" = '{"folder":"C:\\游戏\\穿越火线","zone":"test1","version":"1.0.331.601"}' ] ||
  fail "the pre-launch switch did not switch: $("$ctl" --json status)"
grep -qP '^\d{4}-\d\d-\d\dT[\d:]{8}[+-]\d{4}\tC:\\\\游戏\\\\穿越火线\tlive\ttest1\t1\.0\.331\.601\t0 switched\ttest1\t1\.0\.320\.500$' \
  "$XDG_STATE_HOME/zonvex/zonvexctl.log" || fail "no log line for the switch"

# zonvexctl as an ordinary user (nobody) on a machine another user (daemon) shares: a Steam
# library on a shared disk holds a prefix of each. Only the player's own is used; the other
# is said on standard error and listed as skipped, and its launcher is not started.
user="$work/user"
mkdir -p "$user"
chown nobody "$user"
as_player() { setpriv --reuid=nobody --regid=nogroup --clear-groups env -u WINEPREFIX HOME="$user" "$@"; }
library="$work/games/SteamLibrary"
mkdir -p "$library/steamapps/compatdata"
chmod 1777 "$work/games" "$library/steamapps/compatdata"
make_sample_prefix "$library/steamapps/compatdata/1/pfx" "$write_profile"
make_sample_prefix "$library/steamapps/compatdata/2/pfx" "$write_profile"
chown -R nobody:nogroup "$library/steamapps/compatdata/1"
chown -R daemon:daemon "$library/steamapps/compatdata/2"
mkdir -p "$user/.local/share/Steam/steamapps"
printf '"libraryfolders" { "1" { "path" "%s" } }\n' "$library" >"$user/.local/share/Steam/steamapps/libraryfolders.vdf"
chown -R nobody:nogroup "$user/.local"
theirs="$library/steamapps/compatdata/2/pfx"
as_player "$ctl" --json find >"$work/find.json" 2>"$work/find.err" || fail "zonvexctl find found nothing: $(cat "$work/find.err")"
python3 - "$work/find.json" "$library" "$theirs" <<'CHECK' || fail "zonvexctl find: $(cat "$work/find.json")"
import json, sys
found = json.load(open(sys.argv[1]))
mine = "Z:" + sys.argv[2].replace("/", "\\") + "\\steamapps\\compatdata\\1\\pfx\\drive_c\\游戏\\穿越火线"
assert [i["folder"] for i in found["installations"]] == [mine], found
assert found["skipped"] == [{"path": sys.argv[3] + "/user.reg", "reason": "owner", "culprit": sys.argv[3] + "/user.reg"}], found
CHECK
grep -qF "$theirs/user.reg" "$work/find.err" || fail "the skipped prefix was not said: $(cat "$work/find.err")"
as_player XDG_STATE_HOME="$user/state" "$ctl" switch test1 --version 1.0.331.601 --launch \
  "$theirs/drive_c/游戏/穿越火线" >/dev/null 2>&1 && fail "another user's installation was switched"
[ ! -e "$theirs/drive_c/游戏/穿越火线/launcher.log" ] || fail "another user's launcher was started"
# The player's own: switched, and the log is the player's alone.
as_player XDG_STATE_HOME="$user/state" "$ctl" switch test1 --version 1.0.331.601 >/dev/null 2>&1 ||
  fail "the player's installation was not switched"
[ "$(stat -c %a "$user/state/zonvex")/$(stat -c %a "$user/state/zonvex/zonvexctl.log")" = 700/600 ] ||
  fail "the log is not private: $(stat -c %a "$user/state/zonvex") $(stat -c %a "$user/state/zonvex/zonvexctl.log")"
# A folder name holding an escape sequence and a line break reaches the terminal escaped.
odd="$user/cf$(printf '\033')[2J$(printf '\n')x"
mkdir -p "$odd/RUDE/config"
: >"$odd/crossfire.exe"
chown -R nobody:nogroup "$odd"
as_player "$ctl" status "$odd" >"$work/status.out" || fail "zonvexctl status of $odd failed"
! LC_ALL=C grep -qP '[\x00-\x09\x0b-\x1f\x7f]' "$work/status.out" || fail "a control character reached the terminal"
[ "$(wc -l <"$work/status.out")" = 3 ] || fail "zonvexctl status printed more than three lines"

# zonvex, as a user who cannot write beside the installed program: the skin library's
# private copy is loaded from memory, so no file of it exists.
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$user" XDG_CACHE_HOME="$user/cache" XDG_RUNTIME_DIR="$user" "$usr/bin/zonvex" >"$work/zonvex.log" 2>&1 &
pid=$!
window="$(window_named '【Vorlan】Zonvex - 请选择您的客户端地址')"
[ -n "$window" ] || { cat "$work/zonvex.log" >&2; fail "zonvex did not show StartWindow"; }
grep -q 'memfd:SkinH_EL.dll' "/proc/$pid/maps" || fail "the skin library was not loaded from memory"
# Task bars show the program's icon, and group the window with the menu entry by its class.
# (xprop's output is taken whole: grep -q would end the pipe early, and pipefail fail it.)
has_icon() { [[ "$(xprop -id "$window" _NET_WM_ICON)" == *"Icon (32 x 32)"* ]]; }
for _ in $(seq 50); do has_icon && break; sleep 0.1; done
has_icon || fail "the window carries no icon: $(xprop -id "$window" _NET_WM_ICON WM_CLASS)"
class="$(sed -n 's/^StartupWMClass=//p' "$usr/share/applications/io.github.zonvex.Zonvex.desktop")"
[[ "$(xprop -id "$window" WM_CLASS)" == *"\"$class\""* ]] || fail "the window's class is not $class: $(xprop -id "$window" WM_CLASS)"
[ ! -e "$user/cache/zonvex/SkinH_EL.dll" ] || fail "the private copy of the skin library is a file"
[ ! -e "$usr/bin/SkinH_EL.dll" ] || fail "the skin library was written beside the installed program"
kill -0 "$pid" 2>/dev/null || fail "zonvex ended"
echo "PASS: $(basename "$deb") is clean, installs and runs"
