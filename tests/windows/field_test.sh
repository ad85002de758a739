#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What players' folders hold that a clean prefix does not, met by the real program under Wine
# (the start-up probe: the program, answering its boxes itself and ending after the first
# tick). Its folder is named with characters GBK lacks; the second start finds beside it the
# 32-bit skin library an older version left there and a winhttp.dll that Wine is told to
# prefer. Run under xvfb-run.
#   field_test.sh PROBE_EXE OLD_LIBRARY_32 STAND_IN_WINHTTP SOURCE_ROOT PORT
set -euo pipefail
probe="$1"
old_library="$2"
stand_in="$3"
root="$4"
port="$5"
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
echo "PASS: started from a folder named outside GBK, past a 32-bit library and a stand-in winhttp.dll"
