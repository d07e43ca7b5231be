# Site.cmake - the browser build's page: build/web/site/ holds index.html,
# tallyvox.js, tallyvox.wasm, tallyvox.data (the res/ tree), the manifest,
# the icons and the offline worker.
set(TALLYVOX_SITE "${CMAKE_BINARY_DIR}/site")
target_sources(tallyvox PRIVATE "${CMAKE_SOURCE_DIR}/web/hooks.cpp")
# Linking to .html trips a packaging fault in Debian's page minifier: link
# to .js and ship our own page.
set_target_properties(tallyvox PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${TALLYVOX_SITE}")
# The CJK fallback font (two thirds of the data) goes into a second file
# that the page loads only for Chinese, Japanese and Korean.
set(_cjk_font fonts/fallback/wqy-microhei.ttc)
target_link_options(tallyvox PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/res@/res"
  "SHELL:--exclude-file *wqy-microhei.ttc"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  # CMake mangles the $ of the library functions SDL's audio needs.
  "@${CMAKE_SOURCE_DIR}/web/link.rsp"
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sMAX_WEBGL_VERSION=2
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,addRunDependency,removeRunDependency,FS_createPath,FS_createDataFile,FS_createPreloadedFile)
file(GLOB_RECURSE _res CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/res/*")
set_property(TARGET tallyvox APPEND PROPERTY LINK_DEPENDS
  ${_res} "${CMAKE_SOURCE_DIR}/web/pre.js" "${CMAKE_SOURCE_DIR}/web/link.rsp")

set(_icons "${CMAKE_SOURCE_DIR}/packaging/icons/hicolor")
set(_page
  "${CMAKE_SOURCE_DIR}/web/index.html:index.html"
  "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest:manifest.webmanifest"
  "${CMAKE_SOURCE_DIR}/web/offline.js:offline.js"
  "${_icons}/256x256/apps/org.tallyvox.Tallyvox.png:icon-256.png"
  "${_icons}/512x512/apps/org.tallyvox.Tallyvox.png:icon-512.png"
  "${_icons}/64x64/apps/org.tallyvox.Tallyvox.png:icon-64.png")
set(_outs)
foreach(_pair IN LISTS _page)
  string(REPLACE ":" ";" _pair "${_pair}")
  list(GET _pair 0 _from)
  list(GET _pair 1 _to)
  add_custom_command(OUTPUT "${TALLYVOX_SITE}/${_to}"
    COMMAND ${CMAKE_COMMAND} -E copy "${_from}" "${TALLYVOX_SITE}/${_to}"
    DEPENDS "${_from}" VERBATIM)
  list(APPEND _outs "${TALLYVOX_SITE}/${_to}")
endforeach()
add_custom_target(tallyvox_page ALL DEPENDS ${_outs})

find_program(TALLYVOX_PYTHON3 python3 REQUIRED)
add_custom_command(OUTPUT "${TALLYVOX_SITE}/cjk.data" "${TALLYVOX_SITE}/cjk.js"
  COMMAND "${TALLYVOX_PYTHON3}" "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py"
    "${TALLYVOX_SITE}/cjk.data"
    "--preload" "${CMAKE_SOURCE_DIR}/res/${_cjk_font}@/res/${_cjk_font}"
    "--js-output=${TALLYVOX_SITE}/cjk.js"
  DEPENDS "${CMAKE_SOURCE_DIR}/res/${_cjk_font}" VERBATIM)
add_custom_target(tallyvox_cjk ALL DEPENDS "${TALLYVOX_SITE}/cjk.data" "${TALLYVOX_SITE}/cjk.js")
