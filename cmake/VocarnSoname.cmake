# vocarn_soname(<variable> <pkg-config prefix> <library name>): the SONAME of
# a library that pkg-config found (e.g. ESPEAK_NG, "espeak-ng" gives
# "libespeak-ng.so.1"). The program opens such a library itself (dlopen) the
# first time it is needed, by the versioned name of the library that its
# development package links, the one whose header it is compiled against.
function(vocarn_soname variable prefix name)
  set(file "")
  foreach(candidate IN LISTS ${prefix}_LINK_LIBRARIES)
    get_filename_component(base "${candidate}" NAME)
    if(base STREQUAL "lib${name}.so")
      set(file "${candidate}")
    endif()
  endforeach()
  if(NOT file)
    message(FATAL_ERROR "lib${name}.so not among ${prefix}_LINK_LIBRARIES (${${prefix}_LINK_LIBRARIES})")
  endif()
  find_program(VOCARN_OBJDUMP NAMES ${CMAKE_OBJDUMP} objdump REQUIRED)
  execute_process(COMMAND ${VOCARN_OBJDUMP} -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^ \t\r\n]+)" found "${dump}")
  if(failed OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "no SONAME found in ${file}")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# vocarn_use_loaded_library(<target> <pkg-config prefix>): compiles the target
# against the library's header without linking the library.
function(vocarn_use_loaded_library target prefix)
  target_include_directories(${target} PRIVATE ${${prefix}_INCLUDE_DIRS})
  target_compile_options(${target} PRIVATE ${${prefix}_CFLAGS_OTHER})
endfunction()
