# Debian's libsquish-dev (DXT block compression). A reference for the tests
# and benchmarks of our block kernels only; product code never links it.
#
# Gives Squish_FOUND and the imported target Squish::Squish; sources include
# <squish.h>.
find_path(Squish_INCLUDE_DIR squish.h)
find_library(Squish_LIBRARY squish)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Squish REQUIRED_VARS Squish_LIBRARY Squish_INCLUDE_DIR)
mark_as_advanced(Squish_INCLUDE_DIR Squish_LIBRARY)

if(Squish_FOUND AND NOT TARGET Squish::Squish)
  add_library(Squish::Squish UNKNOWN IMPORTED)
  set_target_properties(Squish::Squish PROPERTIES
    IMPORTED_LOCATION "${Squish_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Squish_INCLUDE_DIR}")
endif()
