# The 16-bit DOS programs, from the same sources as the POSIX ones: real-mode
# .COM files compiled and linked (with link-time optimisation) by the host's
# g++ in 16-bit mode. Sets VESK_DOS_TOOLCHAIN when that compiler can, and
# gives vesk_dos_objects and vesk_dos_program to build with it.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

set(VESK_DOS_TOOLCHAIN OFF)
# The flags, the inline assembly and the link-time optimisation are g++'s.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(STATUS "The DOS programs need g++: vesk.com is the rules-only image")
  return()
endif()

# -Oz -mrtd: the smallest code, and a routine takes its stack arguments
# off itself (no assembly routine takes any), which vesk.com's room needs.
set(VESK_DOS_FLAGS
  -m16 -march=i386 -Oz -mrtd -ffreestanding -fno-exceptions -fno-rtti
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-pic -fno-pie
  -fno-stack-protector -fcf-protection=none -fno-threadsafe-statics
  -fno-use-cxa-atexit -fomit-frame-pointer -mregparm=3
  -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections
  -fno-merge-constants -malign-data=abi --param=min-pagesize=0 -g0
  # Link-time optimisation: calls across the logic's units are inlined or
  # made cheaper, about a tenth less packed.
  -flto -fipa-pta -fno-ipa-cp-clone)

set(CMAKE_REQUIRED_FLAGS "-m16 -ffreestanding")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
check_cxx_source_compiles("#include <stdint.h>\nuint16_t f(uint16_t x) { return x; }"
  VESK_HAVE_16_BIT_TOOLCHAIN)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
find_program(VESK_OBJCOPY NAMES objcopy)
if(NOT VESK_HAVE_16_BIT_TOOLCHAIN OR NOT VESK_OBJCOPY)
  message(STATUS "No 16-bit toolchain (g++-multilib): vesk.com is the rules-only image")
  return()
endif()
# The start-up code and the interrupt calls are assembly.
enable_language(ASM)
set(VESK_DOS_TOOLCHAIN ON)

# Where the rule windows lie, for the start-up code and the linker scripts
# (written by platform/dos from common/patch_layout.h).
set(VESK_DOS_GENERATED ${CMAKE_BINARY_DIR}/generated)

# Every DOS object is built with these flags alone (it links none of the
# host's targets); -Oz -g0 come after the build type's.
function(vesk_dos_objects name)
  add_library(${name} OBJECT ${ARGN})
  set_target_properties(${name} PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${VESK_DOS_GENERATED})
  target_compile_definitions(${name} PRIVATE ${VESK_VERSION_DEFINITION})
  if(TARGET vesk-rule-windows-inc)
    add_dependencies(${name} vesk-rule-windows-inc)
  endif()
  target_compile_options(${name} PRIVATE
    # Fat objects also hold each unit's own code, which bench/ measures.
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic ${VESK_DOS_FLAGS} -ffat-lto-objects>
    $<$<COMPILE_LANGUAGE:ASM>:-m16>)
endfunction()

# name: the program; script: its linker script in platform/dos; the rest:
# object libraries. Writes name.elf, name.bin (the file as DOS loads it) and
# name.map in the build folder; what depends on the target has all three.
function(vesk_dos_program name script)
  set(script ${CMAKE_SOURCE_DIR}/platform/dos/${script})
  add_executable(${name})
  foreach(library ${ARGN})
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${library}>)
  endforeach()
  set_target_properties(${name} PROPERTIES
    LINKER_LANGUAGE CXX SUFFIX .elf RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    INTERPROCEDURAL_OPTIMIZATION OFF LINK_DEPENDS ${script})
  target_link_options(${name} PRIVATE ${VESK_DOS_FLAGS} -nostdlib -static
    -Wl,-z,noexecstack,--no-warn-rwx-segments,--build-id=none -Wl,--gc-sections
    -Wl,-L,${VESK_DOS_GENERATED} -Wl,-T,${script} -Wl,-Map,${CMAKE_BINARY_DIR}/${name}.map)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${VESK_OBJCOPY} -O binary $<TARGET_FILE:${name}> ${CMAKE_BINARY_DIR}/${name}.bin
    BYPRODUCTS ${CMAKE_BINARY_DIR}/${name}.bin
    COMMENT "Writing the DOS program ${name}.bin")
endfunction()
