# nlohmann_json for the browser build: Debian's headers, copied into this prefix's include/.
get_filename_component(_tp_inc "${CMAKE_CURRENT_LIST_DIR}/../../../include" ABSOLUTE)
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_tp_inc}")
endif()
unset(_tp_inc)
