# CPack runs this on the staged package, for what only the Debian package
# holds: its lintian overrides, and links in place of fonts that are the very
# files of a small Debian font package (the package depends on it) instead of
# copies that lintian rightly flags. Other installs keep the copies.
set(_usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${_usr}/share/lintian/overrides")
file(COPY_FILE "${CPACK_TALLYVOX_SOURCE_DIR}/packaging/lintian-overrides"
  "${_usr}/share/lintian/overrides/tallyvox")

set(_res "${_usr}/share/tallyvox/res")
set(_fonts "${CPACK_PACKAGING_INSTALL_PREFIX}/share/fonts")
# res/ file, the same file in its package (see assets/fonts.py)
set(_links "ttf/6.ttf=truetype/staypuft/StayPuft.ttf")

foreach(_link IN LISTS _links)
  string(REPLACE "=" ";" _pair "${_link}")
  list(GET _pair 0 _ours)
  list(GET _pair 1 _theirs)
  if(NOT EXISTS "${_res}/${_ours}")
    message(FATAL_ERROR "DebianPackage: no ${_res}/${_ours} to replace")
  endif()
  # Where this machine has the package, its file must still be ours.
  if(EXISTS "${_fonts}/${_theirs}")
    file(SHA256 "${_res}/${_ours}" _a)
    file(SHA256 "${_fonts}/${_theirs}" _b)
    if(NOT _a STREQUAL _b)
      message(FATAL_ERROR "DebianPackage: res/${_ours} is not ${_fonts}/${_theirs}")
    endif()
  endif()
  get_filename_component(_dir "${CPACK_PACKAGING_INSTALL_PREFIX}/share/tallyvox/res/${_ours}" DIRECTORY)
  file(RELATIVE_PATH _target "${_dir}" "${_fonts}/${_theirs}")
  file(REMOVE "${_res}/${_ours}")
  file(CREATE_LINK "${_target}" "${_res}/${_ours}" SYMBOLIC)
endforeach()
