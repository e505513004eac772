# windows: yes
# report_editor_bench: a report-type script of 10,000 lines opened in the report-type editor and coloured
# whole (goal: under 200 ms under Wine), beside the floor of the same text put into a bare Scintilla control
# without colouring. Natively it measures the colouring of the lines alone, beside a bare scan of the same
# bytes. Build it without sanitizers and optimised:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target report_editor_bench
#   build-bench/bench/report_editor_bench
#   (Windows build, under Wine, beside SciLexer.dll) report_editor_bench.exe
if(VESTRADA_WINDOWS)
  # The editor's dialog comes from the program's resources.
  file(GLOB bench_resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/res/*.rc)
  add_executable(report_editor_bench ${CMAKE_CURRENT_LIST_DIR}/report_editor_bench.cpp ${bench_resources})
  target_link_libraries(report_editor_bench PRIVATE vestrada_report_ui)
else()
  add_executable(report_editor_bench ${CMAKE_CURRENT_LIST_DIR}/report_editor_bench.cpp)
  target_link_libraries(report_editor_bench PRIVATE vestrada_report_language)
endif()
