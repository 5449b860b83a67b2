# The time of a tree without its history (a release archive, a copy): the
# date of the newest release CHANGELOG.md names ("## 1.0 - 2026-12-24"), at
# midnight UTC; without one, the newest file's time. Sets
# VESK_SOURCE_DATE_EPOCH.
file(STRINGS "${CMAKE_SOURCE_DIR}/CHANGELOG.md" releases
  REGEX "^## [^ ]+ - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
set(VESK_SOURCE_DATE_EPOCH "")
foreach(release IN LISTS releases)
  string(REGEX MATCH "([0-9]+)-([0-9]+)-([0-9]+)$" date "${release}")
  # Days since 1970-01-01 of a civil date, months counted from March so
  # that the leap day ends the year.
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "${CMAKE_MATCH_2}")
  math(EXPR d "${CMAKE_MATCH_3}")
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
    math(EXPR m "${m} + 9")
  else()
    math(EXPR m "${m} - 3")
  endif()
  math(EXPR days "365 * ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + (153 * ${m} + 2) / 5 + ${d} - 1 - 719468")
  math(EXPR epoch "${days} * 86400")
  if(VESK_SOURCE_DATE_EPOCH STREQUAL "" OR epoch GREATER VESK_SOURCE_DATE_EPOCH)
    set(VESK_SOURCE_DATE_EPOCH ${epoch})
  endif()
endforeach()
if(VESK_SOURCE_DATE_EPOCH STREQUAL "")
  set(VESK_SOURCE_DATE_EPOCH 0)
  file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${CMAKE_SOURCE_DIR}"
    "${CMAKE_SOURCE_DIR}/*")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "^build")
      file(TIMESTAMP "${CMAKE_SOURCE_DIR}/${source}" time "%s" UTC)
      if(time GREATER VESK_SOURCE_DATE_EPOCH)
        set(VESK_SOURCE_DATE_EPOCH ${time})
      endif()
    endif()
  endforeach()
endif()
