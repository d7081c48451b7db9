# What `cmake --install` puts where, the `uninstall` target that takes it
# away again, and the Debian package that CPack makes of the same files.
#
#   cmake --install build --prefix ~/.local       # or as root, to /usr/local
#   cmake --build build --target uninstall
#   cmake --workflow --preset package             # build-package/velmext_*.deb

# The rights of the directories that the install creates, less what the
# umask of the user who installs takes away (for the package, cpack's
# staging script puts back what it took).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS velmext RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(WIN32)
  # No link time in the program's header: the same sources give the same
  # bytes (the Windows zip is compared across builds).
  target_link_options(velmext PRIVATE LINKER:--no-insert-timestamp)
endif()

if(NOT WIN32)
  # The manual page compressed as man-db and Debian want it: gzip -9 without
  # the name and time stamp in the gzip header, so the bytes depend on the
  # page alone.
  find_program(VELMEXT_GZIP gzip)
  if(VELMEXT_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/velmext.1.gz
      COMMAND ${VELMEXT_GZIP} -9nc ${PROJECT_BINARY_DIR}/velmext.1 > ${PROJECT_BINARY_DIR}/velmext.1.gz
      DEPENDS ${PROJECT_BINARY_DIR}/velmext.1
      COMMENT "Compressing the manual page")
    add_custom_target(velmext_manual_page ALL DEPENDS ${PROJECT_BINARY_DIR}/velmext.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/velmext.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${PROJECT_BINARY_DIR}/velmext.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()

  # Bash finds a command's completion by the command's name in this
  # directory, whether bash-completion loads it or the user sources it.
  install(FILES ${PROJECT_SOURCE_DIR}/completion/velmext.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME velmext)
endif()

# --help names the README where the install puts it, and the sources' own
# while that one is absent.
if(WIN32)
  set(VELMEXT_README_PLACE "README.md beside velmext.exe")
  set(VELMEXT_SOURCE_README "")
else()
  set(VELMEXT_README_PLACE "${CMAKE_INSTALL_FULL_DOCDIR}/README.md")
  # As a C string: a backslash or a quote in the path stays itself.
  string(REPLACE "\\" "\\\\" VELMEXT_SOURCE_README "${PROJECT_SOURCE_DIR}/README.md")
  string(REPLACE "\"" "\\\"" VELMEXT_SOURCE_README "${VELMEXT_SOURCE_README}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/readme_place.hpp.in ${PROJECT_BINARY_DIR}/generated/run/readme_place.hpp @ONLY)

# The documents: the README (which --help points to), the licence, and
# docs/ beside the README, where its links find it.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/docs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The uninstall target removes what the last install wrote. The install
# records, beside its install_manifest.txt, the same list with the DESTDIR
# and prefix it used; cpack's own installs into its staging directory leave
# that record alone. Deferred to the end of the top directory, the record
# comes after every other install rule.
function(velmext_record_install)
  install(CODE [==[
    if("$ENV{VELMEXT_CPACK_STAGING}" STREQUAL "")
      set(velmext_destdir "$ENV{DESTDIR}")
      if(NOT velmext_destdir STREQUAL "" AND NOT IS_ABSOLUTE "${velmext_destdir}")
        get_filename_component(velmext_destdir "${velmext_destdir}" ABSOLUTE)
      endif()
      string(REPLACE ";" "\n" velmext_files "${CMAKE_INSTALL_MANIFEST_FILES}")
      file(WRITE "${VELMEXT_INSTALL_RECORD}" "${velmext_destdir}\n${CMAKE_INSTALL_PREFIX}\n${velmext_files}\n")
    endif()]==])
endfunction()
install(CODE "set(VELMEXT_INSTALL_RECORD [==[${PROJECT_BINARY_DIR}/install_record.txt]==])")
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmext_record_install)
configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake.in ${PROJECT_BINARY_DIR}/uninstall.cmake @ONLY)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/uninstall.cmake
  COMMENT "Removing what the last install wrote"
  VERBATIM)

# The time every file of the packages carries: SOURCE_DATE_EPOCH when the
# caller sets it, else the time of the commit the tree is at, else (a tree
# without its history) the newest time among the sources, which unpacking
# a source archive keeps. The build tree keeps it in source_date_epoch.txt
# for scripts/package-windows.sh.
set(velmext_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(velmext_epoch STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE velmext_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE velmext_git_status)
    if(NOT velmext_git_status EQUAL 0)
      set(velmext_epoch "")
    endif()
  endif()
endif()
if(NOT velmext_epoch MATCHES "^[0-9]+$")
  file(GLOB_RECURSE velmext_sources ${PROJECT_SOURCE_DIR}/src/* ${PROJECT_SOURCE_DIR}/man/* ${PROJECT_SOURCE_DIR}/docs/*)
  set(velmext_epoch 0)
  foreach(source IN LISTS velmext_sources ITEMS ${PROJECT_SOURCE_DIR}/CMakeLists.txt ${PROJECT_SOURCE_DIR}/README.md)
    file(TIMESTAMP "${source}" velmext_time "%s" UTC)
    if(velmext_time GREATER velmext_epoch)
      set(velmext_epoch ${velmext_time})
    endif()
  endforeach()
endif()
set(VELMEXT_SOURCE_DATE_EPOCH ${velmext_epoch})
file(WRITE ${PROJECT_BINARY_DIR}/source_date_epoch.txt "${VELMEXT_SOURCE_DATE_EPOCH}\n")

if(NOT WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
endif()
