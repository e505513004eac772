# windows: yes
# report_generate_bench: what the user waits for the shipped descendants report of the root of a generated tree
# of 100,000 persons: the run in the program's generation dialog and the layout in a report window, under
# Wine, beside the same run stepped without windows and Gramps' time (kept by report_run_bench --gramps).
# The Windows build only: natively there is no dialog.
#   (Windows build, under Wine) report_generate_bench.exe [PERSONS]
if(VESTRADA_WINDOWS)
  # The generation dialog and the layout's progress dialog come from the program's resources.
  file(GLOB bench_resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/res/*.rc)
  add_executable(report_generate_bench ${CMAKE_CURRENT_LIST_DIR}/report_generate_bench.cpp ${bench_resources})
  target_link_libraries(report_generate_bench PRIVATE vestrada_report_ui)
  target_link_libraries(report_generate_bench PRIVATE vestrada_build_paths)
endif()
