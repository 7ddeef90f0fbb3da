# Run by cpack once the install rules have filled the staging folder, before the package
# is made: strips the programs as Debian's tools do (symbols, .comment and .note), adds
# what a Debian package carries beyond the install (the copyright file, the changelog,
# the lintian overrides) and compresses the manual pages and the changelog with
# gzip -9n (the same bytes on every build).
function(stage_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${ARGN} failed")
  endif()
endfunction()

set(_usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
foreach(_program ${CPACK_MELODECK_PROGRAMS})
  stage_run(${CPACK_MELODECK_STRIP} --remove-section=.comment --remove-section=.note
            "${_usr}/bin/${_program}")
endforeach()

set(_doc "${_usr}/share/doc/${CPACK_PACKAGE_NAME}")
set(_read FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY "${CPACK_MELODECK_PACKAGING_DIR}/copyright" "${CPACK_MELODECK_PACKAGING_DIR}/changelog"
     DESTINATION "${_doc}" ${_read})
file(COPY "${CPACK_MELODECK_PACKAGING_DIR}/lintian-overrides"
     DESTINATION "${_usr}/share/lintian/overrides" ${_read})
file(RENAME "${_usr}/share/lintian/overrides/lintian-overrides"
     "${_usr}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")

file(GLOB _manuals "${_usr}/share/man/man1/*.1")
foreach(_file "${_doc}/changelog" ${_manuals})
  stage_run(gzip -9nf "${_file}")
endforeach()
