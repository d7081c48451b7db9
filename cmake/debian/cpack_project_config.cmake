# Read by cpack as it packages: every file of the archives it writes takes
# the time of the commit the build tree was configured at, unless the
# caller set SOURCE_DATE_EPOCH.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_VELMEXT_SOURCE_DATE_EPOCH}")
endif()
# Its installs into the staging directory are not the user's install: the
# uninstall target's record stays as it is.
set(ENV{VELMEXT_CPACK_STAGING} 1)
