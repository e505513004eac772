# windows: yes
# export_formats_bench: every export format over a database imported from a generated GEDCOM file of 100,000
# persons, each beside the GEDCOM 5.5 export of the same database in the same run; with --gramps, gramps' own
# exports of the same data (gramps -O NAME -e out.gramps and -e out.csv, its tree made beforehand and not
# timed; its import of such a file runs for many minutes, so it is asked for). The HTML pages are exported
# twice: into a folder without them, and again over them (the user's Yes given), which takes no longer.
# Natively (Release, no sanitizers) and under Wine from the Windows build:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target export_formats_bench && build-bench/bench/export_formats_bench [persons] [--gramps]
#   cmake --build build-win64 --target export_formats_bench && wine build-win64/bin/export_formats_bench.exe
add_executable(export_formats_bench ${CMAKE_CURRENT_LIST_DIR}/export_formats_bench.cpp)
target_link_libraries(export_formats_bench PRIVATE vestrada_exchange)
target_link_libraries(export_formats_bench PRIVATE vestrada_build_paths)
