# vesk.exe and vesk-mod.exe: the logic over the Win32 console backend in
# platform/windows, with the host files that are plain C++ (the PC character
# table and the wildcard rules). Included from the top CMakeLists.txt when
# cross-building for Windows.
vesk_sources(WINDOWS_SOURCES platform/windows
  arguments.cpp command.cpp console_keys.cpp console_screen.cpp console_start.cpp
  current_directory.cpp environment.cpp files.cpp find.cpp last_error.cpp long_path.cpp own_image.cpp
  short_name_match.cpp wide_text.cpp)
vesk_sources(WINDOWS_HOST_SOURCES platform/host cp437.cpp pattern_match.cpp)

add_library(vesk_windows STATIC ${WINDOWS_SOURCES} ${WINDOWS_HOST_SOURCES}
  platform/cells/cell_screen.cpp platform/cells/line_input.cpp platform/cells/screen_operations.cpp)
target_link_libraries(vesk_windows PUBLIC vesk_common)
# The W calls throughout; nothing of the old API sets or of winsock.
target_compile_definitions(vesk_windows PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  _WIN32_WINNT=0x0601 PRIVATE ${VESK_VERSION_DEFINITION})

add_executable(vesk lister/main.cpp platform/windows/about/vesk_about.cpp)
target_link_libraries(vesk PRIVATE vesk_lister vesk_windows)
add_executable(vesk-mod modifier/main.cpp platform/windows/about/vesk_mod_about.cpp)
target_link_libraries(vesk-mod PRIVATE vesk_modifier vesk_windows)
set_target_properties(vesk vesk-mod PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
foreach(program vesk vesk-mod)
  # Nothing but Windows' own DLLs beside the programs: the C++ runtime,
  # libgcc and the thread library are linked in.
  target_link_options(${program} PRIVATE -static -static-libgcc -static-libstdc++
    $<$<CONFIG:Release,MinSizeRel>:-s>)
endforeach()

# The default rule image is made on the build machine: a program of this
# build would need wine to run. The rules alone, as a build without the
# 16-bit toolchain makes it.
find_program(VESK_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH)
if(NOT VESK_HOST_CXX)
  message(FATAL_ERROR "The Windows build makes vesk.com with this machine's C++ compiler: install g++")
endif()
set(VESK_MAKE_IMAGE ${CMAKE_BINARY_DIR}/host/vesk-make-image)
add_custom_command(OUTPUT ${VESK_MAKE_IMAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${VESK_HOST_CXX} -std=c++17 -O2 -I${CMAKE_SOURCE_DIR}
          ${CMAKE_SOURCE_DIR}/tools/make_image.cpp ${COMMON_SOURCES} -o ${VESK_MAKE_IMAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_image.cpp ${COMMON_SOURCES}
  COMMENT "Building the image writer for this machine")
# It goes in default\, as in the package: beside vesk.exe, typing vesk would
# start it (PATHEXT takes .COM first), and there vesk.exe finds it.
set(VESK_DEFAULT_IMAGE ${CMAKE_BINARY_DIR}/default/vesk.com)
add_custom_command(OUTPUT ${VESK_DEFAULT_IMAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/default
  COMMAND ${VESK_MAKE_IMAGE} ${VESK_DEFAULT_IMAGE}
  DEPENDS ${VESK_MAKE_IMAGE}
  COMMENT "Writing the rule image default/vesk.com")
add_custom_target(vesk-image ALL DEPENDS ${VESK_DEFAULT_IMAGE})

# `cmake --build --preset windows --target windows-package`: both programs,
# their documents and the default rules as one zip. Every build writes it.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(VESK_WINDOWS_PACKAGE ${CMAKE_BINARY_DIR}/vesk-${PROJECT_VERSION}-windows-x86_64.zip)
add_custom_command(OUTPUT ${VESK_WINDOWS_PACKAGE}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/windows_package.py
          ${VESK_WINDOWS_PACKAGE} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${VESK_SOURCE_DATE_EPOCH}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/windows_package.py ${CMAKE_SOURCE_DIR}/tools/pc_archive.py ${CMAKE_SOURCE_DIR}/docs/windows/README.TXT
          ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/source_date_epoch
          vesk vesk-mod vesk-image ${VESK_DEFAULT_IMAGE}
  COMMENT "Writing the Windows package vesk-${PROJECT_VERSION}-windows-x86_64.zip")
add_custom_target(windows-package ALL DEPENDS ${VESK_WINDOWS_PACKAGE})

if(VESK_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
