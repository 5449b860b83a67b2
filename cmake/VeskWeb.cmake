# The page that runs the DOS vesk.com in the browser: `cmake --build B
# --target web-page` writes the static site to B/web. It needs the npm
# registry (the emulator is an npm package), so it is off by default.
option(VESK_WEB "Build the web page that runs the DOS vesk in an emulator" OFF)
if(NOT VESK_WEB)
  return()
endif()
if(NOT VESK_DOS_BUILT)
  message(FATAL_ERROR "VESK_WEB runs the DOS programs: it needs the 16-bit toolchain (g++-multilib)")
endif()
find_program(VESK_NODE node)
find_program(VESK_NPM npm)
find_package(Python3 COMPONENTS Interpreter)
if(NOT VESK_NODE OR NOT VESK_NPM OR NOT Python3_Interpreter_FOUND)
  message(FATAL_ERROR "VESK_WEB needs node, npm and python3")
endif()

# The pinned packages go into the build tree, never the sources; the test
# driver is puppeteer-core over the system's browser, so nothing downloads
# a browser and no package's install script runs.
set(VESK_WEB_NPM ${CMAKE_BINARY_DIR}/web-npm)
set(VESK_WEB_NODE_MODULES ${VESK_WEB_NPM}/node_modules)
set(VESK_WEB_INSTALLED ${VESK_WEB_NPM}/installed)
file(MAKE_DIRECTORY ${VESK_WEB_NPM})
add_custom_command(OUTPUT ${VESK_WEB_INSTALLED}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/package.json
          ${CMAKE_SOURCE_DIR}/web/package-lock.json ${VESK_WEB_NPM}
  COMMAND ${CMAKE_COMMAND} -E env PUPPETEER_SKIP_DOWNLOAD=1
          ${VESK_NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E touch ${VESK_WEB_INSTALLED}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/package.json ${CMAKE_SOURCE_DIR}/web/package-lock.json
  WORKING_DIRECTORY ${VESK_WEB_NPM}
  COMMENT "Installing the page's npm packages (npm ci)")

file(GLOB VESK_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/site/*
  ${CMAKE_SOURCE_DIR}/web/drive/*)
set(VESK_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(VESK_WEB_STAMP ${CMAKE_BINARY_DIR}/web-page.stamp)
add_custom_command(OUTPUT ${VESK_WEB_STAMP}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web_site.py ${VESK_WEB_DIR}
          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${VESK_WEB_NODE_MODULES} ${VESK_SOURCE_DATE_EPOCH}
  COMMAND ${CMAKE_COMMAND} -E touch ${VESK_WEB_STAMP}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web_site.py ${CMAKE_SOURCE_DIR}/tools/pc_archive.py
          ${CMAKE_SOURCE_DIR}/docs/dos/README.TXT ${VESK_WEB_SOURCES} ${VESK_WEB_INSTALLED}
          ${CMAKE_BINARY_DIR}/vesk.com ${CMAKE_BINARY_DIR}/vesk-mod.com
          ${CMAKE_BINARY_DIR}/source_date_epoch vesk-image
  COMMENT "Writing the web page to web/")
add_custom_target(web-page ALL DEPENDS ${VESK_WEB_STAMP})

# `cmake --build B --target web-serve`: the page on http://127.0.0.1:8030/.
set(VESK_WEB_PORT 8030 CACHE STRING "The loopback port web-serve serves the page on")
add_custom_target(web-serve
  COMMAND ${Python3_EXECUTABLE} -m http.server --bind 127.0.0.1 -d ${VESK_WEB_DIR} ${VESK_WEB_PORT}
  DEPENDS web-page
  USES_TERMINAL
  COMMENT "Serving web/ on http://127.0.0.1:${VESK_WEB_PORT}/ (Ctrl-C ends it)")
set(VESK_WEB_BUILT ON)
