# json_package.cmake: Debian's nlohmann-json3-dev (header-only) for the WebAssembly build. Its own
# target names /usr/include, whose C library headers must not come before emscripten's: the
# target is made here first, on a folder that holds only a link to the library's headers, and
# Debian's package file (which keeps a target already made) then checks the version.
set(QEL_JSON_HEADERS /usr/include/nlohmann)
if(NOT EXISTS ${QEL_JSON_HEADERS}/json.hpp)
  message(FATAL_ERROR "the page needs nlohmann-json3-dev (scripts/web.sh installs it)")
endif()
set(QEL_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${QEL_JSON_INCLUDE})
file(CREATE_LINK ${QEL_JSON_HEADERS} ${QEL_JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${QEL_JSON_INCLUDE})
set(nlohmann_json_DIR /usr/share/cmake/nlohmann_json)
