#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a release holds, checked as a player and a packager would: the checksums, the zip's
# files (使用说明.txt as Notepad needs it, its name as Windows 7's zip folder and as other
# tools read it), one version and one project address everywhere, zonvex.exe's hardening and
# version resource, the package's dependencies and licence fields with lintian and
# appstreamcli, and zonvex.exe from the zip started under Wine until StartWindow shows (run
# on an X display, e.g. under scripts/lib/x-display). WINDOWS_BUILD, the release's Windows build tree,
# shows how its sources were compiled.
#   release_check.sh DIST_DIR SOURCE_ROOT [WINDOWS_BUILD]
set -euo pipefail
dist="$(cd "$1" && pwd)"
root="$2"
windows_build="${3:-}"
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
deb_metainfo="$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/metainfo/io.github.zonvex.Zonvex.metainfo.xml)"
project_url="$(echo "$deb_metainfo" | sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p')"
[ -n "$project_url" ] || fail "the AppStream file names no project address"
python3 - "$program" "$version" "$dist/$zip" "$folder/使用说明.txt" "$project_url" <<'EOF' ||
import re, struct, sys, unicodedata, zipfile, zlib
program, version, archive, guide, url = sys.argv[1:]

# The guide's name: GBK in the name field without the UTF-8 flag (Windows 7's zip folder
# reads names in the system's code page), and UTF-8 in an Info-ZIP Unicode Path field
# (0x7075) whose CRC is that of the GBK name, for every other tool.
with zipfile.ZipFile(archive, metadata_encoding="gbk") as z:
    assert guide in z.namelist(), f"read as GBK the zip holds {z.namelist()}"
    info = z.getinfo(guide)
    assert not info.flag_bits & 0x800, "the guide's name carries the UTF-8 flag"
    raw = guide.encode("gbk")
    extra, fields = info.extra, {}
    while len(extra) >= 4:
        kind, size = struct.unpack_from("<HH", extra)
        fields[kind], extra = extra[4:4 + size], extra[4 + size:]
    unicode_path = fields.get(0x7075)
    assert unicode_path, "the guide has no Unicode path field"
    assert unicode_path[0] == 1 and struct.unpack_from("<I", unicode_path, 1)[0] == zlib.crc32(raw), \
        "the Unicode path field does not belong to the GBK name"
    assert unicode_path[5:].decode("utf-8") == guide, f"the Unicode path field says {unicode_path[5:]!r}"
    # Whatever a tool makes of the flags, the central directory and the local header agree.
    assert z.read(guide).startswith(b"\xef\xbb\xbf")
for name in ("使用说明.txt", "LICENSE.txt", "THIRD-PARTY.txt", "mingw-w64-runtime.txt"):
    raw = open(f"{program}/{name}", "rb").read()
    assert raw.startswith(b"\xef\xbb\xbf"), f"{name} has no byte-order mark"
    text = raw[3:].decode("utf-8")
    assert "\n" in text and re.search(r"(?<!\r)\n", text) is None, f"{name} has a line end without CR"
readme = open(f"{program}/使用说明.txt", encoding="utf-8-sig").read()
# The paragraphs' lines joined again, as they were before wrapping (between Chinese
# characters without a blank, between words with one).
flat = re.sub(r"\n *", "", readme) + re.sub(r"\n *", " ", readme)
assert version in readme and "@" + "VERSION@" not in readme, "使用说明.txt does not name the version"
assert url in readme and "@" + "PROJECT_URL@" not in readme, "使用说明.txt does not name the project's address"
assert "SkinH_EL.dll" in flat and "%LOCALAPPDATA%\\Zonvex\\" in flat and "仍要运行" in flat
for topic in ("智能应用控制", "以管理员身份运行", "Program Files", "隔离区", "certutil", "空格"):
    assert topic in flat, f"使用说明.txt says nothing of {topic}"
# Notepad on Windows 7 and 10 does not wrap: no line is wider than 80 columns, a Chinese
# character counting two.
width = lambda line: sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)
widest = max(readme.splitlines(), key=width)
print(f"使用说明.txt: widest line {width(widest)} columns")
assert width(widest) <= 80, f"a line of {width(widest)} columns: {widest}"

exe = open(f"{program}/zonvex.exe", "rb").read()
pe = struct.unpack_from("<I", exe, 0x3C)[0]
assert exe[pe:pe + 4] == b"PE\0\0" and struct.unpack_from("<I", exe, pe + 8)[0] == 0, "the PE header holds a time"
def resource_string(key):  # a string of the version resource, UTF-16 and aligned
    at = exe.find((key + "\0").encode("utf-16-le"))
    assert at >= 0, f"the version resource has no {key}"
    at += 2 * len(key) + 2
    at += (4 - at % 4) % 4
    end = at
    while exe[end:end + 2] != b"\0\0":
        end += 2
    return exe[at:end].decode("utf-16-le")
for key, wanted in (("FileVersion", version), ("ProductVersion", version), ("FileDescription", "Zonvex 转区工具"),
                    ("Comments", url)):
    assert resource_string(key) == wanted, f"{key} is {resource_string(key)!r}, not {wanted!r}"
assert "GPL-3.0-or-later" in resource_string("LegalCopyright"), "LegalCopyright does not give the licence"
manifest = re.search(rb"<assemblyIdentity[^>]*>", exe)
assert manifest and re.search(rb'version="([^"]*)"', manifest.group(0)).group(1).decode() == version + ".0", \
    f"the manifest's assemblyIdentity is {manifest and manifest.group(0)}"

# Hardening: ASLR with relocations, high-entropy addresses, DEP, terminal-server aware (the
# stack protector's guard and _FORTIFY_SOURCE's checks: check_own_guard, below).
optional = pe + 24
assert struct.unpack_from("<H", exe, optional)[0] == 0x20B, "not a PE32+ image"
flags = struct.unpack_from("<H", exe, optional + 70)[0]
for bit, name in ((0x40, "DYNAMIC_BASE"), (0x20, "HIGH_ENTROPY_VA"), (0x100, "NX_COMPAT"),
                  (0x8000, "TERMINAL_SERVER_AWARE")):
    assert flags & bit, f"zonvex.exe is not {name} (DllCharacteristics {flags:#06x})"
relocations = struct.unpack_from("<II", exe, optional + 112 + 5 * 8)
assert relocations[1] > 0, "zonvex.exe has no relocations, so it cannot be moved"
print(f"zonvex.exe: DllCharacteristics {flags:#06x}")
EOF
  fail "the zip's guide or zonvex.exe is not as a player needs it"
# check_own_guard BINARY: the stack protector's guard and _FORTIFY_SOURCE's checks are our own
# (src/platform/windows/stack_guard.c), not GCC's libssp: no libssp DLL, none of its
# messages, none of the CryptoAPI functions it seeds its guard with (which under Wine load
# the whole cryptography stack); the guard seeded from RtlGenRandom (SystemFunction036) by
# a TLS callback, which runs before the binary's entry point, and our messages for a smashed
# stack and an overflow.
check_own_guard() {
  python3 - "$1" <<'EOF' || fail "$(basename "$1") does not carry its own stack guard and checks"
import struct, sys
path = sys.argv[1]
data = open(path, "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
sections = []
optional_size = struct.unpack_from("<H", data, pe + 20)[0]
for i in range(struct.unpack_from("<H", data, pe + 6)[0]):
    at = pe + 24 + optional_size + 40 * i
    size, address, _, raw = struct.unpack_from("<IIII", data, at + 8)
    sections.append((address, size, raw))
def offset(rva):
    for address, size, raw in sections:
        if address <= rva < address + size:
            return raw + rva - address
    raise AssertionError(f"{rva:#x} lies in no section")
def directory(index):
    return struct.unpack_from("<II", data, pe + 24 + 112 + 8 * index)
def text(rva):
    at = offset(rva)
    return data[at:data.index(b"\0", at)].decode()
imports = {}  # DLL name (lower case) -> the names of the functions taken from it
rva, _ = directory(1)
at = offset(rva)
while struct.unpack_from("<I", data, at + 12)[0]:
    lookup, _, _, name, first = struct.unpack_from("<IIIII", data, at)
    entry, names = offset(lookup or first), imports.setdefault(text(name).lower(), set())
    while (value := struct.unpack_from("<Q", data, entry)[0]):
        if not value >> 63:
            names.add(text(value + 2))
        entry += 8
    at += 20
assert "libssp-0.dll" not in imports, "it takes libssp-0.dll"
taken = set().union(*imports.values())
for function in ("CryptAcquireContextA", "CryptGenRandom"):
    assert function not in taken, f"it imports {function}, with which libssp seeds its guard"
assert "SystemFunction036" in imports.get("advapi32.dll", ()), "it does not seed a guard from RtlGenRandom"
base = struct.unpack_from("<Q", data, pe + 24 + 24)[0]
rva, size = directory(9)
assert size, "it has no TLS directory, so no TLS callback seeds its guard"
callbacks = struct.unpack_from("<Q", data, offset(rva) + 24)[0]
assert callbacks and struct.unpack_from("<Q", data, offset(callbacks - base))[0], "it has no TLS callback"
for message in (b"*** stack smashing detected ***: terminated", b"*** buffer overflow detected ***: terminated"):
    assert message in data, f"{message.decode()!r} is not in it"
assert b"stack smashing detected: terminated" not in data, "it holds libssp's message"
print(f"{path.rsplit('/', 1)[-1]}: own stack guard (from RtlGenRandom, in a TLS callback) and checks, no libssp; "
      f"imports from {', '.join(sorted(imports))}")
EOF
}
check_own_guard "$program/zonvex.exe"
if [ -n "$windows_build" ]; then
  # Every source of the Windows release was compiled with the stack protector and
  # _FORTIFY_SOURCE, which needs optimisation to work.
  python3 - "$windows_build/compile_commands.json" <<'EOF' || fail "a source of the Windows release was not hardened"
import json, sys
commands = json.load(open(sys.argv[1]))
assert commands
for c in commands:
    if not c["file"].endswith((".c", ".cpp")):
        continue
    line = c["command"]
    for flag in ("-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-O"):
        assert flag in line, f"{c['file']} compiled without {flag}"
print(f"{len(commands)} sources of the Windows release compiled hardened")
EOF
fi

# The package: its files, what it depends on (a CJK font, without which every text is a row
# of boxes; no liblzma5, which nothing loads), lintian, the licence in its copyright file and
# AppStream file.
dpkg-deb -c "$deb"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
[[ "$depends" == *"fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei"* ]] || fail "the package needs no CJK font"
[[ "$depends" != *liblzma* ]] || fail "the package still depends on liblzma"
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
for program_name in zonvex zonvexctl; do  # zonvex answers without a display
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/$program_name" --version)" = "$(printf '%s %s\n%s' "$program_name" "$version" "$project_url")" ] ||
    fail "$program_name --version does not say $version and $project_url"
done

# zonvex.exe as it comes out of the zip, in a Wine prefix of its own.
export WINEPREFIX="$work/prefix" ZONVEX_WINE_UNMANAGED=1
"$root/scripts/lib/wine-run" --version >/dev/null  # makes the prefix first (about 20 s)
"$root/scripts/lib/wine-run" "$program/zonvex.exe" >"$work/zonvex.log" 2>&1 &
pid=$!
[ -n "$(window_named '【Vorlan】Zonvex - 请选择您的客户端地址')" ] ||
  { cat "$work/zonvex.log" >&2; fail "zonvex.exe from the zip did not show StartWindow"; }
file_appears "$program/SkinH_EL.dll" || fail "zonvex.exe did not write its skin library beside itself"
check_own_guard "$program/SkinH_EL.dll"
echo "PASS: $zip and $(basename "$deb") are whole, carry version $version and the licence, and run"
