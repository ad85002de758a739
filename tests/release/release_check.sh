#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a release holds, checked as a player and a packager would: the checksums, the zip's
# files (使用说明.txt as Notepad needs it), one version everywhere, the package's licence
# fields with lintian and appstreamcli, and zonvex.exe from the zip started under Wine until
# StartWindow shows (run on an X display, e.g. under xvfb-run).
#   release_check.sh DIST_DIR SOURCE_ROOT
set -euo pipefail
dist="$(cd "$1" && pwd)"
root="$2"
source "$root/scripts/lib/x-driver.sh"
export LC_ALL=C.UTF-8

work="$(mktemp -d)"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$dist" && sha256sum -c SHA256SUMS) || fail "SHA256SUMS does not match the files"
deb="$(echo "$dist"/zonvex_*_amd64.deb)"
version="$(dpkg-deb -f "$deb" Version)"
zip="zonvex-$version-windows-x86_64.zip"
[ "$(ls "$dist")" = "$(printf '%s\n' SHA256SUMS "$zip" "$(basename "$deb")")" ] ||
  fail "dist/ holds: $(ls "$dist")"
[ "$(cut -d' ' -f3 "$dist/SHA256SUMS")" = "$(printf '%s\n' "$zip" "$(basename "$deb")")" ] ||
  fail "SHA256SUMS does not list the zip and the package"

# The zip.
unzip -l "$dist/$zip"
folder="zonvex-$version"
expected="$(printf "$folder/%s\n" zonvex.exe 使用说明.txt LICENSE.txt THIRD-PARTY.txt mingw-w64-runtime.txt)"
[ "$(zipinfo -1 "$dist/$zip")" = "$expected" ] || fail "the zip holds: $(zipinfo -1 "$dist/$zip")"
unzip -q "$dist/$zip" -d "$work/unzipped"
program="$work/unzipped/$folder"
python3 - "$program" "$version" <<'EOF' || fail "a text of the zip is not as Notepad needs it, or the version differs"
import re, struct, sys
program, version = sys.argv[1:]
for name in ("使用说明.txt", "LICENSE.txt", "THIRD-PARTY.txt", "mingw-w64-runtime.txt"):
    raw = open(f"{program}/{name}", "rb").read()
    assert raw.startswith(b"\xef\xbb\xbf"), f"{name} has no byte-order mark"
    text = raw[3:].decode("utf-8")
    assert "\n" in text and re.search(r"(?<!\r)\n", text) is None, f"{name} has a line end without CR"
readme = open(f"{program}/使用说明.txt", encoding="utf-8-sig").read()
assert version in readme and "@" + "VERSION@" not in readme, "使用说明.txt does not name the version"
assert "SkinH_EL.dll" in readme and "%LOCALAPPDATA%\\Zonvex\\" in readme and "仍要运行" in readme

exe = open(f"{program}/zonvex.exe", "rb").read()
pe = struct.unpack_from("<I", exe, 0x3C)[0]
assert exe[pe:pe + 4] == b"PE\0\0" and struct.unpack_from("<I", exe, pe + 8)[0] == 0, "the PE header holds a time"
for key in ("FileVersion", "ProductVersion"):  # the version resource's strings, UTF-16 and aligned
    at = exe.find((key + "\0").encode("utf-16-le")) + 2 * len(key) + 2
    at += (4 - at % 4) % 4
    value = exe[at:exe.find(b"\0\0", at) + 1].decode("utf-16-le")
    assert value == version, f"{key} is {value!r}, not {version}"
EOF

# The package: its files, lintian, the licence in its copyright file and AppStream file.
dpkg-deb -c "$deb"
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian complains"; }
dpkg-deb -x "$deb" "$work/root"
usr="$work/root/usr"
metainfo="$usr/share/metainfo/io.github.zonvex.Zonvex.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "the AppStream file is not valid"; }
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "no project_license in the AppStream file"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream release is not $version"
copyright="$usr/share/doc/zonvex/copyright"
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not machine-readable"
grep -q '^License: GPL-3+$' "$copyright" || fail "the copyright file does not give GPL-3+"
zcat "$usr/share/doc/zonvex/changelog.gz" | head -1 | grep -q "^zonvex ($version)" || fail "the changelog is not for $version"
[ "$("$usr/bin/zonvexctl" --version)" = "zonvexctl $version" ] || fail "zonvexctl --version does not say $version"

# zonvex.exe as it comes out of the zip, in a Wine prefix of its own.
export WINEPREFIX="$work/prefix" ZONVEX_WINE_UNMANAGED=1
"$root/scripts/lib/wine-run" --version >/dev/null  # makes the prefix first (about 20 s)
"$root/scripts/lib/wine-run" "$program/zonvex.exe" >"$work/zonvex.log" 2>&1 &
pid=$!
[ -n "$(window_named '【Vorlan】Zonvex - 请选择您的客户端地址')" ] ||
  { cat "$work/zonvex.log" >&2; fail "zonvex.exe from the zip did not show StartWindow"; }
file_appears "$program/SkinH_EL.dll" || fail "zonvex.exe did not write its skin library beside itself"
echo "PASS: $zip and $(basename "$deb") are whole, carry version $version and the licence, and run"
