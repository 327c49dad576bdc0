# CLI11 for the browser build: Debian's headers, copied into this prefix's include/.
get_filename_component(_tp_inc "${CMAKE_CURRENT_LIST_DIR}/../../../include" ABSOLUTE)
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_tp_inc}")
endif()
unset(_tp_inc)
