# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's own tests, run under Wine: the services against the real system
# functions, the Win32 windows, the skin library, and the real program end to end.
add_subdirectory(platform/windows)
add_subdirectory(platform/win32)

zonvex_test(win32_skin_library_test skin/win32_skin_library_test.cpp LIBS zonvex_win32_windows zonvex_skin_format)
target_compile_definitions(win32_skin_library_test PRIVATE ZONVEX_SKIN_LIBRARY="$<TARGET_FILE:zonvex_skin_library>")
add_dependencies(win32_skin_library_test zonvex_skin_library)

include(e2e/windows.cmake)
