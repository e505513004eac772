# backup_fuzz: backup files, as made and damaged, through the restore to a free place and over a database.
# The seeds are backups that backup_fuzz_seeds makes at build time of a family imported from the test data,
# and damaged copies of them.
add_executable(backup_fuzz_seeds ${CMAKE_CURRENT_LIST_DIR}/backup_fuzz_seeds.cpp)
target_link_libraries(backup_fuzz_seeds PRIVATE vestrada_exchange)
set(backup_fuzz_seed_dir ${CMAKE_CURRENT_BINARY_DIR}/backup-fuzz-seeds)
add_custom_command(OUTPUT ${backup_fuzz_seed_dir}/family.vbk
  COMMAND backup_fuzz_seeds ${backup_fuzz_seed_dir} ${CMAKE_SOURCE_DIR}/lang/English.lan
          ${VESTRADA_TESTDATA}/gedcom/shakespeare.ged
  DEPENDS backup_fuzz_seeds ${CMAKE_SOURCE_DIR}/lang/English.lan
  VERBATIM)
add_custom_target(backup_fuzz_seed_files ALL DEPENDS ${backup_fuzz_seed_dir}/family.vbk)

vestrada_fuzz(backup_fuzz SOURCE ${CMAKE_CURRENT_LIST_DIR}/backup_fuzz.cpp LIBS vestrada_exchange
              SEEDS ${backup_fuzz_seed_dir} ITERATIONS 600 SHARDS 4)
add_dependencies(backup_fuzz backup_fuzz_seed_files)
