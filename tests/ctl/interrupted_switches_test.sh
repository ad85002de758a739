#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real zonvexctl, ended at every step of a switch and at random moments, and two of them
# switching one installation at once. After each, the whole set of three client files is one
# zone's (or the player's own, untouched), nothing of a switch is left in the installation,
# and the log has one line for each switch that happened.
#   interrupted_switches_test.sh ZONVEXCTL WRITE_PROFILE_TOOL [ROUNDS]
set -euo pipefail
ctl="$1"
write_profile="$2"
rounds="${3:-300}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" WINEPREFIX="$work/prefix" XDG_STATE_HOME="$work/state"
mkdir -p "$HOME" "$WINEPREFIX"
install="$work/cf"
log="$XDG_STATE_HOME/zonvex/zonvexctl.log"
files=(RUDE/config/dirserver.xml RUDE/config/VersionServerConfig.xml RUDE/mmog_data.xml)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The three files' digests, one line.
set_of() { (cd "$1" && sha256sum "${files[@]}" | cut -d' ' -f1 | tr '\n' ' '); }

# The player's own files, and the sets the switches below write.
own="$work/own"
mkdir -p "$own/RUDE/config"
for f in "${files[@]}"; do printf 'the player'"'"'s own %s\r\n' "$f" > "$own/$f"; done
declare -A sets=([own]="$(set_of "$own")")
for target in "1 1.0.331.601" "2 1.0.332.602" "live 1.0.320.500"; do
  read -r zone version <<< "$target"
  mkdir -p "$work/expected-$zone/RUDE/config"
  "$write_profile" "$work/expected-$zone" "$zone" "$version"
  sets[$zone]="$(set_of "$work/expected-$zone")"
done

reset_installation() {
  rm -rf "$install"
  mkdir -p "$install"
  cp -r "$own/RUDE" "$install/"
  : > "$install/crossfire.exe"
  rm -f "$log"
  # The player's own files are kept at the first switch: each try starts without them, so
  # that it makes the same changes.
  rm -rf "$HOME/.local/share/zonvex"
}

# Which known set the installation holds, or fails.
which_set() {
  local now name
  now="$(set_of "$install")"
  for name in "${!sets[@]}"; do
    [ "${sets[$name]}" = "$now" ] && { echo "$name"; return; }
  done
  fail "$1: the files are no zone's set"
}

# Nothing of a switch is left: no staged file, no journal.
expect_nothing_left() {
  local left
  left="$(find "$install" -name '?*.zonvex-*' -o -name '.zonvex-journal')"
  [ -z "$left" ] || fail "$1: left in the installation: $left"
}

# 1. Ended at each step: the n-th call of each system call that makes a step durable.
steps=0
for call in fdatasync rename fsync unlink flock; do
  for n in $(seq 1 16); do
    reset_installation
    status=0
    strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$n" \
      "$ctl" switch test1 --version 1.0.331.601 "$install" >/dev/null 2>&1 || status=$?
    [ "$status" -eq 137 ] || { [ "$status" -eq 0 ] || fail "$call #$n: exit $status"; break; }
    steps=$((steps + 1))
    "$ctl" --json status "$install" > "$work/status.json" 2>/dev/null || fail "$call #$n: status failed"
    expect_nothing_left "$call #$n"
    set="$(which_set "$call #$n")"
    lines="$(cat "$log" 2>/dev/null | grep -c $'\t0 switched\ttest1\t' || true)"
    case "$set" in
      own) [ "$lines" -eq 0 ] || fail "$call #$n: a switch that did not happen was logged" ;;
      1) [ "$lines" -eq 1 ] || fail "$call #$n: the switch was logged $lines times"
         grep -q '"zone":"test1"' "$work/status.json" || fail "$call #$n: $(cat "$work/status.json")" ;;
      *) fail "$call #$n: the files are $set's" ;;
    esac
  done
done
[ "$steps" -ge 15 ] || fail "only $steps steps were ended"
echo "PASS: ended at each of $steps steps, the set was whole and logged once"

# 2. Ended at random moments, switching back and forth.
reset_installation
for i in $(seq "$rounds"); do
  if ((i % 2)); then args=(test1 --version 1.0.331.601); else args=(live --version 1.0.320.500); fi
  timeout -s KILL "$(printf '0.%03d' $((RANDOM % 30 + 1)))" "$ctl" switch "${args[@]}" "$install" >/dev/null 2>&1 || true
  "$ctl" --json status "$install" > "$work/status.json" 2>/dev/null || fail "round $i: status failed"
  grep -q '"zone":"inconsistent"' "$work/status.json" && fail "round $i: $(cat "$work/status.json")"
  expect_nothing_left "round $i"
  which_set "round $i" > /dev/null
done
echo "PASS: $rounds switches ended at random moments left whole sets"

# 3. Two writers at once: each says the truth, the set is whole.
reset_installation
for i in $(seq $((rounds * 2 / 3))); do
  "$ctl" switch test1 --version 1.0.331.601 "$install" >/dev/null 2>&1 & first=$!
  "$ctl" switch test2 --version 1.0.332.602 "$install" >/dev/null 2>&1 & second=$!
  a=0; wait "$first" || a=$?
  b=0; wait "$second" || b=$?
  set="$(which_set "pair $i")"
  expect_nothing_left "pair $i"
  case "$a$b" in
    00) [ "$set" = 1 ] || [ "$set" = 2 ] || fail "pair $i: both succeeded, files are $set's" ;;
    07) [ "$set" = 1 ] || fail "pair $i: only test1 succeeded, files are $set's" ;;
    70) [ "$set" = 2 ] || fail "pair $i: only test2 succeeded, files are $set's" ;;
    *) fail "pair $i: exit statuses $a and $b" ;;
  esac
done
echo "PASS: $((rounds * 2 / 3)) pairs of writers, every success true"
