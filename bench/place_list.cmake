# windows: yes
# place_list_bench: the place list of the database imported from the generated GEDCOM file of 100,000 persons
# (royal92.ged and pres2020.ged copied over and over): the flat list and the hierarchy read from the place
# rows, the hierarchy built and, in the Windows build, filled into a tree view as the place list's page does and
# the flat list read in the program's reading dialog, with the longest a message waited meanwhile;
# and the rename of a place used by 10,000 rows in one transaction. Each beside its floor: the bare walk of
# the same index over the same rows, and for the rename the same rows rewritten by the engine alone. Build it
# without sanitizers and optimised:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target place_list_bench
#   build-bench/bench/place_list_bench [database [place rows]]
# Without a database it imports the generated file first (a minute or so) and keeps the database in the
# temporary folder, naming it, so that the next run can be given it. With a number of place rows the run's copy
# of the database is first given rows of places of their own up to that many (the generated file has about
# 70,000), so that the reading is measured on a larger database.
if(VESTRADA_WINDOWS)
  # The reading dialog comes from the program's resources.
  file(GLOB place_list_bench_resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/res/*.rc)
endif()
add_executable(place_list_bench ${CMAKE_CURRENT_LIST_DIR}/place_list_bench.cpp ${place_list_bench_resources})
target_link_libraries(place_list_bench PRIVATE vestrada_exchange)
target_link_libraries(place_list_bench PRIVATE vestrada_build_paths)
if(VESTRADA_WINDOWS)
  # The tree view is filled and the flat list read in its dialog by the place list's own code.
  target_link_libraries(place_list_bench PRIVATE vestrada_records_ui)
  target_compile_definitions(place_list_bench PRIVATE VESTRADA_BENCH_TREE_VIEW)
endif()
