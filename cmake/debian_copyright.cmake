# Run by CPack while it stages a package: a Debian package keeps its
# licence as /usr/share/doc/PACKAGE/copyright (file(INSTALL) adds the
# staging DESTDIR).
if(CPACK_GENERATOR STREQUAL "DEB")
  file(INSTALL ${CPACK_RESOURCE_FILE_LICENSE}
    DESTINATION "${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_PACKAGE_NAME}"
    RENAME copyright)
endif()
