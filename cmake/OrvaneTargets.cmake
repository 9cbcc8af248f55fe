# Helpers shared by every folder's CMakeLists.txt.

# Adds each listed subdirectory. A listed folder without a CMakeLists.txt is an
# error: skipping it would leave a whole part of the build out in silence.
function(orvane_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} is listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

set(ORVANE_GUI_TEST_ASAN_OPTIONS "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")

# orvane_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT seconds])
# One GoogleTest executable whose cases CTest lists one by one.
function(orvane_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(display_lock)
  if("gui" IN_LIST T_LABELS OR "e2e" IN_LIST T_LABELS)
    # Windows and pointer input share the one X display: such tests take turns.
    # The toolkit's threads are still ending at exit, where the leak checker
    # stops the world and now and then crashes itself; our own code is leak
    # checked by the headless tests.
    set(display_lock RESOURCE_LOCK x_display ENVIRONMENT "${ORVANE_GUI_TEST_ASAN_OPTIONS}")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}" ${display_lock})
endfunction()

# orvane_add_benchmark(NAME name SOURCES ... LIBS ...)
function(orvane_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
