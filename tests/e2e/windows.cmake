# SPDX-License-Identifier: GPL-3.0-or-later
# The real zonvex.exe end to end under Wine and Xvfb, driven with xdotool. Like the Linux
# end-to-end test it serves pages on the port zonvex_local reads.
add_executable(zonvex_sample_launcher WIN32 e2e/windows/qqlogin.c)
add_test(NAME windows_end_to_end_switch_test
  COMMAND xvfb-run -a -s "-screen 0 1024x768x24" bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows_switch_test.sh
          $<TARGET_FILE:zonvex_local> $<TARGET_FILE:zonvex_sample_launcher>
          ${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT})
set_tests_properties(windows_end_to_end_switch_test PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

# The same program against a server that never answers, on the same port. Its last window is
# closed as a window manager would, by a tool of the Linux build.
add_test(NAME windows_end_to_end_silent_server_test
  COMMAND xvfb-run -a -s "-screen 0 1024x768x24" bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/silent_server_test.sh
          ${ZONVEX_HOST_BUILD}/tests/zonvex_close_window ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT}
          $<TARGET_FILE:zonvex_local>)
set_tests_properties(windows_end_to_end_silent_server_test PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE
  RESOURCE_LOCK zonvex_local_pages_port ENVIRONMENT "WRITE_PROFILE=${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile")

# The same program with the pages out of reach.
add_test(NAME windows_end_to_end_unreachable_pages_test
  COMMAND xvfb-run -a -s "-screen 0 1024x768x24" bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/unreachable_pages_test.sh
          ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT} $<TARGET_FILE:zonvex_local>)
set_tests_properties(windows_end_to_end_unreachable_pages_test PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE
  RESOURCE_LOCK zonvex_local_pages_port
  ENVIRONMENT "WRITE_PROFILE=${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile;QQLOGIN=$<TARGET_FILE:zonvex_sample_launcher>")
# The download window from the first window, the refresh after the download window, a field
# that is no version.
add_test(NAME windows_end_to_end_fresh_state_test
  COMMAND xvfb-run -a -s "-screen 0 1024x768x24" bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/fresh_state_test.sh
          ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT} $<TARGET_FILE:zonvex_local> ${ZONVEX_HOST_BUILD}/tests/zonvex_close_window)
set_tests_properties(windows_end_to_end_fresh_state_test PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE
  RESOURCE_LOCK zonvex_local_pages_port
  ENVIRONMENT "WRITE_PROFILE=${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile;QQLOGIN=$<TARGET_FILE:zonvex_sample_launcher>")
# The same program driven with the keyboard alone (the Linux build's keyboard test, on Wine).
add_test(NAME windows_end_to_end_keyboard_test
  COMMAND xvfb-run -a -s "-screen 0 1024x768x24" bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/keyboard_test.sh windows
          $<TARGET_FILE:zonvex_local> ${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile
          ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT} $<TARGET_FILE:zonvex_sample_launcher>)
set_tests_properties(windows_end_to_end_keyboard_test PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE
  RESOURCE_LOCK zonvex_local_pages_port)
# The program as shipped, reading its pages by host name, under a name server that never
# answers: the Linux build's preloaded getaddrinfo, which Wine's own lookups go through.
add_test(NAME windows_end_to_end_hanging_resolver_test
  COMMAND xvfb-run -a -s "-screen 0 1024x768x24" bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/hanging_resolver_test.sh
          ${ZONVEX_HOST_BUILD}/tests/zonvex_close_window ${PROJECT_SOURCE_DIR} $<TARGET_FILE:zonvex>
          ${ZONVEX_HOST_BUILD}/tests/libzonvex_hanging_resolver.so)
set_tests_properties(windows_end_to_end_hanging_resolver_test PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE
  ENVIRONMENT "WRITE_PROFILE=${ZONVEX_HOST_BUILD}/tests/zonvex_write_profile")
