#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What players' folders hold that a clean prefix does not, met by the real program under Wine
# (the start-up probe: the program, answering its boxes itself and ending after the first
# tick). Its folder is named with characters GBK lacks; the second start finds beside it the
# 32-bit skin library an older version left there and a winhttp.dll that Wine is told to
# prefer; the third a foreign 64-bit SkinH_EL.dll with the entry point, as a Downloads
# folder may hold one, which must not be loaded; the fourth the program's own library, which
# is. Run under scripts/lib/x-display.
#   field_test.sh PROBE_EXE OLD_LIBRARY_32 STAND_IN_WINHTTP FOREIGN_LIBRARY_64 SOURCE_ROOT PORT
set -euo pipefail
probe="$1"
old_library="$2"
stand_in="$3"
foreign_library="$4"
root="$5"
port="$6"
source "$root/scripts/lib/sample.sh"

work="$(mktemp -d)"
SAMPLE_SERVER=
trap '[ -n "$SAMPLE_SERVER" ] && kill "$SAMPLE_SERVER" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  cat "$work/probe.log" >&2 2>/dev/null || true
  exit 1
}
hidden() { python3 -c 'import os, sys; print(os.getxattr(sys.argv[1], "user.DOSATTRIB").decode())' "$1" 2>/dev/null || true; }

serve_sample_pages "$root" "$work/site" "$port"
mkdir -p "$work/cf"
: > "$work/cf/crossfire.exe"
installation="Z:$(echo "$work/cf" | tr / '\\')"

# 1. A first start in a folder named with Vietnamese and Korean letters: the library is
#    written beside the program, hidden, and loaded from there.
first="$work/Nguyễn 사용자"
mkdir -p "$first"
cp "$probe" "$first/zonvex.exe"
(cd "$first" && "$root/scripts/lib/wine-run" "$first/zonvex.exe" start) >"$work/probe.log" 2>&1 ||
  fail "the program did not start in a folder named outside GBK"
[ -s "$first/SkinH_EL.dll" ] || fail "SkinH_EL.dll was not written beside the program"
[ "$(hidden "$first/SkinH_EL.dll")" = "0x2" ] || fail "SkinH_EL.dll beside the program is not hidden"

# 2. An older version's 32-bit library and a stand-in winhttp.dll beside the program.
second="$work/下载 Nguyễn 사용자"
mkdir -p "$second"
cp "$probe" "$second/zonvex.exe"
cp "$old_library" "$second/SkinH_EL.dll"
cp "$stand_in" "$second/winhttp.dll"
(cd "$second" && WINEDLLOVERRIDES="winhttp=n,b;mscoree,mshtml=" \
  "$root/scripts/lib/wine-run" "$second/zonvex.exe" main "$installation") >"$work/probe.log" 2>&1 ||
  fail "the program did not run to its first tick beside a 32-bit library and a winhttp.dll"
cmp -s "$old_library" "$second/SkinH_EL.dll" || fail "the 32-bit library beside the program was changed"
[ ! -e "$second/winhttp.dll.loaded" ] || fail "the winhttp.dll beside the program was loaded"
for page in versions bulletin; do
  grep -q "GET /$page.html" "$work/site.log" || fail "the $page page was not read: $(cat "$work/site.log")"
done

# 3. A foreign 64-bit SkinH_EL.dll with the entry point (a stand-in that leaves a mark when it
#    is loaded): not loaded, left as it is, and the windows skinned from the private copy in
#    %LOCALAPPDATA%\Zonvex\, written with the program's own library. Which files Wine loads
#    is read from its loaddll trace.
windows_path() { echo "Z:$(echo "$1" | tr / '\\')"; }
private_copies() { find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Zonvex' -prune -print 2>/dev/null; }
own_library="$first/SkinH_EL.dll"
third="$work/Downloads"
mkdir -p "$third"
cp "$probe" "$third/zonvex.exe"
cp "$foreign_library" "$third/SkinH_EL.dll"
private_copies | xargs -r rm -rf
(cd "$third" && ZONVEX_SKIN_RECORD="$(windows_path "$work/mark")" WINEDEBUG=-all,+loaddll \
  "$root/scripts/lib/wine-run" "$third/zonvex.exe" start) >"$work/probe.log" 2>&1 ||
  fail "the program did not start beside a foreign 64-bit library"
[ ! -e "$work/mark.calls" ] || fail "the foreign library beside the program was loaded: $(cat "$work/mark.calls")"
cmp -s "$foreign_library" "$third/SkinH_EL.dll" || fail "the foreign library beside the program was changed"
private="$(private_copies)/SkinH_EL.dll"
cmp -s "$own_library" "$private" || fail "no private copy of the program's own library in %LOCALAPPDATA%\\Zonvex"
grep -qF 'AppData\\Local\\Zonvex\\SkinH_EL.dll' "$work/probe.log" || fail "the windows were not skinned from the private copy"
! grep -qF 'Downloads\\SkinH_EL.dll' "$work/probe.log" || fail "Wine loaded the foreign library"

# 4. The program's own library beside it (as the first start wrote it) is loaded from there,
#    and no private copy is made.
fourth="$work/Own"
mkdir -p "$fourth"
cp "$probe" "$fourth/zonvex.exe"
cp "$own_library" "$fourth/SkinH_EL.dll"
private_copies | xargs -r rm -rf
(cd "$fourth" && WINEDEBUG=-all,+loaddll "$root/scripts/lib/wine-run" "$fourth/zonvex.exe" start) >"$work/probe.log" 2>&1 ||
  fail "the program did not start beside its own library"
grep -qF 'Own\\SkinH_EL.dll' "$work/probe.log" || fail "the program's own library beside it was not loaded"
[ -z "$(private_copies)" ] || fail "a private copy was made although the library beside the program is its own"
echo "PASS: started from a folder named outside GBK, past a 32-bit library, a stand-in winhttp.dll and a foreign" \
  "64-bit library; its own library beside it is used"
