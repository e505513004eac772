// What the converter tests share: a whole conversion of a document made in memory into a string, and a
// title record.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "report/output/report_converter.h"
#include "report/output/tests/page_layout_support.h"

namespace converter_test {

inline std::string Convert(ReportFormat format, const layout_test::Bytes& document, ReportConverterOptions options = {})
{
    StringOutputSink sink;
    ReportConverter converter(format, document.data(), document.size(), sink, std::move(options));
    EXPECT_TRUE(converter.Run());
    return sink.text;
}

inline TitleRecord Title(const char* title, const char* first = "", const char* second = "")
{
    TitleRecord record;
    std::strcpy(record.title, title);
    std::strcpy(record.firstText, first);
    std::strcpy(record.secondText, second);
    return record;
}

} // namespace converter_test
