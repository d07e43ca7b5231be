# Libraries.cmake - SDL2 and its add-ons for the browser build: the static
# archives tools/web-build makes from Debian's sources. They are linked by
# full path: emcc turns -lSDL2_mixer into its own port, which downloads.
set(TALLYVOX_WEB_PREFIX "$ENV{TALLYVOX_WEB_PREFIX}" CACHE PATH
  "The libraries made by tools/web-build")
set(_p "${TALLYVOX_WEB_PREFIX}")
if(NOT EXISTS "${_p}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in '${_p}': run tools/web-build")
endif()
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_p}/include/SDL2;${_p}/include"
  INTERFACE_LINK_LIBRARIES
    "${_p}/lib/libSDL2_ttf.a;${_p}/lib/libSDL2_image.a;${_p}/lib/libSDL2_mixer.a;${_p}/lib/libharfbuzz.a;${_p}/lib/libfreetype.a;${_p}/lib/libSDL2.a")

# SQLite, for the progress store (tools/web-build adds it to the prefix).
add_library(PkgConfig::SQLITE3 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SQLITE3 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_p}/include"
  INTERFACE_LINK_LIBRARIES "${_p}/lib/libsqlite3.a")

# nlohmann-json is header-only: the host's copy, away from the host's other
# headers (emscripten has its own C library).
file(COPY /usr/include/nlohmann DESTINATION "${CMAKE_BINARY_DIR}/host-include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/host-include")
