# Read by cpack for each package it makes. A Debian package is refused, in
# one line, from a build that cannot make a good one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_VESK_SOURCE_DATE_EPOCH})
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  set(problems)
  if(CPACK_VESK_LINKED_STATICALLY)
    list(APPEND problems "-DVESK_STATIC=OFF")
  endif()
  if(NOT CPACK_PACKAGE_CONTACT MATCHES "^[^<>]+ <[^<> ]+@[^<> ]+>$")
    list(APPEND problems "-DCPACK_PACKAGE_CONTACT=\"Name <address>\"")
  endif()
  # Indented, the line is not wrapped.
  if(problems)
    list(JOIN problems " and " wanted)
    message(FATAL_ERROR " A Debian package needs a build configured with ${wanted}.")
  endif()
endif()
