# Run first at install time: records each directory the install is about to
# make (the destinations and whichever of their parents do not exist yet),
# so that uninstall can take away those it made and left empty. Kept across
# installs: a directory made by an earlier one is still vesk's to remove.
# Expects VESK_DIRECTORIES_FILE and VESK_DESTINATIONS (relative to the
# prefix, or absolute).
set(made)
if(EXISTS "${VESK_DIRECTORIES_FILE}")
  file(STRINGS "${VESK_DIRECTORIES_FILE}" made)
endif()
foreach(destination IN LISTS VESK_DESTINATIONS)
  if(NOT IS_ABSOLUTE "${destination}")
    set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  # The manifest's way: paths without DESTDIR, which uninstall adds again.
  set(dir "${destination}")
  while(dir AND NOT dir STREQUAL "/" AND NOT IS_DIRECTORY "$ENV{DESTDIR}${dir}")
    list(APPEND made "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" text)
file(WRITE "${VESK_DIRECTORIES_FILE}" "${text}\n")
