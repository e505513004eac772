# windows: yes
# engine_bench: Tolvane beside SQLite (rollback journal and WAL) on the same person-shaped rows, each engine
# in a process of its own. Build it without sanitizers and optimised for figures that mean something:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target engine_bench
#   build-bench/bench/engine_bench [rows] [--memory=KB] [--commits=N] [--only=tolvane] [--spill-batch=BLOCKS]
# Where SQLite is not to be had (the Windows build) it measures Tolvane alone; the first lines say which build
# ran. After the table, Tolvane's own figures: where the time of a row of the bulk insert and of the update and
# of a one-row commit goes (starting, the operations, early writes, ending: comparing, journal, file, syncs),
# the cache's misses and index nodes read, the heights of the index trees after the bulk insert, and the
# blocks each one-row commit changes, the 4 KB pieces it journals and writes, and its syncs.
# Run it at 500000 and 1400000 rows to see how the cost of a row grows with the file.
find_package(SQLite3)
add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
target_link_libraries(engine_bench PRIVATE tolvane_engine)
if(SQLite3_FOUND)
  target_link_libraries(engine_bench PRIVATE SQLite::SQLite3)
  target_compile_definitions(engine_bench PRIVATE VESTRADA_BENCH_SQLITE)
endif()
if(VESTRADA_WINDOWS)
  target_link_libraries(engine_bench PRIVATE psapi)
endif()
