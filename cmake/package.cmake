# `cpack -G DEB` (or TGZ): the programs, the image, the manuals and the
# documents, as `cmake --install` lays them out under /usr. A Debian
# package is made from a build configured for it:
#   cmake -B build-deb -DCMAKE_BUILD_TYPE=Release -DVESK_STATIC=OFF \
#         -DCPACK_PACKAGE_CONTACT="Name <address>"
set(CPACK_PACKAGE_NAME vesk)
set(CPACK_PACKAGE_VENDOR "vesk developers")
set(CPACK_PACKAGE_CONTACT "" CACHE STRING "The package's maintainer, as Name <address>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "directory prompt for text terminals")
# Lines as the control file shows them below the summary, within 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "vesk lists the files of the current directory in six sorted columns, each
file in the colour of its type, and below them shows your own prompt with a
command line: edit in place, recall the last twenty lines, run the line
through your shell. After every command the listing is read again.
vesk-mod changes the file types and colours.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

find_program(VESK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VESK_DPKG_SHLIBDEPS)
  set(CPACK_GENERATOR DEB TGZ)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Read by cpack itself: what the Debian package needs of the build, and
# the time its files carry.
set(CPACK_VESK_LINKED_STATICALLY ${VESK_LINK_STATIC})
set(CPACK_VESK_SOURCE_DATE_EPOCH ${VESK_SOURCE_DATE_EPOCH})
set(CPACK_VESK_STRIP ${CMAKE_STRIP})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package_checks.cmake)
# Run once the files are staged: Debian's documents in Debian's form.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian_documents.cmake)

include(CPack)
