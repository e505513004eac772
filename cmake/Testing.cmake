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

# The main of the native test programs: GoogleTest's, and the runner of the suites' ctest entries.
if(NOT VESTRADA_WINDOWS)
  add_library(vestrada_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(vestrada_test_main PUBLIC GTest::gtest)
endif()

# vestrada_test_cases(<target>): the ctest entries of a native test program, written after each build from the
# cases it lists (cmake/TestCases.cmake).
function(vestrada_test_cases name)
  set(cases_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  # The entries are written again when the way of writing them changes: the program is linked again for it.
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/TestCases.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_PROGRAM=$<TARGET_FILE:${name}> -D TEST_FILE=${cases_file}
            -D TEST_DIR=${CMAKE_CURRENT_BINARY_DIR} -D TEST_TIMEOUT=300
            -D TEST_ENVIRONMENT=vestrada_test_environment -P ${CMAKE_SOURCE_DIR}/cmake/TestCases.cmake
    BYPRODUCTS ${cases_file}
    VERBATIM)
  file(WRITE ${include_file}
    "set(vestrada_test_environment [==[${VESTRADA_TEST_ENVIRONMENT}]==])\n"
    "if(EXISTS [==[${cases_file}]==])\n"
    "  include([==[${cases_file}]==])\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# The test files of a program compile in batches, a batch being one source that includes them: GoogleTest's
# header and the headers that a folder's tests share are read once for a batch instead of once for each
# file, and reading them costs more than compiling most test files' own code. So the test files of a folder
# stand together: no two of them give a name of their own at file scope (in an anonymous namespace too) the
# same spelling, nor one that a header of the code under test declares, and none defines a macro. The
# batches include the files by their paths in the source tree, so that the compile cache serves every
# checkout alike.
set(VESTRADA_TEST_BATCH 6 CACHE STRING "Test files compiled as one source")

# vestrada_test_batches(<out> <name> <sources>...): the sources to compile for the test program <name>: its
# C++ files in batches of at most VESTRADA_TEST_BATCH, as even as they come, the others (resource scripts) as
# they are.
function(vestrada_test_batches out name)
  set(result)
  set(files)
  foreach(source ${ARGN})
    if(source MATCHES "\\.cpp$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE full)
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${full})
      list(APPEND files ${relative})
    else()
      list(APPEND result ${source})
    endif()
  endforeach()
  list(LENGTH files count)
  if(count EQUAL 0)
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  math(EXPR batches "(${count} + ${VESTRADA_TEST_BATCH} - 1) / ${VESTRADA_TEST_BATCH}")
  math(EXPR last "${batches} - 1")
  foreach(batch RANGE ${last})
    set(content "// The test files of one compile (cmake/Testing.cmake).\n")
    math(EXPR first "${batch} * ${count} / ${batches}")
    math(EXPR end "(${batch} + 1) * ${count} / ${batches} - 1")
    foreach(index RANGE ${first} ${end})
      list(GET files ${index} file)
      string(APPEND content "#include \"${file}\"\n")
    endforeach()
    set(batch_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/${batch}.cpp)
    # Written only when it changes, so that configuring again compiles nothing again.
    file(CONFIGURE OUTPUT ${batch_file} CONTENT "${content}")
    list(APPEND result ${batch_file})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# vestrada_test(<name> SOURCES ... [LIBS ...] [GUI] [CASES_PER_SHARD <n>])
#
# Natively the cases of a suite make one ctest entry, which runs them in turn (cmake/TestCases.cmake), and
# the cases of a parameterised test a few to an entry. Under Wine a process per case is far too slow, so an
# executable runs as ctest entries <name>/<k>of<n>, GoogleTest's sharding handing each its share of the
# cases: one shard for every so many cases the sources declare (fewer for GUI tests, whose cases open
# windows, and as CASES_PER_SHARD says for an executable of long cases), so that the shards stay short as
# tests are added and each ends well within its time limit on a machine whose every core is busy; and no shorter,
# for each shard boots a Wine desktop of its own, some 2.5 CPU seconds before its first case. Every
# Windows test process runs on a desktop of its own (scripts/wine-run: a private copy of the prepared Wine
# prefix, so its own wineserver, registry and clipboard, and its own X server): the tests find their dialogs
# and drive focus and keys there, and no two of them act on each other's windows, so ctest runs them side by
# side like the native ones.
set(VESTRADA_GUI_CASES_PER_SHARD 20 CACHE STRING "Test cases a shard of a Windows GUI test executable runs")
set(VESTRADA_CASES_PER_SHARD 320 CACHE STRING "Test cases a shard of any other Windows test executable runs")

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
  vestrada_test_batches(sources ${name} ${T_SOURCES})
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  # GCC takes a type of an anonymous namespace in an included file for one of a header's.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(VESTRADA_WINDOWS)
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main vestrada_build_paths)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} vestrada_test_main vestrada_build_paths)
  endif()
  # A test file's own code runs little, and unoptimised it compiles in three quarters of the time; the code
  # under test keeps the build's optimisation.
  target_compile_options(${name} PRIVATE -O0)
  # A case or shard that runs for minutes is a fault to see, not to wait for; the limit leaves room for the
  # heaviest data cases (a whole test file imported, exported and compared) on a machine of two cores that
  # runs the Windows tests beside them. A parameterised case is named by
  # its index, not by its value printed: printed values hold addresses, and a name that changes from build to
  # build loses ctest's record of how long the case takes, by which it starts the longest cases first.
  if(NOT VESTRADA_WINDOWS)
    vestrada_test_cases(${name})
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
