# The Debian package (cpack -G DEB in the build folder, after the build).
#
# The programs, the help page and the area database are installed read-only
# in one folder; the marker file PerUserData there makes each user's start
# use a data folder of their own (~/.local/share/AdDesk) in the role of the
# program folder, with the data folder DB beside the program's links.
# Fixed folders: the desktop entry names /usr/lib/addesk/AdDesk.
set(HZ_INSTALL_DIR lib/addesk)

install(TARGETS AdDesk RUNTIME DESTINATION ${HZ_INSTALL_DIR})
if(TARGET AdDeskUpdate)
  install(TARGETS AdDeskUpdate RUNTIME DESTINATION ${HZ_INSTALL_DIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/Help DESTINATION ${HZ_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/DB/ZYDBSS.dat DESTINATION ${HZ_INSTALL_DIR}/DB)
install(FILES ${CMAKE_SOURCE_DIR}/resources/packaging/PerUserData DESTINATION ${HZ_INSTALL_DIR})
# The map page beside the program, with Leaflet from the libjs-leaflet package
# (a link, as Debian shares JavaScript libraries).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/Map DESTINATION ${HZ_INSTALL_DIR})
install(CODE "
  file(CREATE_LINK ${HZ_LEAFLET_DIR} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${HZ_INSTALL_DIR}/Map/leaflet\" SYMBOLIC)")
install(FILES ${CMAKE_SOURCE_DIR}/resources/packaging/addesk.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/packaging/addesk.svg
        DESTINATION share/icons/hicolor/scalable/apps)
# "addesk" on the command line.
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${HZ_INSTALL_DIR}/AdDesk \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/addesk\" SYMBOLIC)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hengzhan-addesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "恒展户外广告管理系统 - outdoor-advertising positions, contracts and leases")
set(CPACK_PACKAGE_DESCRIPTION "A desktop program for outdoor-advertising companies: advertising positions and their\n\
state, sales contracts, collections, leases, clients and prospects, reminders, statistics,\n\
spreadsheet import and export, the positions on a street map, backup and restore.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "恒展软件 <support@hengzhan.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6sql6 (>= 6.4), \
libqt6sql6-sqlite (>= 6.4), libqt6sql6-psql (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6charts6 (>= 6.4), \
libqt6network6 (>= 6.4), libqt6webenginecore6 (>= 6.4), libqt6webenginewidgets6 (>= 6.4), \
libzip4, libxlsxwriter4, libfreexl1, libargon2-1, libsqlite3-0, libicu72, fonts-noto-cjk, libjs-leaflet")
# Chinese texts on Qt's standard buttons; input-method and desktop plugins; pg_dump and pg_restore for backups of a server database.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-qpa-plugins, postgresql-client")
include(CPack)
