# Debian's librecast-dev (Recast/Detour navigation meshes; no pkg-config file).
# A reference for the path search's tests and benchmarks only.
#
# Gives Recast_FOUND and the imported targets Recast::Detour and
# Recast::Recast; their include folder is /usr/include/recastnavigation, so
# sources include <DetourNavMesh.h> and the like.
find_path(Recast_INCLUDE_DIR DetourNavMesh.h PATH_SUFFIXES recastnavigation)
find_library(Recast_Detour_LIBRARY Detour)
find_library(Recast_Recast_LIBRARY Recast)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Recast
  REQUIRED_VARS Recast_Detour_LIBRARY Recast_Recast_LIBRARY Recast_INCLUDE_DIR)
mark_as_advanced(Recast_INCLUDE_DIR Recast_Detour_LIBRARY Recast_Recast_LIBRARY)

if(Recast_FOUND)
  foreach(part Detour Recast)
    if(NOT TARGET Recast::${part})
      add_library(Recast::${part} UNKNOWN IMPORTED)
      set_target_properties(Recast::${part} PROPERTIES
        IMPORTED_LOCATION "${Recast_${part}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${Recast_INCLUDE_DIR}")
    endif()
  endforeach()
endif()
