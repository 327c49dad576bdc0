# spdlog for the browser build: Debian's headers, copied into this prefix's include/, used
# header-only (Debian's tweakme.h sets SPDLOG_FMT_EXTERNAL: it formats with fmt, header-only).
include(CMakeFindDependencyMacro)
find_dependency(fmt CONFIG PATHS "${CMAKE_CURRENT_LIST_DIR}/../fmt" NO_DEFAULT_PATH)
get_filename_component(_tp_inc "${CMAKE_CURRENT_LIST_DIR}/../../../include" ABSOLUTE)
if(NOT TARGET spdlog::spdlog_header_only)
  add_library(spdlog::spdlog_header_only INTERFACE IMPORTED)
  set_target_properties(spdlog::spdlog_header_only PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_tp_inc}"
    INTERFACE_LINK_LIBRARIES fmt::fmt-header-only)
endif()
if(NOT TARGET spdlog::spdlog)
  add_library(spdlog::spdlog INTERFACE IMPORTED)
  set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_LINK_LIBRARIES spdlog::spdlog_header_only)
endif()
unset(_tp_inc)
