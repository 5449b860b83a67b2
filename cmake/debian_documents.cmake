# Run by cpack once the files are staged. A Debian package keeps its
# licence once, as copyright; its documents compressed; the changes as
# changelog.gz and Debian's own record as changelog.Debian.gz.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(GLOB_RECURSE staged_licences "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/vesk/LICENSE")
foreach(licence IN LISTS staged_licences)
  get_filename_component(doc "${licence}" DIRECTORY)
  file(RENAME "${licence}" "${doc}/copyright")
  file(RENAME "${doc}/CHANGELOG.md" "${doc}/changelog")
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE "${doc}/changelog.Debian"
    "vesk (${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium\n"
    "\n"
    "  * Packaged from the vesk sources; changelog.gz tells the changes.\n"
    "\n"
    " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
  # Debian's archive closes a request-for-packaging bug with the first
  # upload; a package made outside it has none to close.
  get_filename_component(share "${doc}/../.." ABSOLUTE)
  file(WRITE "${share}/lintian/overrides/vesk"
    "# Made outside Debian's archive: there is no request bug to close.\n"
    "vesk: initial-upload-closes-no-bugs\n")
  # Stripped as Debian strips: without the compilers' notes either.
  file(GLOB programs "${share}/../bin/*")
  foreach(program IN LISTS programs)
    execute_process(COMMAND ${CPACK_VESK_STRIP} --remove-section=.comment --remove-section=.note
      "${program}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "strip ${program} failed")
    endif()
  endforeach()
  foreach(name README.md changelog changelog.Debian)
    execute_process(COMMAND gzip -9nf "${doc}/${name}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${doc}/${name} failed")
    endif()
  endforeach()
endforeach()
