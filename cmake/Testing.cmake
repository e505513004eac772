# GoogleTest from Debian's source package, built with whichever toolchain is in use.
enable_testing()

set(VESTRADA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
if(VESTRADA_WINDOWS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
endif()
add_subdirectory(${VESTRADA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

include(GoogleTest)

# Test data written by other programs, read in place and never edited.
# A worktree elsewhere names it with -DVESTRADA_TESTDATA=<folder>.
if(NOT VESTRADA_TESTDATA)
  get_filename_component(VESTRADA_TESTDATA ${CMAKE_SOURCE_DIR}/../shared/testdata ABSOLUTE)
endif()

# Every test draws with the same fonts on every machine: a fontconfig of the build's own (tests/fonts), which
# Chromium, LibreOffice, Poppler and Wine read instead of the machine's, with its cache in the build folder.
set(VESTRADA_FONT_CACHE ${CMAKE_BINARY_DIR}/fonts/cache)
configure_file(${CMAKE_SOURCE_DIR}/tests/fonts/fonts.conf.in ${CMAKE_BINARY_DIR}/fonts/fonts.conf @ONLY)
set(VESTRADA_TEST_ENVIRONMENT "FONTCONFIG_FILE=${CMAKE_BINARY_DIR}/fonts/fonts.conf")

# The folders tests read in place (the source tree, the test data), in a header of the build's own that only
# the files reading them include (tests/support/build_paths.h.in).
configure_file(${CMAKE_SOURCE_DIR}/tests/support/build_paths.h.in ${CMAKE_BINARY_DIR}/build_paths/build_paths.h @ONLY)
add_library(vestrada_build_paths INTERFACE)
target_include_directories(vestrada_build_paths INTERFACE ${CMAKE_BINARY_DIR}/build_paths)

# vestrada_test(<name> SOURCES ... [LIBS ...] [GUI] [CASES_PER_SHARD <n>])
#
# Natively each test case is its own ctest entry. Under Wine a process per case is far too slow, so an
# executable runs as ctest entries <name>/<k>of<n>, GoogleTest's sharding handing each its share of the
# cases: one shard for every so many cases the sources declare (fewer for GUI tests, whose cases open
# windows, and as CASES_PER_SHARD says for an executable of long cases), so that the shards stay short as
# tests are added and each ends well within its time limit on a machine whose every core is busy. Every
# Windows test process runs on a desktop of its own (scripts/wine-run: a private copy of the prepared Wine
# prefix, so its own wineserver, registry and clipboard, and its own X server): the tests find their dialogs
# and drive focus and keys there, and no two of them act on each other's windows, so ctest runs them side by
# side like the native ones.
set(VESTRADA_GUI_CASES_PER_SHARD 12 CACHE STRING "Test cases a shard of a Windows GUI test executable runs")
set(VESTRADA_CASES_PER_SHARD 40 CACHE STRING "Test cases a shard of any other Windows test executable runs")

# vestrada_shard_names(<out> <name> <count>): the ctest entries of a test run in <count> shards, in the order
# of the shards' indexes: <name>/<k>of<count>, or <name> itself when there is one.
function(vestrada_shard_names out name count)
  set(names)
  if(count EQUAL 1)
    set(names ${name})
  else()
    foreach(number RANGE 1 ${count})
      list(APPEND names ${name}/${number}of${count})
    endforeach()
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The number of test cases the sources declare (each TEST, TEST_F or TEST_P counted once).
function(vestrada_count_test_cases out)
  set(count 0)
  foreach(source ${ARGN})
    if(source MATCHES "\\.cpp$")
      file(STRINGS ${source} cases REGEX "^[ \t]*TEST(_F|_P)?\\(")
      list(LENGTH cases found)
      math(EXPR count "${count} + ${found}")
    endif()
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

function(vestrada_test name)
  cmake_parse_arguments(T "GUI" "CASES_PER_SHARD" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main vestrada_build_paths)
  # A test file's own code runs little, and unoptimised it compiles in three quarters of the time; the code
  # under test keeps the build's optimisation.
  target_compile_options(${name} PRIVATE -O0)
  # A case or shard that runs for minutes is a fault to see, not to wait for; the limit leaves room for the
  # heaviest data cases (a whole test file imported, exported and compared) on a machine of two cores that
  # runs the Windows tests beside them. A parameterised case is named by
  # its index, not by its value printed: printed values hold addresses, and a name that changes from build to
  # build loses ctest's record of how long the case takes, by which it starts the longest cases first.
  if(NOT VESTRADA_WINDOWS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT 300 ENVIRONMENT "${VESTRADA_TEST_ENVIRONMENT}")
    return()
  endif()

  set(per_shard ${VESTRADA_CASES_PER_SHARD})
  if(T_GUI)
    set(per_shard ${VESTRADA_GUI_CASES_PER_SHARD})
  endif()
  if(T_CASES_PER_SHARD)
    set(per_shard ${T_CASES_PER_SHARD})
  endif()
  vestrada_count_test_cases(cases ${T_SOURCES})
  math(EXPR shards "(${cases} + ${per_shard} - 1) / ${per_shard}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  vestrada_shard_names(tests ${name} ${shards})
  # scripts/wine-run brings the test's desktop up with it first.
  add_dependencies(${name} desktop_ready)
  foreach(test IN LISTS tests)
    list(FIND tests ${test} shard)
    add_test(NAME ${test} COMMAND ${name})
    set_tests_properties(${test} PROPERTIES TIMEOUT 300
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard};VESTRADA_WINE_DESKTOP=private;${VESTRADA_TEST_ENVIRONMENT}")
  endforeach()
endfunction()
