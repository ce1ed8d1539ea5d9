# Run by CTest before the tests (a TEST_INCLUDE_FILES script written by tavo_test_folder):
# lists the test suites of one test program and adds one CTest test per suite, named after the
# suite, that runs the program once for all of that suite's tests. Starting a sanitizer-built
# test program costs about a tenth of a second, more than most unit tests themselves take;
# a process per suite instead of per test saves a few minutes of every two-processor run.
# Expects _exe (the program) and _dir (where it runs).
if(NOT EXISTS "${_exe}")
  get_filename_component(_name "${_exe}" NAME)
  add_test("${_name}_NOT_BUILT" "${_exe}")
  return()
endif()
execute_process(COMMAND "${_exe}" --gtest_list_tests WORKING_DIRECTORY "${_dir}" TIMEOUT 60
                OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  # Listing failed (the program crashed at start): a test that runs it shows why.
  get_filename_component(_name "${_exe}" NAME)
  add_test("${_name}_LISTING_FAILED" "${_exe}" --gtest_list_tests)
  set_tests_properties("${_name}_LISTING_FAILED" PROPERTIES WORKING_DIRECTORY "${_dir}")
  return()
endif()
string(REPLACE ";" "," _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
foreach(_line IN LISTS _lines)
  # A suite's line is its name and a dot, at the start of the line (a typed or parameterised
  # suite's comment follows it); its tests are the indented lines below it.
  if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(_suite "${CMAKE_MATCH_1}")
    if(NOT _suite MATCHES "(^|/)DISABLED_")
      # Two programs with a suite of the same name: the later one's test is named after its
      # program too, so that neither replaces the other.
      set(_test "${_suite}")
      get_property(_taken GLOBAL PROPERTY TAVO_SUITE_TESTS)
      list(FIND _taken "${_suite}" _at)
      if(_at GREATER -1)
        get_filename_component(_program "${_exe}" NAME)
        set(_test "${_program}:${_suite}")
      endif()
      set_property(GLOBAL APPEND PROPERTY TAVO_SUITE_TESTS "${_suite}")
      add_test("${_test}" "${_exe}" "--gtest_filter=${_suite}.*" --gtest_brief=1)
      set_tests_properties("${_test}" PROPERTIES WORKING_DIRECTORY "${_dir}")
    endif()
  endif()
endforeach()
