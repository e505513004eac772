# windows: yes
# report_run_bench: the shipped descendants report of the root of a generated tree of 100,000 persons, run and
# laid out, beside Gramps' command-line descendant report of the same tree (report_run_bench --gramps, natively;
# its time is kept for later runs and for the Windows build). Build it without sanitizers and optimised:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target report_run_bench
#   build-bench/bench/report_run_bench [--gramps] [PERSONS]
#   (Windows build, under Wine) report_run_bench.exe
add_executable(report_run_bench ${CMAKE_CURRENT_LIST_DIR}/report_run_bench.cpp)
target_link_libraries(report_run_bench PRIVATE vestrada_exchange)
target_link_libraries(report_run_bench PRIVATE vestrada_build_paths)
