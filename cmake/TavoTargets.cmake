# Unity builds paste several sources into one: two files with a file-local helper of the same
# name clash there. Rename one (preferred), or leave files out with UNITY_SKIP <files...>
# (paths relative to the calling folder), or a whole target with NO_UNITY.
function(_tavo_unity_opt_outs target)
  cmake_parse_arguments(ARG "NO_UNITY" "" "UNITY_SKIP" ${ARGN})
  if(ARG_NO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  endif()
  foreach(_file IN LISTS ARG_UNITY_SKIP)
    set_source_files_properties(${_file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    # Remembered for other folders that compile the same file (tavo_apply_unity_skips).
    get_filename_component(_path ${_file} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY TAVO_UNITY_SKIP_FILES ${_path})
  endforeach()
endfunction()

# Keeps the files some folder left out of unity batches out of them in <dir> too.
function(tavo_apply_unity_skips dir)
  get_property(_files GLOBAL PROPERTY TAVO_UNITY_SKIP_FILES)
  if(_files)
    set_source_files_properties(${_files} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# tavo_subsystem_library(<target> DEPS <libs...> [OPTIONS <compile options...>]
#                        [NO_UNITY] [UNITY_SKIP <files...>])
# One static library per subsystem folder; its sources are every .cpp in the folder tree.
function(tavo_subsystem_library target)
  cmake_parse_arguments(ARG "NO_UNITY" "" "DEPS;OPTIONS;UNITY_SKIP" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE _hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _srcs)
    # Nothing compiled yet: a header-only target keeps the dependency graph in place.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE tavo_options ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${_srcs} ${_hdrs})
  target_link_libraries(${target} PUBLIC tavo_options ${ARG_DEPS})
  if(ARG_OPTIONS)
    target_compile_options(${target} PRIVATE ${ARG_OPTIONS})
  endif()
  set(_opt_outs UNITY_SKIP ${ARG_UNITY_SKIP})
  if(ARG_NO_UNITY)
    list(APPEND _opt_outs NO_UNITY)
  endif()
  _tavo_unity_opt_outs(${target} ${_opt_outs})
endfunction()

# tavo_test_folder(<folder under tests/> DEPS <libs...> [NO_UNITY] [UNITY_SKIP <files...>] [NO_PCH])
# All test sources of one folder make one executable, test_<folder with _>; CTest still
# lists, runs and reports every test by its own name. The GoogleTest headers are
# precompiled once per executable (NO_PCH opts out). UNITY_SKIP names files of the folder.
#
# TAVO_TEST_DATA_DIR names tests/<folder>/data relative to the directory the tests run in
# (the build tree's tests/ folder, which CTest uses): an absolute path would differ between
# clones and defeat the compiler cache for every test source.
function(tavo_test_folder folder)
  cmake_parse_arguments(ARG "NO_UNITY;NO_PCH" "" "DEPS;UNITY_SKIP" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _tests)
    return()
  endif()
  string(REPLACE "/" "_" _prefix ${folder})
  set(_exe test_${_prefix})
  add_executable(${_exe} ${_tests})
  target_link_libraries(${_exe} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  file(RELATIVE_PATH _data ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data)
  target_compile_definitions(${_exe} PRIVATE TAVO_TEST_DATA_DIR="${_data}")
  list(TRANSFORM ARG_UNITY_SKIP PREPEND ${folder}/)
  set(_opt_outs UNITY_SKIP ${ARG_UNITY_SKIP})
  if(ARG_NO_UNITY)
    list(APPEND _opt_outs NO_UNITY)
  endif()
  _tavo_unity_opt_outs(${_exe} ${_opt_outs})
  if(TAVO_TEST_PCH AND NOT ARG_NO_PCH)
    target_precompile_headers(${_exe} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  gtest_discover_tests(${_exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# tavo_fuzzer(<name> <source> DEPS <libs...>)
# Built in the same tree as the tests (TAVO_FUZZ): only the link adds libFuzzer.
function(tavo_fuzzer name src)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} ${src})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers fuzz_${name})
endfunction()
