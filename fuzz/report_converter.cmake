# Report documents, damaged and cut, through each converter: HTML, LaTeX, RTF and plain text.
vestrada_fuzz(report_converter_fuzz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/report_converter_fuzz.cpp
              LIBS vestrada_report_output SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/report_document
              ITERATIONS 6000 SHARDS 2)
