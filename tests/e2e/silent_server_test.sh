#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end against a server that accepts connections and never answers, as a site gone
# dark or a firewall that drops packets looks: every page read waits out its time-out. The
# windows answer meanwhile, the announcement comes only once its read has ended, and
# closing the last window during a read ends the program at once.
#   silent_server_test.sh CLOSE_WINDOW_TOOL SOURCE_ROOT PORT PROGRAM
# PROGRAM is the Linux program, or zonvex.exe, which runs under Wine from a folder of its
# own. Either finds the sample installation in a Wine prefix the test makes (WRITE_PROFILE
# names the tool that writes its files); the test sets HOME and serves nothing but silence
# on PORT. Run it on an X display of its own (scripts/lib/x-display).
set -euo pipefail
close_window="$1"
root="$2"
port="$3"
program="$4"
source "$root/scripts/lib/sample.sh"
source "$root/scripts/lib/x-driver.sh"
source "$root/tests/e2e/checks.sh"

end_to_end_start "$program" "$WRITE_PROFILE"

python3 -c '
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(64)
print("listening", flush=True)
time.sleep(600)' "$port" > "$work/silent.log" &
SAMPLE_SERVER=$!   # stands for the pages' server, and is ended with it
for _ in $(seq 50); do grep -q listening "$work/silent.log" && break; sleep 0.1; done
grep -q listening "$work/silent.log" || fail "nothing listens on 127.0.0.1:$port (is the port taken?)"

open_main_window

# The bulletin page's read waits out its time-out: no announcement meanwhile.
if shown '^信息：$' 3 >/dev/null; then
  fail "the announcement came before its read ended"
fi
dismiss || fail "no announcement once the read had ended"

# The timer ticks every 3 s, and each tick's two reads wait 5 s each: a click comes during
# them and is answered at once.
sleep 4
before=$(now_ms)
click_in "$main_window" $((300 + inset_x)) $((272 + inset_y))   # 点此重新选择要转换的CF客户端: back to StartWindow
window_named "$start_window" >/dev/null || fail "StartWindow did not come back"
answered=$(( $(now_ms) - before ))
echo "a click during a tick's reads was answered in ${answered} ms"
[ "$answered" -lt 1000 ] || fail "the click took ${answered} ms while the reads waited"

# MainWindow's last tick is still reading: closing the last window ends the program at once.
expect_quick_end "$start_window" 15
echo "PASS: the windows answer while the pages wait on a silent server"
