# `cpack -G DEB` (or TGZ): the programs, the image, the manuals and the
# documents, as `cmake --install` lays them out under /usr.
set(CPACK_PACKAGE_NAME vesk)
set(CPACK_PACKAGE_VENDOR "vesk developers")
set(CPACK_PACKAGE_CONTACT "vesk developers" CACHE STRING "The package's maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "directory prompt for text terminals")
set(CPACK_PACKAGE_DESCRIPTION
  "vesk lists the files of the current directory in six sorted columns, each \
file in the colour of its type, and below them shows your own prompt with a \
command line: edit in place, recall the last twenty lines, run the line \
through your shell. After every command the listing is read again. \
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
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_INSTALL_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian_copyright.cmake)

include(CPack)