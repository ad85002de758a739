# SPDX-License-Identifier: GPL-3.0-or-later
# The Linux build's own tests: the Wine-convention services on real files, processes and
# pages, the Qt windows, the skin library, and the real program end to end.
zonvex_test(platform_test platform/linux/host_paths_test.cpp platform/linux/wine_registry_test.cpp platform/linux/wine_prefixes_test.cpp
            platform/linux/proc_processes_test.cpp platform/linux/program_starter_test.cpp platform/linux/replace_all_test.cpp
            platform/linux/unreadable_files_test.cpp platform/linux/trust_test.cpp
            LIBS zonvex_platform)
zonvex_test(qt_windows_test platform/qt/qt_windows_test.cpp support/qt_test_main.cpp LIBS zonvex_qt_windows zonvex_services_common Qt6::Test)
zonvex_test(qt_background_test platform/qt/qt_background_test.cpp support/qt_test_main.cpp LIBS zonvex_qt_windows Qt6::Test)
# In a D-Bus session of its own (never the player's), which starts the accessibility bus
# when asked.
add_executable(screen_reader_test platform/qt/screen_reader_test.cpp support/qt_test_main.cpp)
target_link_libraries(screen_reader_test PRIVATE zonvex_test_support zonvex_qt_windows Qt6::DBus GTest::gtest)
add_test(NAME screen_reader_test COMMAND dbus-run-session -- $<TARGET_FILE:screen_reader_test>)
set_tests_properties(screen_reader_test PROPERTIES TIMEOUT 300 ENVIRONMENT "${ZONVEX_TEST_ENVIRONMENT}")

# Not a test: writes pictures of the windows for people to look at (scripts/screenshots).
add_executable(zonvex_screenshots tools/screenshots.cpp)
target_link_libraries(zonvex_screenshots PRIVATE zonvex_test_support zonvex_qt_windows Qt6::Test)
target_compile_definitions(zonvex_screenshots PRIVATE ZONVEX_SAMPLE_PAGES="${PROJECT_SOURCE_DIR}/samples/pages"
  ZONVEX_SKIN_LIBRARY="$<TARGET_FILE:zonvex_skin_library>")

zonvex_test(fault_injection_test client_config/fault_injection_test.cpp LIBS zonvex_platform)
zonvex_test(real_installation_test client_config/real_installation_test.cpp LIBS zonvex_platform)
zonvex_test(page_reading_test bulletins/page_reading_test.cpp LIBS zonvex_platform PkgConfig::HTTPLIB)
zonvex_test(speech_test platform/linux/speech_test.cpp LIBS zonvex_platform)
zonvex_test(http_test platform/linux/curl_http_test.cpp platform/linux/curl_proxy_test.cpp LIBS zonvex_platform PkgConfig::HTTPLIB ZLIB::ZLIB)
# A name server that never answers: a getaddrinfo of the tests' own, linked into this test
# (ahead of the C library's) and preloaded into the program by the end-to-end test.
add_library(zonvex_hanging_resolver SHARED e2e/hanging_resolver.c)
target_link_libraries(zonvex_hanging_resolver PRIVATE ${CMAKE_DL_LIBS})
zonvex_test(hanging_resolver_test platform/linux/hanging_resolver_test.cpp LIBS zonvex_platform)
target_link_libraries(hanging_resolver_test PRIVATE -Wl,--no-as-needed zonvex_hanging_resolver)

# Not a test: writes a zone profile's files into an installation (used by scripts/demo).
add_executable(zonvex_write_profile tools/write_profile.cpp)
target_link_libraries(zonvex_write_profile PRIVATE zonvex_client_config zonvex_platform)
# Not a test: prints an installation's status lines (used by scripts/demo).
add_executable(zonvex_status_lines tools/status_lines.cpp)
target_link_libraries(zonvex_status_lines PRIVATE zonvex_test_support zonvex_platform)

# The real program on Xvfb, driven with xdotool. It serves pages on the port zonvex_local
# reads, so nothing else may use that port meanwhile.
zonvex_display_test(end_to_end_switch_test e2e/switch_test.sh
  ARGS $<TARGET_FILE:zonvex_local> $<TARGET_FILE:zonvex_write_profile> ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT}
  RESOURCE_LOCK zonvex_local_pages_port ENVIRONMENT XDG_RUNTIME_DIR=${ZONVEX_TEST_RUNTIME_DIR} LC_ALL=C.UTF-8)

# The same program driven with the keyboard alone, on the same port.
zonvex_display_test(end_to_end_keyboard_test e2e/keyboard_test.sh
  ARGS linux $<TARGET_FILE:zonvex_local> $<TARGET_FILE:zonvex_write_profile> ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT}
  RESOURCE_LOCK zonvex_local_pages_port ENVIRONMENT XDG_RUNTIME_DIR=${ZONVEX_TEST_RUNTIME_DIR} LC_ALL=C.UTF-8)

# What a screen reader reads of the same program through AT-SPI, on a private D-Bus session.
zonvex_display_test(accessibility_tree_test a11y/atspi_test.sh
  ARGS $<TARGET_FILE:zonvex_local> $<TARGET_FILE:zonvex_write_profile> ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT}
  RESOURCE_LOCK zonvex_local_pages_port ENVIRONMENT XDG_RUNTIME_DIR=${ZONVEX_TEST_RUNTIME_DIR} LC_ALL=C.UTF-8)

# The same program against a server that never answers, on the same port.
find_package(X11 REQUIRED)
add_executable(zonvex_close_window e2e/close_window.c)
target_link_libraries(zonvex_close_window PRIVATE X11::X11)
zonvex_display_test(end_to_end_silent_server_test e2e/silent_server_test.sh
  ARGS $<TARGET_FILE:zonvex_close_window> ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT} $<TARGET_FILE:zonvex_local>
  RESOURCE_LOCK zonvex_local_pages_port ENVIRONMENT XDG_RUNTIME_DIR=${ZONVEX_TEST_RUNTIME_DIR} LC_ALL=C.UTF-8 WRITE_PROFILE=$<TARGET_FILE:zonvex_write_profile>)

zonvex_display_test(end_to_end_unreachable_pages_test e2e/unreachable_pages_test.sh
  ARGS ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT} $<TARGET_FILE:zonvex_local>
  RESOURCE_LOCK zonvex_local_pages_port ENVIRONMENT XDG_RUNTIME_DIR=${ZONVEX_TEST_RUNTIME_DIR} LC_ALL=C.UTF-8 WRITE_PROFILE=$<TARGET_FILE:zonvex_write_profile>)
# The download window from the first window, the refresh after the download window, a field
# that is no version, on the same port.
zonvex_display_test(end_to_end_fresh_state_test e2e/fresh_state_test.sh
  ARGS ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT} $<TARGET_FILE:zonvex_local> $<TARGET_FILE:zonvex_close_window>
  RESOURCE_LOCK zonvex_local_pages_port ENVIRONMENT XDG_RUNTIME_DIR=${ZONVEX_TEST_RUNTIME_DIR} LC_ALL=C.UTF-8 WRITE_PROFILE=$<TARGET_FILE:zonvex_write_profile>)
# The program as shipped, reading its pages by host name, under a name server that never
# answers (the preloaded resolver of the hanging-resolver test above).
zonvex_display_test(end_to_end_hanging_resolver_test e2e/hanging_resolver_test.sh
  ARGS $<TARGET_FILE:zonvex_close_window> ${PROJECT_SOURCE_DIR} $<TARGET_FILE:zonvex> $<TARGET_FILE:zonvex_hanging_resolver>
  ENVIRONMENT XDG_RUNTIME_DIR=${ZONVEX_TEST_RUNTIME_DIR} LC_ALL=C.UTF-8 WRITE_PROFILE=$<TARGET_FILE:zonvex_write_profile>)

# Skins: the real library, skins and loader.
add_library(zonvex_recording_skin_library MODULE skin/recording_library.cpp)
add_library(zonvex_no_entry_library MODULE skin/no_entry_library.cpp)
zonvex_test(skin_library_test skin/skin_library_test.cpp support/qt_test_main.cpp
            LIBS zonvex_platform zonvex_qt_windows zonvex_skin_pack)
target_compile_definitions(skin_library_test PRIVATE
  ZONVEX_SKIN_LIBRARY="$<TARGET_FILE:zonvex_skin_library>"
  ZONVEX_RECORDING_LIBRARY="$<TARGET_FILE:zonvex_recording_skin_library>"
  ZONVEX_NO_ENTRY_LIBRARY="$<TARGET_FILE:zonvex_no_entry_library>")
add_dependencies(skin_library_test zonvex_skin_library zonvex_recording_skin_library zonvex_no_entry_library)
# The library older versions left beside the program on Windows, as a folder copied from
# there holds it: a 32-bit DLL (never run).
find_program(ZONVEX_MINGW32_CC i686-w64-mingw32-gcc-posix REQUIRED)
add_custom_command(OUTPUT old_skin_library_32.dll
  COMMAND ${ZONVEX_MINGW32_CC} -shared -s -Wl,--kill-at -o old_skin_library_32.dll ${CMAKE_CURRENT_SOURCE_DIR}/skin/old_skin_library.c
  DEPENDS skin/old_skin_library.c)
add_custom_target(zonvex_old_skin_library_32 DEPENDS old_skin_library_32.dll)
add_dependencies(skin_library_test zonvex_old_skin_library_32)
target_compile_definitions(skin_library_test PRIVATE
  ZONVEX_WINDOWS_32_BIT_LIBRARY="${CMAKE_CURRENT_BINARY_DIR}/old_skin_library_32.dll")

# A real Wine prefix made by the test, with a client cross-built from a small C source.
find_program(ZONVEX_WINE_PROGRAM wine)
find_program(ZONVEX_MINGW_CC x86_64-w64-mingw32-gcc-posix)
if(ZONVEX_WINE_PROGRAM AND ZONVEX_MINGW_CC)
  add_custom_command(OUTPUT sleeping_client.exe
    COMMAND ${ZONVEX_MINGW_CC} -O2 -s -o sleeping_client.exe ${CMAKE_CURRENT_SOURCE_DIR}/e2e/sleeping_client.c
    DEPENDS e2e/sleeping_client.c)
  add_custom_target(zonvex_sleeping_client DEPENDS sleeping_client.exe)
  zonvex_test(wine_prefix_test e2e/wine_prefix_test.cpp LIBS zonvex_platform)
  add_dependencies(wine_prefix_test zonvex_sleeping_client)
  target_compile_definitions(wine_prefix_test PRIVATE ZONVEX_SLEEPING_CLIENT="${CMAKE_CURRENT_BINARY_DIR}/sleeping_client.exe"
    ZONVEX_WINE="${ZONVEX_WINE_PROGRAM}")
endif()

# zonvexctl against a temporary prefix, loopback pages and a small /proc tree.
zonvex_test(zonvexctl_test ctl/zonvexctl_test.cpp LIBS zonvex_ctl zonvex_platform PkgConfig::HTTPLIB)
target_compile_definitions(zonvexctl_test PRIVATE ZONVEX_SAMPLE_PAGES="${PROJECT_SOURCE_DIR}/samples/pages"
  ZONVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  ZONVEX_VERSION="${PROJECT_VERSION}" ZONVEX_PROJECT_URL="${ZONVEX_PROJECT_URL}")

# The real zonvexctl ended at every step of a switch (strace) and at random moments, and two
# of them at once. What it checks is on the disk, so a sanitizer build adds nothing to it.
if(NOT ZONVEX_SANITIZE)
  add_test(NAME interrupted_switches_test
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/ctl/interrupted_switches_test.sh $<TARGET_FILE:zonvexctl>
            $<TARGET_FILE:zonvex_write_profile>)
  set_tests_properties(interrupted_switches_test PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8")
endif()

# The Debian package made from this build tree: lintian, the menu entry and AppStream file,
# and the unpacked programs run on Xvfb. A sanitizer build is not packaged.
if(NOT ZONVEX_SANITIZE)
  zonvex_display_test(package_test package/package_test.sh SERVER_ARGS "-screen 0 1024x768x24 -ac"
    ARGS ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} $<TARGET_FILE:zonvex_write_profile> ENVIRONMENT LC_ALL=C.UTF-8)
endif()
