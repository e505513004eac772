# windows: yes
# collections_bench: the trees of SORTLIST and MAP beside std::multimap doing the same work, 100,000 keys in
# ascending, descending, closing-in and random order, filled, found and walked. Build it without sanitizers
# and optimised:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target collections_bench
#   build-bench/bench/collections_bench [keys] [--runs=N]
# In the Windows build it runs under Wine, the SORTLIST comparing with CompareStringA as the program does.
# It exits with 2 when a tree takes more than three times the multimap's time for some order.
add_executable(collections_bench ${CMAKE_CURRENT_LIST_DIR}/collections_bench.cpp)
target_link_libraries(collections_bench PRIVATE vestrada_report_language)
