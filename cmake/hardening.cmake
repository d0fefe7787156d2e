# The hardening a distribution builds its packages with: the flags of
# dpkg-buildflags (hardening=+all) where it exists, and the usual list for
# anything it leaves out (or where it does not exist): stack protector,
# _FORTIFY_SOURCE, stack-clash protection, control-flow protection on x86,
# read-only relocations with immediate binding, and position-independent
# executables.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

set(harden_compile "")
set(harden_link "")

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(DPKG_BUILDFLAGS)
if(DPKG_BUILDFLAGS)
  # Only what hardening adds: the difference between all of it and none of it
  # (the rest, such as -O2 -g, is the build type's business).
  function(tarvel_buildflags hardening var out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${hardening}
              ${DPKG_BUILDFLAGS} --get ${var}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      set(flags "")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  foreach(var CPPFLAGS CXXFLAGS LDFLAGS)
    tarvel_buildflags(+all ${var} with)
    tarvel_buildflags(-all ${var} without)
    list(REMOVE_ITEM with ${without})
    if(var STREQUAL LDFLAGS)
      list(APPEND harden_link ${with})
    else()
      list(APPEND harden_compile ${with})
    endif()
  endforeach()
endif()

# The list, for what dpkg-buildflags does not give (older releases leave out
# stack-clash and control-flow protection): flag, where the compiler takes
# it, unless something matching pattern is there already.
macro(tarvel_harden_with pattern flag result)
  if(NOT harden_compile MATCHES "${pattern}")
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
      list(APPEND harden_compile ${flag})
    endif()
  endif()
endmacro()
tarvel_harden_with("-fstack-protector" -fstack-protector-strong TARVEL_HAVE_STACK_PROTECTOR)
if(NOT harden_compile MATCHES "-D_FORTIFY_SOURCE")
  # A compiler that defines it by itself would warn about a second value.
  list(APPEND harden_compile -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
endif()
tarvel_harden_with("-fstack-clash-protection" -fstack-clash-protection
                   TARVEL_HAVE_STACK_CLASH_PROTECTION)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  tarvel_harden_with("-fcf-protection" -fcf-protection TARVEL_HAVE_CF_PROTECTION)
endif()
foreach(flag relro now)
  if(NOT harden_link MATCHES "-z,${flag}")
    check_linker_flag(CXX "LINKER:-z,${flag}" TARVEL_HAVE_Z_${flag})
    if(TARVEL_HAVE_Z_${flag})
      list(APPEND harden_link -Wl,-z,${flag})
    endif()
  endif()
endforeach()

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

list(REMOVE_DUPLICATES harden_compile)
list(REMOVE_DUPLICATES harden_link)
add_compile_options(${harden_compile})
add_link_options(${harden_link})
string(REPLACE ";" " " harden_text "${harden_compile};${harden_link}")
message(STATUS "Hardening: ${harden_text}")
