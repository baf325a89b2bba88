# json_package.cmake: Debian's rapidjson-dev (header-only) for the WebAssembly build. Its package
# file names /usr/include, whose C library headers must not come before emscripten's: the
# driver is given instead a folder that holds only a link to the library's headers.
set(QEL_RAPIDJSON_HEADERS /usr/include/rapidjson)
if(NOT EXISTS ${QEL_RAPIDJSON_HEADERS}/writer.h)
  message(FATAL_ERROR "the page needs rapidjson-dev (scripts/web.sh installs it)")
endif()
set(QEL_RAPIDJSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${QEL_RAPIDJSON_INCLUDE})
file(CREATE_LINK ${QEL_RAPIDJSON_HEADERS} ${QEL_RAPIDJSON_INCLUDE}/rapidjson SYMBOLIC)
