# Compiler launcher, warnings and sanitizers shared by every target.
#
# ccache: the build scripts export CCACHE_BASEDIR (the source root) and CCACHE_NOHASHDIR, so a
# clone in another folder hits the same cache entries. Nothing below may put the clone's
# absolute path into a compile command other than as a path argument under the source root.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# lld links the large sanitizer programs (the tests, the fuzz targets) about five times faster
# than the system linker; clang builds use it where it is installed (scripts/packages.txt has it).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  find_program(TAVO_LLD ld.lld)
  if(TAVO_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

add_library(tavo_options INTERFACE)
# A field left out of a designated initializer takes its declared default on purpose: that is how
# the code writes "the rest as usual", so it is no warning here.
target_compile_options(tavo_options INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
target_include_directories(tavo_options INTERFACE ${PROJECT_SOURCE_DIR})

if(TAVO_SANITIZE OR TAVO_FUZZ)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # The test programs' own sources (TAVO_PLAIN_TEST_CODE) are compiled with AddressSanitizer only:
  # the undefined-behaviour checks belong to the code under test, in the libraries, and leaving
  # them out of the test sources takes about an eighth off their compile. Every program still
  # links both runtimes.
  set(_plain_test $<BOOL:$<TARGET_PROPERTY:TAVO_PLAIN_TEST_CODE>>)
  target_compile_options(tavo_options INTERFACE
                         $<IF:${_plain_test},-fsanitize=address,-fsanitize=address$<COMMA>undefined>
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tavo_options INTERFACE ${_san})
endif()

if(TAVO_TSAN)
  if(TAVO_SANITIZE OR TAVO_FUZZ)
    message(FATAL_ERROR "TAVO_TSAN cannot share a build with TAVO_SANITIZE or TAVO_FUZZ")
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TAVO_TSAN needs clang (configure with CXX=clang++)")
  endif()
  target_compile_options(tavo_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tavo_options INTERFACE -fsanitize=thread)
endif()

# One sanitizer build serves the tests and the fuzz targets: everything is compiled with
# libFuzzer's coverage hooks, and only the fuzz targets link libFuzzer itself (tavo_fuzzer).
if(TAVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TAVO_FUZZ needs clang (configure with CXX=clang++)")
  endif()
  # Test programs (TAVO_PLAIN_TEST_CODE) leave the hooks out: the code under test lives in the
  # libraries, which keep them. So does the code no fuzz target runs, where the hooks only cost
  # compile and run time: a program's own sources (no fuzz target links another program's; the
  # fuzz targets' own keep them, TAVO_FUZZ_HARNESS) and the libraries marked TAVO_NO_FUZZ_HOOKS.
  set(_own_program_code $<AND:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,$<NOT:$<BOOL:$<TARGET_PROPERTY:TAVO_FUZZ_HARNESS>>>>)
  set(_no_hooks $<OR:$<BOOL:$<TARGET_PROPERTY:TAVO_PLAIN_TEST_CODE>>,$<BOOL:$<TARGET_PROPERTY:TAVO_NO_FUZZ_HOOKS>>,${_own_program_code}>)
  target_compile_options(tavo_options INTERFACE $<$<NOT:${_no_hooks}>:-fsanitize=fuzzer-no-link>)
  # The hooks' table of every instrumented code address (about 10 MB in each program) is read only
  # by libFuzzer: in the other programs the sanitizer runtime's default keeps its range and never
  # uses it. It sits in their writable data, which the leak checker reads word by word at every
  # exit (a code address never points into the heap), so the linker leaves it out of them: the
  # check at a test program's exit takes a few ms less (3 to 8 of about 26 to 28 in two
  # measurements), at the game program's about 5 (of 54).
  target_link_options(tavo_options INTERFACE
                      $<${_own_program_code}:LINKER:-T,${PROJECT_SOURCE_DIR}/cmake/NoCoveragePcTable.ld>)
endif()

# The sanitizer build's programs are linked at a fixed address: a position-independent program
# applies each of its relative relocations at every start (about a million and a half in the
# program under the sanitizers), and the tests and the fuzzing start the program, their own test
# programs and the fuzz targets well over a thousand times a run; that was about a twentieth of a
# program flow test's processor time. Nothing in that build needs a program's address to move.
# (The thread-checked tree keeps the default: its sixteen programs start once each.)
if(TAVO_SANITIZE OR TAVO_FUZZ)
  add_link_options(-no-pie)
endif()
