# Cross-compiling for 64-bit Windows with Debian's mingw-w64
# (g++-mingw-w64-x86-64). The win32 thread model is taken where both are
# installed: the posix one would pull in winpthread, which nothing here uses.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VESK_MINGW_PREFIX x86_64-w64-mingw32)
find_program(VESK_MINGW_CXX NAMES ${VESK_MINGW_PREFIX}-g++-win32 ${VESK_MINGW_PREFIX}-g++ REQUIRED)
find_program(VESK_MINGW_CC NAMES ${VESK_MINGW_PREFIX}-gcc-win32 ${VESK_MINGW_PREFIX}-gcc REQUIRED)
set(CMAKE_CXX_COMPILER ${VESK_MINGW_CXX})
set(CMAKE_C_COMPILER ${VESK_MINGW_CC})
set(CMAKE_RC_COMPILER ${VESK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VESK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run the programs under wine.
find_program(VESK_WINE NAMES wine)
if(VESK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VESK_WINE})
endif()
