# windows: yes
# report_convert_bench: a text report of 1,000 pages (and one of 10,000, to show that the memory stays the
# same) converted to HTML, LaTeX, RTF and text, in MB of output per second and peak private memory, beside a
# plain copy of the document as the floor. The goal: 20 MB/s natively, and under Wine no less than half the
# native figure. Build it without sanitizers and optimised:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target report_convert_bench && build-bench/bench/report_convert_bench
#   (Windows build, under Wine) report_convert_bench.exe
add_executable(report_convert_bench ${CMAKE_CURRENT_LIST_DIR}/report_convert_bench.cpp)
target_link_libraries(report_convert_bench PRIVATE vestrada_report_output)
if(VESTRADA_WINDOWS)
  target_link_libraries(report_convert_bench PRIVATE psapi)
endif()
