# Unity builds (TAVO_UNITY) paste a target's sources into batches of TAVO_UNITY_BATCH_SIZE.
# The batch files name their sources relative to the source root (CMake's own unity files
# hold absolute paths, which would differ between clones and defeat the compiler cache).
# Two files with a file-local helper of the same name clash in a batch: rename one
# (preferred), or leave files out with UNITY_SKIP <files...> (relative to the calling
# folder), or set the source property SKIP_UNITY_BUILD_INCLUSION, or opt the whole target
# out with NO_UNITY.
#
# tavo_unity_sources(<target> <out var> SOURCES <files...> [UNITY_SKIP <files...>] [NO_UNITY])
# gives the list to compile for <target>: the batches, the files left out, and the batched
# files marked as not compiled on their own. Targets not made by the functions below (tools)
# may call it themselves.
function(tavo_unity_sources target out_var)
  cmake_parse_arguments(ARG "NO_UNITY" "" "SOURCES;UNITY_SKIP" ${ARGN})
  set(_result ${ARG_SOURCES})
  if(NOT TAVO_UNITY OR ARG_NO_UNITY)
    set(${out_var} ${_result} PARENT_SCOPE)
    return()
  endif()
  set(_skip)
  foreach(_file IN LISTS ARG_UNITY_SKIP)
    get_filename_component(_path ${_file} ABSOLUTE)
    list(APPEND _skip ${_path})
  endforeach()
  set(_batched)
  foreach(_src IN LISTS ARG_SOURCES)
    get_source_file_property(_skip_prop ${_src} SKIP_UNITY_BUILD_INCLUSION)
    if(_src MATCHES "\\.cpp$" AND NOT _src IN_LIST _skip AND NOT _skip_prop)
      list(APPEND _batched ${_src})
    endif()
  endforeach()
  list(LENGTH _batched _count)
  if(_count LESS 2)
    set(${out_var} ${_result} PARENT_SCOPE)
    return()
  endif()
  set_source_files_properties(${_batched} PROPERTIES HEADER_FILE_ONLY ON)
  set(_batch 0)
  set(_in_batch 0)
  set(_text "")
  foreach(_src IN LISTS _batched)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_src})
    string(APPEND _text "#include \"${_rel}\"\n")
    math(EXPR _in_batch "${_in_batch} + 1")
    if(_in_batch EQUAL TAVO_UNITY_BATCH_SIZE)
      set(_file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${_batch}.cpp)
      file(CONFIGURE OUTPUT ${_file} CONTENT "// Generated unity batch of ${target}.\n${_text}")
      list(APPEND _result ${_file})
      math(EXPR _batch "${_batch} + 1")
      set(_in_batch 0)
      set(_text "")
    endif()
  endforeach()
  if(_in_batch GREATER 0)
    set(_file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${_batch}.cpp)
    file(CONFIGURE OUTPUT ${_file} CONTENT "// Generated unity batch of ${target}.\n${_text}")
    list(APPEND _result ${_file})
  endif()
  set(${out_var} ${_result} PARENT_SCOPE)
endfunction()

# tavo_subsystem_library(<target> DEPS <libs...> [OPTIONS <compile options...>]
#                        [NO_UNITY] [UNITY_SKIP <files...>] [EXCLUDE_DIRS <dirs...>])
# One static library per subsystem folder; its sources are every .cpp in the folder tree,
# except those under EXCLUDE_DIRS (subfolders relative to the calling folder, e.g. debug
# tools left out of the player's build).
function(tavo_subsystem_library target)
  cmake_parse_arguments(ARG "NO_UNITY" "" "DEPS;OPTIONS;UNITY_SKIP;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE _hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(_dir IN LISTS ARG_EXCLUDE_DIRS)
    set(_prefix ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/)
    string(LENGTH ${_prefix} _prefix_len)
    foreach(_list _srcs _hdrs)
      set(_kept)
      foreach(_file IN LISTS ${_list})
        string(SUBSTRING ${_file} 0 ${_prefix_len} _head)
        if(NOT _head STREQUAL _prefix)
          list(APPEND _kept ${_file})
        endif()
      endforeach()
      set(${_list} ${_kept})
    endforeach()
  endforeach()
  if(NOT _srcs)
    # Nothing compiled yet: a header-only target keeps the dependency graph in place.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE tavo_options ${ARG_DEPS})
    return()
  endif()
  set(_opt_outs UNITY_SKIP ${ARG_UNITY_SKIP})
  if(ARG_NO_UNITY)
    list(APPEND _opt_outs NO_UNITY)
  endif()
  tavo_unity_sources(${target} _srcs SOURCES ${_srcs} ${_opt_outs})
  add_library(${target} STATIC ${_srcs} ${_hdrs})
  target_link_libraries(${target} PUBLIC tavo_options ${ARG_DEPS})
  if(ARG_OPTIONS)
    target_compile_options(${target} PRIVATE ${ARG_OPTIONS})
  endif()
endfunction()

# tavo_test_folder(<folder under tests/> DEPS <libs...> [NO_UNITY] [UNITY_SKIP <files...>] [NO_PCH] [PER_TEST]
#                  [RECURSE [EXCLUDE_DIRS <dirs...>]] [ONLY <file names...>])
# All test sources of one folder make one executable, test_<folder with _>. CTest runs and
# reports each of its test suites as one test, named after the suite (cmake/TavoSuiteTests.cmake);
# PER_TEST makes every test a CTest test of its own, for programs whose tests each take long
# enough that one process per test costs nothing and spreads them over the processors (the
# program flow tests). The GoogleTest headers are
# precompiled once per executable when TAVO_TEST_PCH is on (NO_PCH opts a folder out).
# UNITY_SKIP names files of the folder (with their sub-folder under RECURSE). RECURSE takes
# the sources of the folder's topic sub-folders into the same executable, except those under
# EXCLUDE_DIRS (sub-folders that have a test program of their own). ONLY, when not empty, keeps
# just the sources of those names (without their folder): a tree that runs a few of a folder's
# tests builds no others.
#
# TAVO_TEST_DATA_DIR names tests/<folder>/data relative to the directory the tests run in
# (the build tree's tests/ folder, which CTest uses): an absolute path would differ between
# clones and defeat the compiler cache for every test source.
function(tavo_test_folder folder)
  cmake_parse_arguments(ARG "NO_UNITY;NO_PCH;RECURSE;PER_TEST" "" "DEPS;UNITY_SKIP;EXCLUDE_DIRS;ONLY" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    foreach(_dir IN LISTS ARG_EXCLUDE_DIRS)
      set(_kept)
      foreach(_file IN LISTS _tests)
        string(FIND ${_file} ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${_dir}/ _at)
        if(NOT _at EQUAL 0)
          list(APPEND _kept ${_file})
        endif()
      endforeach()
      set(_tests ${_kept})
    endforeach()
  else()
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  endif()
  if(ARG_ONLY)
    set(_kept)
    foreach(_file IN LISTS _tests)
      get_filename_component(_name ${_file} NAME)
      if(_name IN_LIST ARG_ONLY)
        list(APPEND _kept ${_file})
      endif()
    endforeach()
    set(_tests ${_kept})
  endif()
  if(NOT _tests)
    return()
  endif()
  string(REPLACE "/" "_" _prefix ${folder})
  set(_exe test_${_prefix})
  list(TRANSFORM ARG_UNITY_SKIP PREPEND ${folder}/)
  set(_opt_outs UNITY_SKIP ${ARG_UNITY_SKIP})
  if(ARG_NO_UNITY)
    list(APPEND _opt_outs NO_UNITY)
  endif()
  tavo_unity_sources(${_exe} _tests SOURCES ${_tests} ${_opt_outs})
  add_executable(${_exe} ${_tests})
  target_link_libraries(${_exe} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  file(RELATIVE_PATH _data ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data)
  target_compile_definitions(${_exe} PRIVATE TAVO_TEST_DATA_DIR="${_data}")
  # The test sources themselves are compiled plainly in the sanitizer builds: without the optimiser
  # and without the fuzzer's coverage hooks (see Toolchain.cmake). The code under test, in the
  # libraries, keeps both; the test folders were about half of a cold build, and this halves them.
  # Under ThreadSanitizer they keep its checks (a test's own thread reads what the code's write),
  # only the optimiser goes: it took a third of the thread-checked tree's compile time.
  # In the address-checked build they carry no line tables either (a tenth of their compile): a
  # failed expectation names its file and line by itself, a sanitizer's report still names each
  # test function, and the code under test keeps its lines. The thread-checked tree keeps them,
  # where a race's report points at a test's own line as often as at the code's.
  set_target_properties(${_exe} PROPERTIES TAVO_PLAIN_TEST_CODE ON)
  if(TAVO_SANITIZE OR TAVO_FUZZ)
    target_compile_options(${_exe} PRIVATE -O0 -g0)
  elseif(TAVO_TSAN)
    target_compile_options(${_exe} PRIVATE -O0)
  endif()
  if(TAVO_TEST_PCH AND NOT ARG_NO_PCH)
    target_precompile_headers(${_exe} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  if(ARG_PER_TEST)
    gtest_discover_tests(${_exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  else()
    set(_suites ${CMAKE_CURRENT_BINARY_DIR}/${_exe}_suites.cmake)
    file(GENERATE OUTPUT ${_suites} CONTENT
         "set(_exe \"$<TARGET_FILE:${_exe}>\")\nset(_dir \"${CMAKE_CURRENT_BINARY_DIR}\")\ninclude(\"${PROJECT_SOURCE_DIR}/cmake/TavoSuiteTests.cmake\")\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_suites})
  endif()
endfunction()

# tavo_fuzzer(<name> <source> DEPS <libs...>)
# Built in the same tree as the tests (TAVO_FUZZ): only the link adds libFuzzer.
function(tavo_fuzzer name src)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} ${src})
  # The target's own source, a thin harness over the code it feeds, is compiled without the
  # optimiser, as the test sources are: that takes a third off compiling the fuzz targets, some
  # five processor-minutes of a cold build. The code under test, in the libraries, keeps the
  # optimiser and the coverage hooks.
  target_compile_options(fuzz_${name} PRIVATE -O0)
  # The harness keeps the fuzzer's coverage hooks (see Toolchain.cmake): its own branches guide
  # the fuzzing too.
  set_target_properties(fuzz_${name} PROPERTIES TAVO_FUZZ_HARNESS ON)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers fuzz_${name})
endfunction()

# tavo_test_runs_program(<test program> <program> <definition>)
# The test program starts the program itself: the program is built before it, and its path is
# given to the test code as <definition>. Both are known only at the end of the top directory,
# where every target exists (nothing is done where the tests are not built).
function(tavo_test_runs_program test program definition)
  # The arguments are put in now: a deferred call's own would be read when it runs.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _tavo_test_runs_program [[${test}]] [[${program}]] [[${definition}]])")
endfunction()
function(_tavo_test_runs_program test program definition)
  if(TARGET ${test})
    add_dependencies(${test} ${program})
    target_compile_definitions(${test} PRIVATE ${definition}="$<TARGET_FILE:${program}>")
  endif()
endfunction()
