# Moves the lines gathered for some functions to the whole texts. Appending each function's lines
# to the whole texts copied them at each append: 2.3 s of each configure for each program, against
# 0.6 s with 128 functions' lines at a time.
macro(_tavo_lazy_move_parts)
  foreach(_text IN ITEMS _names _library_of _stubs _slots)
    string(APPEND ${_text} "${${_text}_part}")
    set(${_text}_part "")
  endforeach()
endmacro()

# tavo_lazy_shared_libraries(<target> <shared library files...>)
# The target loads those libraries at the first call of one of their functions instead of at its
# start: each function they define becomes a stub in the program (hidden, so no library binds to
# it) that loads its library on its first call (tests/support/LazyLibraries.cpp), and the
# target links with --as-needed, so that a library none of whose symbols the program still takes
# from it is no longer loaded at the start. A symbol the program takes from one of them that is
# no function (a variable) keeps that library loaded at the start, as before. For a test program
# that links code using a large library which most of its runs never call. On other machines
# than x86-64, nothing changes.
function(tavo_lazy_shared_libraries target)
  if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64" OR NOT CMAKE_NM OR NOT CMAKE_OBJDUMP)
    return()
  endif()
  set(_libraries ${ARGN})
  list(REMOVE_DUPLICATES _libraries)
  set(_names "")
  set(_library_of "")
  set(_sonames "")
  set(_stubs "")
  set(_slots "")
  set(_count 0)
  set(_library 0)
  foreach(_file IN LISTS _libraries)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${_file} OUTPUT_VARIABLE _head RESULT_VARIABLE _rc ERROR_QUIET)
    if(NOT _rc EQUAL 0 OR NOT _head MATCHES "SONAME +([^ \n]+)")
      message(FATAL_ERROR "tavo_lazy_shared_libraries: no shared library with a soname: ${_file}")
    endif()
    string(APPEND _sonames "    \"${CMAKE_MATCH_1}\",\n")
    execute_process(COMMAND ${CMAKE_NM} -D --defined-only ${_file} OUTPUT_VARIABLE _symbols RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "tavo_lazy_shared_libraries: cannot read the symbols of ${_file}")
    endif()
    string(REGEX MATCHALL "[0-9a-f]+ [TW] [A-Za-z_][A-Za-z0-9_]*\n" _functions "${_symbols}")
    foreach(_line IN LISTS _functions)
      string(REGEX REPLACE "^[0-9a-f]+ [TW] ([A-Za-z0-9_]+)\n$" "\\1" _name "${_line}")
      # A function two of the libraries define is taken from the first, as the loader would.
      if(DEFINED _seen_${_name} OR _name MATCHES "^_")
        continue()
      endif()
      set(_seen_${_name} 1)
      string(APPEND _names_part "    \"${_name}\",\n")
      string(APPEND _library_of_part "${_library},")
      string(APPEND _stubs_part "    .globl ${_name}\n    .hidden ${_name}\n    .type ${_name}, @function\n${_name}:\n    jmp *tavo_lazy_slots+${_count}*8(%rip)\n"
                                "tavo_lazy_entry_${_count}:\n    pushq $${_count}\n    jmp tavo_lazy_common\n")
      string(APPEND _slots_part "    .quad tavo_lazy_entry_${_count}\n")
      math(EXPR _count "${_count} + 1")
      math(EXPR _part "${_count} % 128")
      if(_part EQUAL 0)
        _tavo_lazy_move_parts()
      endif()
    endforeach()
    _tavo_lazy_move_parts()
    math(EXPR _library "${_library} + 1")
  endforeach()
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/lazy/${target}_lazy_functions.cpp)
  file(CONFIGURE OUTPUT ${_out} @ONLY CONTENT "// Generated: the functions ${target} takes from libraries it loads at their first call.
extern \"C\" {
extern const char* const tavo_lazy_names[] = {
${_names}};
extern const unsigned short tavo_lazy_library_of[] = {${_library_of}};
extern const char* const tavo_lazy_libraries[] = {
${_sonames}};
extern const unsigned tavo_lazy_library_count = ${_library};
}
asm(R\"(
    .data
    .balign 8
    .globl tavo_lazy_slots
    .hidden tavo_lazy_slots
tavo_lazy_slots:
${_slots}
    .text
${_stubs})\");
")
  target_sources(${target} PRIVATE ${_out} ${PROJECT_SOURCE_DIR}/tests/support/LazyLibraries.cpp)
  # Test support, compiled into the program too: a warning there is the tests' kind, shown and
  # not fatal, whichever program takes it (the sources' properties where the target is made).
  set_source_files_properties(${_out} ${PROJECT_SOURCE_DIR}/tests/support/LazyLibraries.cpp TARGET_DIRECTORY ${target}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON COMPILE_OPTIONS -Wno-error)
  target_link_options(${target} PRIVATE -Wl,--as-needed)
endfunction()
