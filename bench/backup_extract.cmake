# windows: yes
# backup_extract_bench: the backup of a database of about 100 MB beside gzip -6 on the same file, and the
# extract of 10 generations of ancestors from the generated database of 100,000 persons; given the Windows
# build's program of the same benchmark, both also under Wine. Build both without sanitizers and optimised:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target backup_extract_bench
#   cmake --build build-win64 --target backup_extract_bench
#   build-bench/bench/backup_extract_bench --keep /var/tmp/bench --windows build-win64/bin/backup_extract_bench.exe
add_executable(backup_extract_bench ${CMAKE_CURRENT_LIST_DIR}/backup_extract_bench.cpp)
target_link_libraries(backup_extract_bench PRIVATE vestrada_exchange)
target_link_libraries(backup_extract_bench PRIVATE vestrada_build_paths)
if(VESTRADA_WINDOWS)
  target_link_libraries(backup_extract_bench PRIVATE psapi)
endif()
