# Databases of older versions, their old rows any bytes, opened with the upgrade answered Yes.
vestrada_fuzz(upgrade_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/upgrade_fuzz.cpp LIBS vestrada_persons
              ITERATIONS 300 SHARDS 2)
