# The Debian package: `cpack -G DEB` in a release build tree (the `package`
# workflow preset does it all) makes velmext_VERSION_ARCH.deb of what the
# install rules install under /usr, with the binary stripped, the
# dependencies found by dpkg-shlibdeps, and the copyright and changelog
# files that Debian asks for. The same commit gives the same bytes: file
# times are VELMEXT_SOURCE_DATE_EPOCH (see packaging.cmake) and the archive
# members come in a fixed order.

set(VELMEXT_PACKAGE_MAINTAINER "velmext authors <velmext@example.org>" CACHE STRING
    "Maintainer field of the Debian package: NAME <ADDRESS>")

# The copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE: the copyright line, then the grant, each line indented
# and empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE velmext_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" velmext_copyright_line "${velmext_license}")
set(VELMEXT_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${velmext_license}" "Permission is hereby granted" velmext_grant_start)
string(SUBSTRING "${velmext_license}" ${velmext_grant_start} -1 velmext_grant)
string(STRIP "${velmext_grant}" velmext_grant)
string(REGEX REPLACE "\n\n" "\n.\n" velmext_grant "${velmext_grant}")
string(REGEX REPLACE "\n" "\n " velmext_grant " ${velmext_grant}")
set(VELMEXT_LICENSE_TEXT "${velmext_grant}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)

# The changelog of the package, dated at that same time.
set(velmext_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${VELMEXT_SOURCE_DATE_EPOCH})
string(TIMESTAMP VELMEXT_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${velmext_saved_epoch}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
if(VELMEXT_GZIP)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
    COMMAND ${VELMEXT_GZIP} -9nc ${PROJECT_BINARY_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
    COMMENT "Compressing the package's changelog")
  add_custom_target(velmext_debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The package installs under /usr; the program names its README by the
# configured prefix.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "A Debian package made here installs under /usr, but --help names the README under "
                 "${CMAKE_INSTALL_PREFIX}: configure with -DCMAKE_INSTALL_PREFIX=/usr (the package preset does)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "extract the samples of a VELM speech archive as WAV files")
set(CPACK_PACKAGE_DESCRIPTION "\
velmext takes apart a VELM speech archive, the file in which a game keeps
its recorded speech, and writes every sample in it as a RIFF WAVE file.
It lists what an archive holds, suggests the sample format that fits it
best, and writes Creative Voice File entries as the sound they hold.
It is for people who preserve and mod old games, by hand or from scripts.")
set(CPACK_PACKAGE_CONTACT "${VELMEXT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMEXT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The completion it installs works once bash-completion loads it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_VELMEXT_SOURCE_DATE_EPOCH ${VELMEXT_SOURCE_DATE_EPOCH})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/staging_rights.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian/cpack_project_config.cmake)
include(CPack)
