# Run by ctest before the tests: one ctest test per suite of the test program.
# Every test process pays the program's start-up (loading its libraries and the
# font configuration, about half a second), which a process per case paid two
# thousand times.
#
# quilmar_suite_tests(<program> <gtest filter> <label or empty> <tests file>)
function(quilmar_suite_tests program filter label tests_file)
  if(NOT EXISTS "${tests_file}" OR NOT "${tests_file}" IS_NEWER_THAN "${program}"
     OR NOT "${tests_file}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    execute_process(
      COMMAND "${program}" --gtest_list_tests "--gtest_filter=${filter}"
      TIMEOUT 120
      OUTPUT_VARIABLE output
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "Listing the tests of ${program} failed (${result}):\n${output}")
    endif()
    string(REPLACE ";" "," output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    # A suite whose every case skipped itself (no display, no reader installed)
    # ends with 77, which ctest shows as skipped.
    set(properties "ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;QUILMAR_ALL_SKIPPED_EXIT=77]==] SKIP_RETURN_CODE 77 TIMEOUT 900")
    if(label)
      string(APPEND properties " LABELS [==[${label}]==]")
    endif()
    set(script "")
    foreach(line IN LISTS lines)
      # Suite lines start in the first column ("Suite." or "Prefix/Suite.  # TypeParam = …").
      if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
        set(suite "${CMAKE_MATCH_1}")
        if(suite MATCHES "^DISABLED_")
          continue()
        endif()
        string(APPEND script
          "add_test([==[${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
          "set_tests_properties([==[${suite}]==] PROPERTIES ${properties})\n")
      endif()
    endforeach()
    file(WRITE "${tests_file}" "${script}")
  endif()
  include("${tests_file}")
endfunction()
