# SPDX-License-Identifier: GPL-3.0-or-later
# What the end-to-end tests share (sourced). The test sets `work` (its temporary folder,
# holding zonvex.log), `install` (the installation's host folder), `write_profile` (the tool
# that writes a profile's files) and `pid` (the program, once started), and cleans up with
# end_to_end_cleanup; a test that runs either build has end_to_end_start do all that.

fail() {
  echo "FAIL: $*" >&2
  echo "--- program's output:" >&2
  cat "${work:-}/zonvex.log" >&2 2>/dev/null || true
  exit 1
}
# A step that ends the test outside a check (set -e) says which, with the program's output:
# a step inside a function too (errtrace), told once, by the test's own shell.
set -o errtrace
trap '[ "$BASHPID" != "$$" ] || fail "line $LINENO: $BASH_COMMAND"' ERR

# end_to_end_cleanup: ends the program and the test's pages server (SAMPLE_SERVER), and
# removes `work`.
end_to_end_cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  [ -n "${SAMPLE_SERVER:-}" ] && kill "$SAMPLE_SERVER" 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}

# expect_profile PROFILE VERSION: the installation holds exactly that profile's files, and
# nothing else under RUDE (no temporary file left behind).
expect_profile() {
  local expected="$work/expected-$1-$2"
  mkdir -p "$expected/RUDE/config"
  "$write_profile" "$expected" "$1" "$2"
  for file in RUDE/config/dirserver.xml RUDE/config/VersionServerConfig.xml RUDE/mmog_data.xml; do
    cmp -s "$install/$file" "$expected/$file" || fail "$file is not the $1 file with version $2"
  done
  local left
  left="$(cd "$install/RUDE" && find . -type f | sort | tr '\n' ' ')"
  [ "$left" = "./config/VersionServerConfig.xml ./config/dirserver.xml ./mmog_data.xml " ] ||
    fail "a temporary file was left behind: $left"
}

# end_to_end_start PROGRAM WRITE_PROFILE_TOOL [QQLOGIN_EXE]: the start of a test that runs
# either build (and sets `root`, the source tree, first). PROGRAM is the Linux program, or zonvex.exe, which runs under Wine from a
# folder of its own (`windows` is then set). Makes `work` with an empty zonvex.log, sets HOME
# and WINEPREFIX inside it, makes the sample installation in that prefix (QQLOGIN_EXE is the
# Windows launcher; none when not given) and sets `install`, `write_profile` and `pid` (empty)
# for the checks above; `run` is the command that starts the program, and `inset_x`/`inset_y`
# are where a window's client area starts in its X window. At exit Wine's server is ended
# too, then end_to_end_cleanup.
end_to_end_start() {
  work="$(mktemp -d)"
  pid=
  windows=
  [[ "$1" == *.exe ]] && windows=1
  trap '[ -z "$windows" ] || wineserver -k 2>/dev/null || true
        end_to_end_cleanup' EXIT
  export HOME="$work/home" WINEPREFIX="$work/prefix"
  mkdir -p "$HOME"
  : > "$work/zonvex.log"
  write_profile="$2"
  install="$WINEPREFIX/drive_c/游戏/穿越火线"
  inset_x=0 inset_y=0
  if [ -n "$windows" ]; then
    # Wine frames the windows itself: closing a window it leaves to a window manager (Xvfb
    # has none) holds the program's thread 2 s waiting for one. Its X window is then the
    # whole window, the client area 3 px in and 22 px down inside Wine's own frame.
    export ZONVEX_WINE_UNMANAGED=1
    inset_x=3 inset_y=22
    make_windows_sample "$WINEPREFIX" "$write_profile" "${3:-}"
    mkdir -p "$work/程序"   # it writes its skin library beside itself
    cp "$1" "$work/程序/zonvex.exe"
    run=("$root/scripts/lib/wine-run" "$work/程序/zonvex.exe")
  else
    make_sample_prefix "$WINEPREFIX" "$write_profile"
    run=("$1")
  fi
}

# reads_of PAGE: how many reads of PAGE the sample pages' server (serve_sample_pages, its log
# in $work/site.log) has answered.
reads_of() { grep -c "GET /$1 " "$work/site.log" || true; }
# until_reads PAGE N: the server has answered at least N reads of PAGE (within 30 s).
until_reads() { for _ in $(seq 300); do [ "$(reads_of "$1")" -ge "$2" ] && return 0; sleep 0.1; done; return 1; }
# until_recommendations: MainWindow's timer has brought the versions page's recommendations:
# a later tick has read the page again (a tick reads nothing while the last one's reads are
# still being taken in).
until_recommendations() { until_reads versions.html $(( $(reads_of versions.html) + 2 )); }

start_window="【Vorlan】Zonvex - 请选择您的客户端地址"
main_window="【Vorlan】Zonvex"
now_ms() { date +%s%3N; }

# open_main_window [NAME=VALUE...]: starts the program (`run`, with those variables in its
# environment) as `pid`; StartWindow's 搜索CF客户端地址 has the registry find the
# installation, and MainWindow opens.
open_main_window() {
  env "$@" "${run[@]}" >"$work/zonvex.log" 2>&1 &
  pid=$!
  window_named "$start_window" >/dev/null || fail "StartWindow did not open"
  sleep 1
  click_in "$start_window" $((60 + inset_x)) $((130 + inset_y))
  window_named "$main_window" >/dev/null || fail "MainWindow did not open"
}

# expect_quick_end TITLE SECONDS: closing TITLE, the program's last window, with the test's
# `close_window` tool ends the program within a second, and cleanly. It waits up to SECONDS, so that a slow end is measured rather than
# only noticed.
expect_quick_end() {
  local before ended
  before=$(now_ms)
  "$close_window" "$(window_named "$1")"
  for _ in $(seq $(($2 * 50))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
  ended=$(( $(now_ms) - before ))
  kill -0 "$pid" 2>/dev/null && fail "the program still runs ${ended} ms after its last window closed"
  echo "the program ended ${ended} ms after its last window closed"
  [ "$ended" -lt 1000 ] || fail "ending took ${ended} ms"
  wait "$pid" || fail "the program did not end cleanly (status $?)"
  pid=
}

# The player's own client files, as a real client has them (servers, catalogs and a port of
# its own, the player's number), in place of the installation's three files.
write_own_files() {
  local install="$1"
  printf '<Server>\r\n<DirServer count="7" SuccessfulServerID="3">\r\n<Server1 Catalog="电信" host="login.cf-live.example" />\r\n</DirServer>\r\n</Server>\r\n' \
    > "$install/RUDE/config/dirserver.xml"
  printf '<Server><versionserver count="3"><server1 host="10.2.2.1" /></versionserver></Server>' \
    > "$install/RUDE/config/VersionServerConfig.xml"
  printf '<?xml version="1.0" encoding="gb2312"?>\r\n<VersionUpdateData><ClientConf><VersionData><Version>1.0.318.480</Version><Uin>123456789</Uin></VersionData><Region>3</Region></ClientConf></VersionUpdateData>' \
    > "$install/RUDE/mmog_data.xml"
}

# The SHA-256 of the installation's three client files, one line.
own_files_digest() {
  (cd "$1" && sha256sum RUDE/config/dirserver.xml RUDE/config/VersionServerConfig.xml RUDE/mmog_data.xml | tr '\n' ' ')
}
