# Files of given names, delimited text of any delimiter, previewed and imported into a given-names database.
vestrada_fuzz(given_names_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/given_names_fuzz.cpp LIBS vestrada_records
              ITERATIONS 1500 SHARDS 2)
