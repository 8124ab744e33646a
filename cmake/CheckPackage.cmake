# What the Debian package carries, run as the test "package": it is built into
# a folder of its own (cpack, after the build) and its listing must hold the
# programs, the help page, the area database, the per-user marker and the map
# page beside the program, where the program looks for it (Map/ beside the
# executable). Leaflet is a link into the libjs-leaflet package, which the
# package depends on; the files the page loads through it must be there.
# Usage: cmake -DBUILD_DIR=<build> -DOUT_DIR=<folder> -DCPACK=<cpack> -DDPKG_DEB=<dpkg-deb>
#              -DLEAFLET_DIR=<leaflet folder> -P CheckPackage.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${OUT_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${OUT_DIR}" WORKING_DIRECTORY "${BUILD_DIR}"
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(failed)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
file(GLOB packages "${OUT_DIR}/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${OUT_DIR}, found: ${packages}")
endif()
execute_process(COMMAND "${DPKG_DEB}" -c ${packages} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
execute_process(COMMAND "${DPKG_DEB}" -f ${packages} Depends OUTPUT_VARIABLE depends)
if(failed)
  message(FATAL_ERROR "dpkg-deb cannot list ${packages}")
endif()

set(missing "")
foreach(entry
    " ./usr/lib/addesk/AdDesk\n" " ./usr/lib/addesk/AdDeskUpdate\n" " ./usr/lib/addesk/PerUserData\n"
    " ./usr/lib/addesk/Help/Help.htm\n" " ./usr/lib/addesk/DB/ZYDBSS.dat\n" " ./usr/lib/addesk/Map/emap.js\n"
    " ./usr/lib/addesk/Map/leaflet -> ${LEAFLET_DIR}\n" " ./usr/bin/addesk -> ../lib/addesk/AdDesk\n")
  string(FIND "${listing}" "${entry}" at)
  if(at EQUAL -1)
    string(STRIP "${entry}" entry)
    list(APPEND missing "the entry ${entry}")
  endif()
endforeach()
foreach(file leaflet.js leaflet.css images/layers.png images/marker-icon.png)
  if(NOT EXISTS "${LEAFLET_DIR}/${file}")
    list(APPEND missing "${LEAFLET_DIR}/${file} (the page loads it through the link)")
  endif()
endforeach()
if(NOT depends MATCHES "libjs-leaflet")
  list(APPEND missing "libjs-leaflet among the dependencies")
endif()
if(missing)
  list(JOIN missing "\n  " shown)
  message(FATAL_ERROR "The package lacks:\n  ${shown}\nIts listing:\n${listing}")
endif()
file(REMOVE_RECURSE "${OUT_DIR}")
