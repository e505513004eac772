# windows: yes
# langtool_bench: the translation tool loading the master language file with a translation of every key (and
# of every other key) and finding every missing key, beside the floor, the program's own loader reading the
# same files. Natively the document alone; in the Windows build also through the tool's window, under Wine:
#   cmake --build build-win --target langtool_bench   (or build-win64)
#   scripts/wine-run build-win/bin/langtool_bench.exe
# Build the native one without sanitizers and optimised:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target langtool_bench
#   build-bench/bench/langtool_bench [language file]
if(VESTRADA_WINDOWS)
  add_executable(langtool_bench ${CMAKE_CURRENT_LIST_DIR}/langtool_bench.cpp ${CMAKE_SOURCE_DIR}/langtool/res/langtool.rc)
  target_link_libraries(langtool_bench PRIVATE langtool_window vestrada_language)
else()
  add_executable(langtool_bench ${CMAKE_CURRENT_LIST_DIR}/langtool_bench.cpp)
  target_link_libraries(langtool_bench PRIVATE langtool_document vestrada_language)
endif()
target_link_libraries(langtool_bench PRIVATE vestrada_build_paths)
