# windows: yes
# engine_bench: Tolvane beside SQLite (rollback journal and WAL) on the same person-shaped rows, each engine
# in a process of its own. Build it without sanitizers and optimised for figures that mean something:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target engine_bench
#   build-bench/bench/engine_bench [rows] [--memory=KB] [--commits=N] [--only=tolvane,sqlite] [--spill-batch=BLOCKS]
#                                  [--runs=N] [--busy] [--load=PROCESSES]
# --runs=3 runs every engine three times, alternating, and prints the median of each figure (and each run's
# seconds). --busy runs every round a second time beside a load of the bench's own (bench/busy_load.h:
# processes that keep the other cores, the memory and the disk busy, the same in every run) and prints both
# tables and each line's busy/quiet ratio for every engine. Beside each line: its page faults, its processor
# seconds and the machine's load average at its end.
# Natively SQLite is Debian's library (libsqlite3-dev); the Windows build compiles the same version from the
# source scripts/setup makes out of Debian's source package, so that the table under Wine sets Tolvane beside
# SQLite too (run it as scripts/wine-run build-win64/bin/engine_bench.exe ...). Where neither is to be had it
# measures Tolvane alone. The first lines say which build ran, under which Wine, and which SQLite.
# After the table, Tolvane's own figures: where the time of a row of the bulk insert and of the update and of a
# one-row commit goes (starting, the operations, early writes, ending: comparing, journal, file, syncs), the
# cache's misses and index nodes read, the heights of the index trees after the bulk insert, and the blocks
# each one-row commit changes, the 4 KB pieces it journals and writes, and its syncs.
# Run it at 500000 and 1400000 rows to see how the cost of a row grows with the file.
add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
target_link_libraries(engine_bench PRIVATE tolvane_engine)
if(VESTRADA_WINDOWS)
  target_link_libraries(engine_bench PRIVATE psapi)
  # SQLite's single-file source, made by scripts/setup from Debian's source package of the native version.
  set(engine_bench_sqlite ${VESTRADA_CACHE}/sqlite-source/amalgamation)
  if(EXISTS ${engine_bench_sqlite}/sqlite3.c AND EXISTS ${engine_bench_sqlite}/sqlite3.h)
    add_library(engine_bench_sqlite STATIC ${engine_bench_sqlite}/sqlite3.c)
    # Configured again when setup replaces or removes it (a new version installed natively).
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${engine_bench_sqlite}/sqlite3.c)
    # Built as SQLite builds by default (threadsafe; -O2 as Debian builds it), without the tree's warnings: its
    # code is not ours to mend. One change: SQLite's Windows files read and write at an offset given in an
    # OVERLAPPED, and Wine answers each such call with a round trip to its server, which Windows does not:
    # 5-10 times the time of every line of the table. Seeking first instead, as SQLite does on Windows CE and
    # as Tolvane's files do, takes no round trip.
    set_target_properties(engine_bench_sqlite PROPERTIES COMPILE_OPTIONS "-O2;-DSQLITE_WIN32_NO_OVERLAPPED")
    target_include_directories(engine_bench_sqlite SYSTEM INTERFACE ${engine_bench_sqlite})
    target_link_libraries(engine_bench PRIVATE engine_bench_sqlite)
    target_compile_definitions(engine_bench PRIVATE VESTRADA_BENCH_SQLITE)
  else()
    message(STATUS "engine_bench: no SQLite at ${engine_bench_sqlite} (scripts/setup makes it): Tolvane alone")
  endif()
else()
  find_package(SQLite3)
  if(SQLite3_FOUND)
    target_link_libraries(engine_bench PRIVATE SQLite::SQLite3)
    target_compile_definitions(engine_bench PRIVATE VESTRADA_BENCH_SQLITE)
  endif()
endif()
