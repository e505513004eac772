# windows: yes
# gedcom_bench: GEDCOM conversion speed and memory of royal92.ged, pres2020.ged and generated files of 10,000 and
# 100,000 persons. Natively it runs the portable converter on a mapped view of the file; the Windows build runs
# Pendrax.dll's ConvertFile as the program does, output and log written to temporary files. Build it optimised
# and without sanitizers:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTRADA_SANITIZE=OFF
#   cmake --build build-bench --target gedcom_bench && build-bench/bench/gedcom_bench
# and under Wine from the 64-bit Windows build (this host runs no 32-bit code):
#   cmake --build build-win64 --target gedcom_bench
#   ( . scripts/wine-env; wine_use 64; VESTRADA_WINE_DESKTOP=private scripts/wine-run build-win64/bin/gedcom_bench.exe )
# Each row gives the best time of a few conversions and the processor time of that one (which moves less when
# others load the machine), the resident peak of one conversion (under Wine it counts Wine's own memory too, about
# 15 MB), that peak less what the process held before it converted, and the peak of the process's private memory.
#   gedcom_bench --generate 100000 big.ged   writes the generated file; gedcom_bench --measure big.ged 5 converts
#   it five times alone and prints the raw figures (under Wine name it as Z:\path\big.ged)
add_executable(gedcom_bench ${CMAKE_CURRENT_LIST_DIR}/gedcom_bench.cpp)
if(VESTRADA_WINDOWS)
  target_link_libraries(gedcom_bench PRIVATE Pendrax vestrada_platform psapi)
  target_include_directories(gedcom_bench PRIVATE ${CMAKE_SOURCE_DIR})
else()
  target_link_libraries(gedcom_bench PRIVATE pendrax_core)
endif()
target_link_libraries(gedcom_bench PRIVATE vestrada_build_paths)
