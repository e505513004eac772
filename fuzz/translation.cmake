# Language files through the translation tool's document: a reference, its previous version and a
# translation in one input, loaded, searched, written and read back.
vestrada_fuzz(translation_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/translation_fuzz.cpp LIBS langtool_document
              SEEDS ${CMAKE_SOURCE_DIR}/lang/English.lan ITERATIONS 2000 SHARDS 2)
