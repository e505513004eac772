# windows: yes
# report_layout_bench: a descendants listing of a generated database of some 100,000 persons laid out into
# pages (pages per second), pages turned to at random (the slowest turn) and the peak memory, beside a bare
# walk of the document's records. Natively it makes the database and the document and measures the layout
# with fixed metrics; the Windows build lays out a document made natively, on the default printer or the
# screen, recording pages as metafiles. Build it without sanitizers and optimised:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target report_layout_bench
#   build-bench/bench/report_layout_bench --make /tmp/listing.ves
#   (Windows build, under Wine) report_layout_bench.exe Z:\tmp\listing.ves
add_executable(report_layout_bench ${CMAKE_CURRENT_LIST_DIR}/report_layout_bench.cpp)
if(VESTRADA_WINDOWS)
  target_link_libraries(report_layout_bench PRIVATE vestrada_report_ui psapi)
else()
  target_link_libraries(report_layout_bench PRIVATE vestrada_exchange)
endif()
target_link_libraries(report_layout_bench PRIVATE vestrada_build_paths)
