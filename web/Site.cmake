# Site.cmake - the browser build's page. The game links into build/web/out/;
# web/site.mjs then makes build/web/site/: index.html, the offline worker,
# the manifest and the icons under their own names, and every other file
# (the game's .js and .wasm, the data packages and their loaders) under a
# name that carries its content hash, each with a .br and a .gz beside it.
#
# The data comes in packages: first.data, what the first play screen needs
# (web/first-package.txt says how it was chosen), before the game starts;
# soon.data, what the first answer needs besides (web/soon-package.txt),
# fetched once the game runs; later.data, the rest, fetched after it;
# cjk.data, the CJK fallback font, only for Chinese, Japanese and Korean,
# before the game; voice-<lang>.data, the spoken words of one language, only
# the device language's (English where it has none), with the soon one. The
# first package holds a stand-in for each picture of the soon and later
# ones, which the picture replaces when it arrives.
set(TALLYVOX_SITE "${CMAKE_BINARY_DIR}/site")
set(_out "${CMAKE_BINARY_DIR}/out")
target_sources(tallyvox PRIVATE "${CMAKE_SOURCE_DIR}/web/hooks.cpp")
# Linking to .html trips a packaging fault in Debian's page minifier: link
# to .js and ship our own page.
set_target_properties(tallyvox PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${_out}")
target_link_options(tallyvox PRIVATE
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  # CMake mangles the $ of the library functions SDL's audio needs.
  "@${CMAKE_SOURCE_DIR}/web/link.rsp"
  -lidbfs.js
  -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1
  -sMAX_WEBGL_VERSION=2
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,addRunDependency,removeRunDependency,FS_createPath,FS_createDataFile,FS_createPreloadedFile)
set_property(TARGET tallyvox APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/web/pre.js" "${CMAKE_SOURCE_DIR}/web/link.rsp")

# ------------------------------------------------------- data packages ----
set(_res "${CMAKE_SOURCE_DIR}/res")
set(_cjk_font fonts/fallback/wqy-microhei.ttc)
# The files of web/NAME-package.txt (globs under res/, ! takes matches out).
function(_package_files name out)
  set(_list "${CMAKE_SOURCE_DIR}/web/${name}-package.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_list}")
  file(STRINGS "${_list}" _lines REGEX "^[^#]")
  set(_all)
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^!" "" _glob "${_line}")
    file(GLOB _files LIST_DIRECTORIES false RELATIVE "${_res}" CONFIGURE_DEPENDS "${_res}/${_glob}")
    if(_line MATCHES "^!")
      if(_files)
        list(REMOVE_ITEM _all ${_files})
      endif()
    else()
      if(NOT _files)
        message(FATAL_ERROR "web/${name}-package.txt: nothing under res/ matches '${_line}'")
      endif()
      list(APPEND _all ${_files})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _all)
  set(${out} ${_all} PARENT_SCOPE)
endfunction()
_package_files(first _first)
_package_files(soon _soon)
list(REMOVE_ITEM _first ${_soon})
file(GLOB_RECURSE _later LIST_DIRECTORIES false RELATIVE "${_res}" CONFIGURE_DEPENDS "${_res}/*")
file(GLOB_RECURSE _voice LIST_DIRECTORIES false RELATIVE "${_res}" CONFIGURE_DEPENDS "${_res}/voice/*")
file(GLOB _voice_langs LIST_DIRECTORIES true RELATIVE "${_res}/voice" "${_res}/voice/*")
list(REMOVE_ITEM _later ${_first} ${_soon} ${_cjk_font} ${_voice})

find_program(TALLYVOX_PYTHON3 python3 REQUIRED)
find_program(TALLYVOX_NODE NAMES node nodejs REQUIRED)
# Debian's interpreter, which has fontTools (tools/web-build installs it).
find_program(TALLYVOX_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# The browser's own copies (web/web_res.py): the fonts cut to the
# characters the game draws with them, and a stand-in in the first package
# for each picture of the later one.
set(_web_res "${CMAKE_BINARY_DIR}/web-res")
file(GLOB _cut LIST_DIRECTORIES false RELATIVE "${_res}" CONFIGURE_DEPENDS "${_res}/ttf/*.ttf")
list(APPEND _cut fonts/Arial.ttf)
set(_stand_ins)
foreach(_f IN LISTS _soon _later)
  if(_f MATCHES "[.]png$")
    list(APPEND _stand_ins "${_f}")
  endif()
endforeach()
set(_labels "${CMAKE_SOURCE_DIR}/scene/Layout.cpp")  # the ad labels, drawn in Arial
set(_web_res_out)
set(_web_res_in)
foreach(_f IN LISTS _cut _stand_ins)
  list(APPEND _web_res_out "${_web_res}/${_f}")
  list(APPEND _web_res_in "${_res}/${_f}")
endforeach()
add_custom_command(OUTPUT ${_web_res_out}
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_web_res}"
  COMMAND "${TALLYVOX_SYSTEM_PYTHON3}" "${CMAKE_SOURCE_DIR}/web/web_res.py" "${_res}" "${_web_res}"
    --labels "${_labels}" --fonts ${_cut} --stand-ins ${_stand_ins}
  DEPENDS ${_web_res_in} "${_labels}" "${CMAKE_SOURCE_DIR}/web/web_res.py" VERBATIM)

set(_packages)
set(_hashed tallyvox.js tallyvox.wasm)
set(_names first soon later cjk)
foreach(_lang IN LISTS _voice_langs)
  list(APPEND _names voice-${_lang})
endforeach()
foreach(_pkg IN LISTS _names)
  set(_own)
  if(_pkg STREQUAL "first")
    set(_files ${_first})
    set(_own ${_stand_ins})
  elseif(_pkg STREQUAL "soon")
    set(_files ${_soon})
  elseif(_pkg STREQUAL "later")
    set(_files ${_later})
  elseif(_pkg MATCHES "^voice-(.+)$")
    file(GLOB _files LIST_DIRECTORIES false RELATIVE "${_res}" "${_res}/voice/${CMAKE_MATCH_1}/*")
  else()
    set(_files ${_cjk_font})
  endif()
  set(_args)
  set(_deps)
  foreach(_f IN LISTS _files _own)
    set(_from "${_res}/${_f}")
    if(_f IN_LIST _own OR _f IN_LIST _cut)
      set(_from "${_web_res}/${_f}")
    endif()
    list(APPEND _args "${_from}@/res/${_f}")
    list(APPEND _deps "${_from}")
  endforeach()
  add_custom_command(OUTPUT "${_out}/${_pkg}.data" "${_out}/${_pkg}.js"
    COMMAND "${TALLYVOX_PYTHON3}" "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py"
      "${_out}/${_pkg}.data" --no-node "--js-output=${_out}/${_pkg}.js" --preload ${_args}
    DEPENDS ${_deps} "${CMAKE_SOURCE_DIR}/web/first-package.txt"
      "${CMAKE_SOURCE_DIR}/web/soon-package.txt" VERBATIM)
  list(APPEND _packages "${_out}/${_pkg}.data" "${_out}/${_pkg}.js")
  list(APPEND _hashed ${_pkg}.js ${_pkg}.data)
endforeach()

# ---------------------------------------------------------------- site ----
set(_icons "${CMAKE_SOURCE_DIR}/packaging/icons/hicolor")
set(_page
  "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest"
  "${CMAKE_SOURCE_DIR}/web/offline.js"
  "${_res}/center.png=ring-center.png" "${_res}/pental.png=ring-segment.png"
  "${_icons}/256x256/apps/org.tallyvox.Tallyvox.png=icon-256.png"
  "${_icons}/512x512/apps/org.tallyvox.Tallyvox.png=icon-512.png"
  "${_icons}/64x64/apps/org.tallyvox.Tallyvox.png=icon-64.png")
set(_page_deps)
foreach(_p IN LISTS _page)
  string(REGEX REPLACE "=.*" "" _p "${_p}")
  list(APPEND _page_deps "${_p}")
endforeach()
add_custom_command(OUTPUT "${TALLYVOX_SITE}/index.html"
  COMMAND "${TALLYVOX_NODE}" "${CMAKE_SOURCE_DIR}/web/site.mjs" "${_out}" "${TALLYVOX_SITE}"
    --hashed ${_hashed}
    --page ${_page}
  DEPENDS tallyvox ${_packages} ${_page_deps} "${CMAKE_SOURCE_DIR}/web/site.mjs" VERBATIM)
add_custom_target(tallyvox_site ALL DEPENDS "${TALLYVOX_SITE}/index.html")
