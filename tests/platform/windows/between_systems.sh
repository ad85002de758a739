# SPDX-License-Identifier: GPL-3.0-or-later
# What the tests that run both systems' programs on one folder share. Sourced after $work is
# made.

# Says what failed, with every output the test kept ($work/*.out), and ends the test.
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.out; do
    [ -e "$log" ] && { echo "--- $(basename "$log"):" >&2; cat "$log" >&2; }
  done
  exit 1
}

# A host path as Wine's programs name it: Z: is the host's root.
windows_path() { echo "Z:$(echo "$1" | tr / '\\')"; }
