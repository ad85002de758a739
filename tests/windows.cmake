# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's own tests, run under Wine: the services against the real system
# functions, the Win32 windows, the skin library, and the real program end to end.
add_subdirectory(platform/windows)
add_subdirectory(platform/win32)

zonvex_test(win32_skin_library_test skin/win32_skin_library_test.cpp LIBS zonvex_win32_windows zonvex_skin_format)
target_compile_definitions(win32_skin_library_test PRIVATE ZONVEX_SKIN_LIBRARY="$<TARGET_FILE:zonvex_skin_library>")
add_dependencies(win32_skin_library_test zonvex_skin_library)

# The stack protector's guard and _FORTIFY_SOURCE's checks, as every Windows binary carries
# them (its own main: it also prints its guard for the test's other starts of it).
add_executable(windows_stack_guard_test platform/windows/stack_guard_test.cpp)
target_link_libraries(windows_stack_guard_test PRIVATE GTest::gtest)
add_test(NAME windows_stack_guard_test COMMAND windows_stack_guard_test)
set_tests_properties(windows_stack_guard_test PROPERTIES TIMEOUT 300 ENVIRONMENT "${ZONVEX_TEST_ENVIRONMENT}")

include(e2e/windows.cmake)
