# Run by CPack on its staging tree, what Debian expects of a package beyond the
# installed files: manual pages and the changelog gzip-compressed (without a
# time stamp, so that two builds give the same package), and programs without
# the sections that strip leaves in.
set(tree "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${tree}/share/man/man[1-9]/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${page}")
  endif()
endforeach()

set(docdir "${tree}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${docdir}")
execute_process(COMMAND gzip -9nc "${CPACK_KORVAT_CHANGELOG}"
  OUTPUT_FILE "${docdir}/changelog.Debian.gz" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${CPACK_KORVAT_CHANGELOG}")
endif()
file(CHMOD "${docdir}/changelog.Debian.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(GLOB programs LIST_DIRECTORIES false "${tree}/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_KORVAT_STRIP}" --remove-section=.comment --remove-section=.note
    "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CPACK_KORVAT_STRIP} could not strip ${program}")
  endif()
endforeach()
