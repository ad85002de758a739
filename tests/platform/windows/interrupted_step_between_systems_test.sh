#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An interrupted switch is finished by the other system, on one installation (under a Chinese
# folder name, as players have it):
#   1. The Windows program's switch, under Wine, ended before its first change of a file,
#      then before its second, and so on until one runs to its end; after each, the Linux
#      zonvexctl's status finishes what it left. The client files are then the set before
#      or the whole set after, and the set after exactly when the switch had committed (its
#      journal was in place); nothing of the step is left.
#   2. zonvexctl's switch, ended by a signal right after its commit; the Windows program
#      finishes it.
#   interrupted_step_between_systems_test.sh STEP_TOOL_EXE ZONVEXCTL SOURCE_ROOT
set -euo pipefail
tool="$1"
zonvexctl="$2"
root="$3"
export WINEDEBUG=-all

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/between_systems.sh"

# The Windows step tool under the build's own prefix.
step_tool() { timeout 120 "$root/scripts/lib/wine-run" "$tool" "$@"; }
# zonvexctl as a player's script runs it, with a home, state and Wine prefix of the test's own.
mkdir -p "$work/home" "$work/state" "$work/prefix"
ctl_environment=(HOME="$work/home" XDG_STATE_HOME="$work/state" WINEPREFIX="$work/prefix")
ctl() { env "${ctl_environment[@]}" timeout 60 "$zonvexctl" "$@"; }

# make_installation FOLDER: the executable and the three client files with contents of the
# installation's own, which are no zone's.
files=(RUDE/config/dirserver.xml RUDE/config/VersionServerConfig.xml RUDE/mmog_data.xml)
own_content() { printf 'own content of %s\r\n' "$1"; }
make_installation() {
  mkdir -p "$1/RUDE/config"
  printf 'MZ' >"$1/crossfire.exe"
  for f in "${files[@]}"; do own_content "$f" >"$1/$f"; done
}
# The files of a step: staged files and the journal (the lock file stays, by design).
step_files() { find "$1" "$1/RUDE" "$1/RUDE/config" -maxdepth 1 -type f \( -name '*.zonvex-new*' -o -name .zonvex-journal \) | sort; }

# holds FOLDER EXPECTED: whether the folder holds each client file as the folder EXPECTED
# does (own: the installation's own contents).
holds() {
  local f
  for f in "${files[@]}"; do
    if [ "$2" = own ]; then
      cmp -s "$1/$f" <(own_content "$f") || return 1
    else
      cmp -s "$1/$f" "$2/$f" || return 1
    fi
  done
}
# whole_set FOLDER EXPECTED_AFTER: "before", "after", or fails naming what the folder holds.
whole_set() {
  if holds "$1" own; then echo before
  elif holds "$1" "$2"; then echo after
  else
    local f
    for f in "${files[@]}"; do echo "--- $f:"; head -c 300 "$1/$f"; echo; done >"$work/mixed.out"
    return 1
  fi
}

# The files each switch writes, from a clean switch by zonvexctl of an installation of their own.
for switch in test1:1.0.331.601 test2:1.0.332.602; do
  zone="${switch%%:*}"
  make_installation "$work/expected-$zone"
  ctl switch "$zone" --version "${switch#*:}" "$work/expected-$zone" >"$work/expected.out" 2>&1 ||
    fail "the clean switch to $zone failed"
  ! holds "$work/expected-$zone" own || fail "the clean switch to $zone left the installation's own files"
done

folder="$work/游戏/穿越火线"
make_installation "$folder"
windows_folder="$(windows_path "$folder")"

# 1. The Windows program's switch ended before its N-th change, finished by zonvexctl.
n=0
interrupted=0
rolled_back=0
finished=0
while :; do
  n=$((n + 1))
  [ "$n" -le 40 ] || fail "the Windows switch never ran to its end"
  for f in "${files[@]}"; do own_content "$f" >"$folder/$f"; done
  rm -f "$folder"/.*zonvex-* "$folder"/RUDE/.*zonvex-* "$folder"/RUDE/config/.*zonvex-*
  # The tool keeps the installation's own files beside it, in "<folder>-data": each try
  # starts without them, so that it makes the same changes.
  rm -rf "$folder-data"
  status=0
  step_tool switch "$windows_folder" test1 1.0.331.601 "$n" >"$work/tool.out" 2>"$work/tool-messages.out" || status=$?
  said="$(cat "$work/tool.out")"
  if [ "$status" -eq 0 ] && [ "$said" = switched ]; then
    [ "$(whole_set "$folder" "$work/expected-test1")" = after ] || fail "the Windows switch said switched, but the files are not test1's"
    [ -z "$(step_files "$folder")" ] || fail "the Windows switch left files of its step: $(step_files "$folder")"
    break
  fi
  [ "$status" -eq 9 ] && [ -z "$said" ] || fail "change $n: the Windows switch ended with $status, saying: $said"
  interrupted=$((interrupted + 1))
  # From its first change until its end a step has files in the installation.
  left="$(step_files "$folder")"
  [ "$n" -eq 1 ] || [ -n "$left" ] || fail "change $n: the interrupted switch left nothing of its step"
  committed=false
  [ -e "$folder/.zonvex-journal" ] && committed=true

  ctl --json status "$folder" >"$work/status.out" 2>"$work/status-messages.out" ||
    fail "change $n: zonvexctl status failed"
  set_now="$(whole_set "$folder" "$work/expected-test1")" ||
    fail "change $n: after zonvexctl the client files are a mix of the two sets (left before it: $left)"
  if $committed; then
    [ "$set_now" = after ] || fail "change $n: a committed switch was not finished by zonvexctl"
    finished=$((finished + 1))
  else
    [ "$set_now" = before ] || fail "change $n: a switch that had not committed was carried out"
    [ -z "$left" ] || rolled_back=$((rolled_back + 1))
  fi
  [ -z "$(step_files "$folder")" ] || fail "change $n: zonvexctl left files of the step: $(step_files "$folder")"
  reported="$(python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); print(s["zone"], s["version"])' "$work/status.out")"
  if [ "$set_now" = after ]; then
    [ "$reported" = "test1 1.0.331.601" ] || fail "change $n: zonvexctl reported $reported for the finished switch"
  else
    [ "${reported%% *}" != test1 ] || fail "change $n: zonvexctl reported $reported for the installation's own files"
  fi
done
[ "$interrupted" -ge 5 ] || fail "only $interrupted changes were interrupted"
[ "$rolled_back" -ge 1 ] && [ "$finished" -ge 1 ] ||
  fail "not both kinds were met: $rolled_back taken back, $finished finished"

# 2. zonvexctl's switch ended after its commit (the first rename moves its journal into
#    place, the second would replace the first client file), finished by the Windows program.
# (In a shell of its own, which tells of the kill into the log rather than the test's output.)
status=0
(strace -f -qq -o /dev/null -e trace=rename -e inject=rename:signal=KILL:when=2 \
  env "${ctl_environment[@]}" timeout 60 "$zonvexctl" switch test2 --version 1.0.332.602 "$folder"
  exit $?) >"$work/ctl-switch.out" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "zonvexctl's switch was not ended"
[ -e "$folder/.zonvex-journal" ] || fail "zonvexctl's switch was ended before its commit"
[ "$(whole_set "$folder" "$work/expected-test1")" = after ] || fail "zonvexctl's switch changed a file before it was ended"
said="$(step_tool finish "$windows_folder" 2>"$work/finish-messages.out")" || fail "the Windows program failed to finish the switch: $said"
[ "$said" = finished ] || fail "the Windows program did not finish zonvexctl's switch: $said"
[ "$(whole_set "$folder" "$work/expected-test2")" = after ] || fail "the finished switch did not leave test2's files"
[ -z "$(step_files "$folder")" ] || fail "the Windows program left files of the step: $(step_files "$folder")"
echo "PASS: $interrupted interrupted Windows switches ($rolled_back taken back, $finished finished), one of zonvexctl's"
