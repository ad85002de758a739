#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screen readers on Linux: the real program with Qt's accessibility on, on a private D-Bus
# session with the AT-SPI registry, on an X display (run under scripts/lib/x-display); atspi_tree.py reads
# every window's tree as a screen reader does. A sample installation in a temporary Wine
# prefix and the sample pages on 127.0.0.1 let MainWindow open.
#   atspi_test.sh ZONVEX_LOCAL WRITE_PROFILE_TOOL SOURCE_ROOT PORT
set -euo pipefail
zonvex="$1"
write_profile="$2"
root="$3"
port="$4"
if [ -z "${ZONVEX_IN_SESSION:-}" ]; then
  # The session bus starts the accessibility bus and its registry when asked for them.
  ZONVEX_IN_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$root/scripts/lib/sample.sh"
source "$root/tests/e2e/checks.sh"

work="$(mktemp -d)"
pid=
trap end_to_end_cleanup EXIT
export HOME="$work/home" WINEPREFIX="$work/prefix"
mkdir -p "$HOME"
make_sample_prefix "$WINEPREFIX" "$write_profile"
serve_sample_pages "$root" "$work/site" "$port"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$zonvex" >"$work/zonvex.log" 2>&1 &
pid=$!
# Debian's own Python: it has pyatspi, another Python on the machine may not.
/usr/bin/python3 "$root/tests/a11y/atspi_tree.py" "$(basename "$zonvex")" "$work/site" || fail "what a screen reader reads is not right"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
