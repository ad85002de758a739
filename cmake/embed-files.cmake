# SPDX-License-Identifier: GPL-3.0-or-later
# zonvex_embed_files(HEADER NAME FOLDER): writes HEADER, a C++ header declaring NAME, a table of
# every file below FOLDER (its path relative to FOLDER, with "/", and its exact bytes), so that
# a test compares with files of record on either system without reading the source tree. The
# configuration runs again when one of the files changes.
function(zonvex_embed_files header name folder)
  file(GLOB_RECURSE files RELATIVE ${folder} CONFIGURE_DEPENDS ${folder}/*)
  list(SORT files)
  set(rows "")
  foreach(relative IN LISTS files)
    file(READ ${folder}/${relative} hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
    string(APPEND rows "    {\"${relative}\", std::string_view(\"${escaped}\", ${size})},\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${folder}/${relative})
  endforeach()
  file(CONFIGURE OUTPUT ${header} CONTENT "// Made by the build from ${folder}: do not edit.
#pragma once
#include <string_view>

struct EmbeddedFile {
    std::string_view path, bytes;
};

inline constexpr EmbeddedFile ${name}[] = {
${rows}};
" @ONLY)
endfunction()
