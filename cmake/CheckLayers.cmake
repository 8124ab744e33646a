# The include rule of the layers, run as the test "layers":
#   core: core/ only; storage: core/ and storage/; the update program: no window
#   code of the main program; app/common: core/, storage/ and common/; a window
#   subsystem (app/clients, app/contracts, …): those plus its own folder, never
#   another subsystem's (cross calls go through common/Choosers.h). The shell
#   (app/shell, app/main.cpp) sits on top and may include every window.
# Usage: cmake -DSOURCE_DIR=<repository>/src -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
set(violations "")

function(check_folder folder allowed)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^/\"]*)/.*$" "\\1" top "${line}")
      if(NOT top IN_LIST allowed)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
        string(STRIP "${line}" line)
        list(APPEND violations "${shown}: ${line}")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

check_folder(core "core")
check_folder(storage "core;storage")
check_folder(updater "core;storage;updater")
check_folder(app/common "core;storage;common")
file(GLOB subsystems LIST_DIRECTORIES true "${SOURCE_DIR}/app/*")
foreach(dir ${subsystems})
  get_filename_component(name "${dir}" NAME)
  if(IS_DIRECTORY "${dir}" AND NOT name STREQUAL "common" AND NOT name STREQUAL "shell")
    check_folder(app/${name} "core;storage;common;${name}")
  endif()
endforeach()

if(violations)
  list(JOIN violations "\n  " shown)
  message(FATAL_ERROR "Includes against the layers:\n  ${shown}")
endif()
message(STATUS "Layers kept")
