# SPDX-License-Identifier: GPL-3.0-or-later
# The real zonvex.exe end to end under Wine and Xvfb, driven with xdotool. Like the Linux
# end-to-end test it serves pages on the port zonvex_local reads.
add_executable(zonvex_sample_launcher WIN32 e2e/windows/qqlogin.c)
zonvex_display_test(windows_end_to_end_switch_test e2e/windows_switch_test.sh RUN_SERIAL
  ARGS $<TARGET_FILE:zonvex_local> $<TARGET_FILE:zonvex_sample_launcher>
       ${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT})

# The same program against a server that never answers, on the same port. Its last window is
# closed as a window manager would, by a tool of the Linux build.
zonvex_display_test(windows_end_to_end_silent_server_test e2e/silent_server_test.sh RUN_SERIAL
  ARGS ${ZONVEX_HOST_BUILD}/tests/zonvex_close_window ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT}
       $<TARGET_FILE:zonvex_local>
  RESOURCE_LOCK zonvex_local_pages_port ENVIRONMENT WRITE_PROFILE=${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile)

# The same program with the pages out of reach.
zonvex_display_test(windows_end_to_end_unreachable_pages_test e2e/unreachable_pages_test.sh RUN_SERIAL
  ARGS ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT} $<TARGET_FILE:zonvex_local>
  RESOURCE_LOCK zonvex_local_pages_port
  ENVIRONMENT WRITE_PROFILE=${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile QQLOGIN=$<TARGET_FILE:zonvex_sample_launcher>)
# The download window from the first window, the refresh after the download window, a field
# that is no version.
zonvex_display_test(windows_end_to_end_fresh_state_test e2e/fresh_state_test.sh RUN_SERIAL
  ARGS ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT} $<TARGET_FILE:zonvex_local> ${ZONVEX_HOST_BUILD}/tests/zonvex_close_window
  RESOURCE_LOCK zonvex_local_pages_port
  ENVIRONMENT WRITE_PROFILE=${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile QQLOGIN=$<TARGET_FILE:zonvex_sample_launcher>)
# The same program driven with the keyboard alone (the Linux build's keyboard test, on Wine).
zonvex_display_test(windows_end_to_end_keyboard_test e2e/keyboard_test.sh RUN_SERIAL
  ARGS windows $<TARGET_FILE:zonvex_local> ${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile
       ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT} $<TARGET_FILE:zonvex_sample_launcher>
  RESOURCE_LOCK zonvex_local_pages_port)
# The program as shipped, reading its pages by host name, under a name server that never
# answers: the Linux build's preloaded getaddrinfo, which Wine's own lookups go through.
zonvex_display_test(windows_end_to_end_hanging_resolver_test e2e/hanging_resolver_test.sh RUN_SERIAL
  ARGS ${ZONVEX_HOST_BUILD}/tests/zonvex_close_window ${PROJECT_SOURCE_DIR} $<TARGET_FILE:zonvex>
       ${ZONVEX_HOST_BUILD}/tests/libzonvex_hanging_resolver.so
  ENVIRONMENT WRITE_PROFILE=${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile)
