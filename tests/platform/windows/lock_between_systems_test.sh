#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installation's lock between the two systems, on one file: the Windows program's lock
# (Files::lock, LockFileEx on the first byte, which Wine's server mirrors onto the Unix file),
# taken by the lock holder under Wine, against a Linux program's write lock on that byte, of
# both kinds: the process's own (lockf) and the open file's (F_OFD_SETLK, as the Linux
# programs take it). Each side is refused while the other holds the lock and gets it once
# the other has let it go.
#   lock_between_systems_test.sh LOCK_HOLDER_EXE SOURCE_ROOT
set -euo pipefail
holder="$1"
root="$2"
export WINEDEBUG=-all

work="$(mktemp -d)"
children=()
cleanup() {
  # A holder still holding lets go at once; any child left is ended.
  touch "$work/release-windows" "$work/release-lockf" "$work/release-ofd" 2>/dev/null || true
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/between_systems.sh"
hidden() { python3 -c 'import os, sys; print(os.getxattr(sys.argv[1], "user.DOSATTRIB").decode())' "$1" 2>/dev/null || true; }

# The Windows lock holder: windows_lock WAIT_MS RELEASE_FILE (both Linux paths in, Windows
# paths out); says "locked", "busy" or "problem N".
windows_lock() {
  timeout 120 "$root/scripts/lib/wine-run" "$holder" "$(windows_path "$lock")" "$1" "$(windows_path "$2")"
}

# A Linux program's write lock on the file's first byte, KIND lockf or ofd:
#   linux_lock KIND try FILE           ends with 0 when it got the lock, 3 when another holds it;
#   linux_lock KIND hold FILE RELEASE  says "locked", then holds it until RELEASE appears
#                                      (at most 30 seconds).
linux_lock() {
  python3 - "$@" <<'PYTHON'
import errno, fcntl, os, struct, sys, time
kind, mode, path = sys.argv[1:4]
fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o666)
try:
    if kind == "lockf":
        fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, 0)
    else:
        # struct flock: type, whence, start, length, pid (0 for a lock of the open file).
        fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack("hhqqi4x", fcntl.F_WRLCK, os.SEEK_SET, 0, 1, 0))
except OSError as e:
    if e.errno in (errno.EAGAIN, errno.EACCES):
        sys.exit(3)
    raise
if mode == "hold":
    print("locked", flush=True)
    deadline = time.monotonic() + 30
    while not os.path.exists(sys.argv[4]) and time.monotonic() < deadline:
        time.sleep(0.02)
PYTHON
}

# wait_for_line FILE LINE SECONDS: true once FILE holds the line (a program said it).
wait_for_line() {
  local deadline=$((SECONDS + $3))
  until grep -qx "$2" "$1" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
# wait_for_end PID SECONDS: the status of a child once it ended; fails when it has not in time.
wait_for_end() {
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
  wait "$1"
}

lock="$work/.zonvex-lock"

# 1. The Windows program holds the lock (the first start may make the prefix: a longer wait).
#    Neither kind of Linux lock is granted meanwhile, not even after a second Windows program
#    opened the file, was refused and closed it (Wine's server holds the Unix lock for every
#    Windows program, and a POSIX lock goes with any descriptor of its process that closes);
#    both are once the holder has let go.
windows_lock 0 "$work/release-windows" >"$work/windows.out" 2>&1 &
windows=$!
children+=("$windows")
wait_for_line "$work/windows.out" locked 120 || fail "the Windows program did not take the lock"
[ "$(hidden "$lock")" = "0x2" ] || fail "the lock file the Windows program made is not hidden"
refused_on_linux() {
  local kind status
  for kind in lockf ofd; do
    status=0
    linux_lock "$kind" try "$lock" || status=$?
    [ "$status" -eq 3 ] || fail "a Linux $kind lock was not refused while the Windows program held the lock $1 (status $status)"
  done
}
refused_on_linux ""
said="$(windows_lock 300 "$work/release-windows")" || fail "a second Windows program failed beside the first: $said"
[ "$said" = busy ] || fail "a second Windows program was not refused while the first held the lock: $said"
refused_on_linux "after a second Windows program was refused"
touch "$work/release-windows"
wait_for_end "$windows" 60 || fail "the Windows program did not end once told to let go"
for kind in lockf ofd; do
  linux_lock "$kind" try "$lock" || fail "a Linux $kind lock was refused once the Windows program had let go"
done

# 2. A Linux program holds the lock: the Windows program is refused after its wait, and gets
#    the lock once the Linux program has let go.
for kind in lockf ofd; do
  linux_lock "$kind" hold "$lock" "$work/release-$kind" >"$work/$kind.out" 2>&1 &
  linux=$!
  children+=("$linux")
  wait_for_line "$work/$kind.out" locked 10 || fail "the Linux program did not take its $kind lock"
  said="$(windows_lock 300 "$work/release-$kind")" || fail "the Windows program failed beside a Linux $kind lock: $said"
  [ "$said" = busy ] || fail "the Windows program was not refused while a Linux $kind lock was held: $said"
  touch "$work/release-$kind"
  wait_for_end "$linux" 10 || fail "the Linux program did not end once told to let go of its $kind lock"
  # The release file is there: the holder lets go as soon as it has said so.
  said="$(windows_lock 0 "$work/release-$kind")" || fail "the Windows program failed after a Linux $kind lock: $said"
  [ "$said" = locked ] || fail "the Windows program did not get the lock once a Linux $kind lock had gone: $said"
done
echo "PASS"
