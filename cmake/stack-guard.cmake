# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build compiles every source with -fstack-protector-strong and
# _FORTIFY_SOURCE=2 but links without GCC's libssp: each binary carries our own guard and
# checks instead (src/platform/windows/stack_guard.c, which says why). zonvex_link_stack_guard()
# runs once every target is defined (CMakeLists.txt defers it to the end of the top folder) and
# adds the guard's object to each executable and DLL, ours and the tests' alike; static
# libraries get none, so no binary holds it twice. A binary without it, whose code is
# protected, fails to link (an undefined __stack_chk_guard), so none can go without.

# Every target defined in `folder` and the folders below it.
function(zonvex_targets_below folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    zonvex_targets_below(${subfolder} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(zonvex_link_stack_guard)
  zonvex_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:zonvex_stack_guard>)
    endif()
  endforeach()
endfunction()
