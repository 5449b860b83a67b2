# vesk.exe and vesk-mod.exe: the logic over the Win32 console backend in
# platform/windows, with the host files that are plain C++ (the PC character
# table and the wildcard rules). Included from the top CMakeLists.txt when
# cross-building for Windows.
file(GLOB WINDOWS_SOURCES CONFIGURE_DEPENDS platform/windows/*.cpp)
set(WINDOWS_HOST_SOURCES platform/host/cp437.cpp platform/host/pattern_match.cpp)

add_library(vesk_windows STATIC ${WINDOWS_SOURCES} ${WINDOWS_HOST_SOURCES}
  platform/cells/cell_screen.cpp platform/cells/screen_operations.cpp)
target_link_libraries(vesk_windows PUBLIC vesk_common)
# The W calls throughout; nothing of the old API sets or of winsock.
target_compile_definitions(vesk_windows PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  _WIN32_WINNT=0x0601 PRIVATE VESK_VERSION="${PROJECT_VERSION}")

add_executable(vesk lister/main.cpp)
target_link_libraries(vesk PRIVATE vesk_lister vesk_windows)
add_executable(vesk-mod modifier/main.cpp)
target_link_libraries(vesk-mod PRIVATE vesk_modifier vesk_windows)
set_target_properties(vesk vesk-mod PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
foreach(program vesk vesk-mod)
  # Nothing but Windows' own DLLs beside the programs: the C++ runtime,
  # libgcc and the thread library are linked in.
  target_link_options(${program} PRIVATE -static -static-libgcc -static-libstdc++)
endforeach()

if(VESK_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
