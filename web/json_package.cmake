# json_package.cmake: Debian's header-only JSON libraries (nlohmann-json3-dev, rapidjson-dev) for
# the WebAssembly build. Their package files name /usr/include, whose C library headers must not
# come before emscripten's: each library is reached through a folder that holds only a link to
# its headers. nlohmann's target is made here first (Debian's package file keeps a target
# already made and then checks the version); RapidJSON's package file only sets a variable, so a
# package file of our own stands in for it.
set(QEL_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${QEL_JSON_INCLUDE})
foreach(library nlohmann rapidjson)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "the page needs /usr/include/${library} (scripts/web.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${library} ${QEL_JSON_INCLUDE}/${library} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${QEL_JSON_INCLUDE})
set(nlohmann_json_DIR /usr/share/cmake/nlohmann_json)
set(RapidJSON_DIR ${CMAKE_BINARY_DIR}/rapidjson-package)
file(WRITE ${RapidJSON_DIR}/RapidJSONConfig.cmake "set(RAPIDJSON_INCLUDE_DIRS ${QEL_JSON_INCLUDE})\n")
