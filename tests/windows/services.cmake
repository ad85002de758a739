# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows services against the real system functions. The test program finds its
# helper program and stand-in skin libraries beside itself.
add_executable(windows_services_test
  files_test.cpp registry_test.cpp processes_test.cpp http_test.cpp skin_loader_test.cpp)
target_include_directories(windows_services_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(windows_services_test PRIVATE zonvex_platform GTest::gtest_main ws2_32)

# Started, copied and renamed by the tests (Client.exe, QQLogin.exe, a file holder).
add_executable(zonvex_windows_test_helper helper.cpp)
target_link_options(zonvex_windows_test_helper PRIVATE -municode)
target_compile_definitions(zonvex_windows_test_helper PRIVATE UNICODE _UNICODE)

# Stand-ins for the skin library: one that records its calls, one without the entry point
# (shared libraries, so they are linked as statically as the program).
add_library(zonvex_windows_recording_skin_library SHARED ../skin/recording_library.cpp)
add_library(zonvex_windows_no_entry_library SHARED ../skin/no_entry_library.cpp)

# The library older versions left beside the program: 32-bit, which a 64-bit program cannot
# load (built with the 32-bit cross compiler, never run).
find_program(ZONVEX_MINGW32_CC i686-w64-mingw32-gcc-posix REQUIRED)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/old_skin_library_32.dll
  COMMAND ${ZONVEX_MINGW32_CC} -shared -s -Wl,--kill-at -o ${CMAKE_CURRENT_BINARY_DIR}/old_skin_library_32.dll
          ${PROJECT_SOURCE_DIR}/tests/skin/old_skin_library.c
  DEPENDS ${PROJECT_SOURCE_DIR}/tests/skin/old_skin_library.c)
add_custom_target(zonvex_windows_old_skin_library_32 DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/old_skin_library_32.dll)

set(helpers zonvex_windows_test_helper zonvex_windows_recording_skin_library zonvex_windows_no_entry_library
            zonvex_windows_old_skin_library_32)
set_target_properties(windows_services_test zonvex_windows_test_helper zonvex_windows_recording_skin_library
                      zonvex_windows_no_entry_library PROPERTIES
  PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(windows_services_test ${helpers})

add_test(NAME windows_services_test COMMAND windows_services_test)
set_tests_properties(windows_services_test PROPERTIES TIMEOUT 300 ENVIRONMENT "${ZONVEX_TEST_ENVIRONMENT}")

# The real program in a player's folder: a name outside GBK, an older 32-bit library and a
# stand-in winhttp.dll beside it. It drives the program through the start-up probe of the
# benchmarks, and serves pages on the port zonvex_local reads, as the end-to-end test does.
add_library(zonvex_stand_in_winhttp SHARED stand_in_winhttp.c)
set_target_properties(zonvex_stand_in_winhttp PROPERTIES OUTPUT_NAME winhttp PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/stand-in RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/stand-in)
# (The benchmarks' option is defined after the tests: unset means on.)
if(NOT DEFINED ZONVEX_BENCH OR ZONVEX_BENCH)
  add_test(NAME windows_field_test
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/field_test.sh $<TARGET_FILE:zonvex_startup_probe>
            ${CMAKE_CURRENT_BINARY_DIR}/old_skin_library_32.dll $<TARGET_FILE:zonvex_stand_in_winhttp>
            $<TARGET_FILE:zonvex_windows_recording_skin_library> ${PROJECT_SOURCE_DIR} ${ZONVEX_LOCAL_PAGES_PORT})
  set_tests_properties(windows_field_test PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE ENVIRONMENT "${ZONVEX_TEST_ENVIRONMENT}")
endif()

# WinHTTP under a name server that never answers: the Linux build's getaddrinfo of the
# tests, preloaded into Wine.
add_executable(windows_name_lookup_test name_lookup_test.cpp)
target_include_directories(windows_name_lookup_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(windows_name_lookup_test PRIVATE zonvex_platform GTest::gtest_main)
add_test(NAME windows_name_lookup_test COMMAND windows_name_lookup_test)
set_tests_properties(windows_name_lookup_test PROPERTIES TIMEOUT 300 ENVIRONMENT
  "${ZONVEX_TEST_ENVIRONMENT};LD_PRELOAD=${ZONVEX_HOST_BUILD}/tests/libzonvex_hanging_resolver.so;ZONVEX_HANG_SECONDS=20")
