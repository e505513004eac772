// What every format keeps of a report's structure: each style's size and weight (the headings of a report
// stay headings in HTML and LaTeX), the title on a page of its own only when the report options ask for a
// title page, and the HTML page titled with the report's title.
#include <gtest/gtest.h>

#include <string>

#include "report/output/report_converter.h"
#include "report/output/tests/converter_test_support.h"
#include "report/output/tests/page_layout_support.h"

namespace {

using converter_test::Convert;
using converter_test::Title;
using layout_test::Bytes;
using layout_test::Doc;

// The styles of a fresh installation's report options: the title and the four headings bold, at 24, 24,
// 18, 16 and 14 points, heading 3 italic as well; normal and picture text at 12 and 10.
Bytes WithStyles(Bytes document)
{
    struct Style {
        std::uint8_t bold, italic, size;
    } styles[ReportStyleCount] = {{0, 0, 12}, {0, 0, 10}, {1, 0, 24}, {1, 0, 24}, {1, 0, 18}, {1, 1, 16}, {1, 0, 14}};
    for (int n = 0; n < ReportStyleCount; ++n) {
        std::uint8_t* record = document.data() + ReportDocumentHeaderSize + n * ReportStyleRecordSize;
        EXPECT_EQ(record[0], RecordStyle);
        record[33] = styles[n].bold;
        record[34] = styles[n].italic;
        record[37] = styles[n].size;
    }
    return document;
}

Bytes Heading(std::uint8_t style, const char* text, std::uint8_t size = 0)
{
    return WithStyles(Doc().Run(text, ReportAlignLeft, RecordParagraphText, size, style).Run("Body text").End());
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(ReportStructure, EachStyleKeepsItsSizeAndWeightInHtmlAndLatex)
{
    struct Case {
        std::uint8_t style;
        std::uint8_t size; // of the run; 0 takes the style's
        const char* html;
        const char* latex;
    } cases[] = {
        {FontNormal, 0, "<P>Generation 2</P>\r\n", "\r\nGeneration 2\r\n"},
        {FontPicture, 0, "<P class=pic>Generation 2</P>\r\n", "\r\n{\\normalsize Generation 2}\r\n"},
        // A heading is kept with the text after it: no page breaks between them.
        {FontTitle, 0, "<H1>Generation 2</H1>\r\n", "\r\n{\\Huge \\textbf{Generation 2}}\r\n\\par\\nobreak\r\n"},
        {FontHeading1, 0, "<H2>Generation 2</H2>\r\n", "\r\n{\\Huge \\textbf{Generation 2}}\r\n\\par\\nobreak\r\n"},
        {FontHeading2, 0, "<H3>Generation 2</H3>\r\n", "\r\n{\\LARGE \\textbf{Generation 2}}\r\n\\par\\nobreak\r\n"},
        {FontHeading3, 0, "<H4>Generation 2</H4>\r\n",
         "\r\n{\\LARGE \\textbf{\\textit{Generation 2}}}\r\n\\par\\nobreak\r\n"},
        {FontHeading4, 0, "<H5>Generation 2</H5>\r\n", "\r\n{\\Large \\textbf{Generation 2}}\r\n\\par\\nobreak\r\n"},
        {FontHeading2, 9, "<H3>Generation 2</H3>\r\n", "\r\n{\\small \\textbf{Generation 2}}\r\n\\par\\nobreak\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        const Bytes document = Heading(c.style, "Generation 2", c.size);
        const std::string html = Convert(ReportFormat::Html, document);
        EXPECT_TRUE(Has(html, std::string("<BODY>\r\n") + c.html + "<P>Body text</P>\r\n")) << html;
        const std::string latex = Convert(ReportFormat::Latex, document);
        EXPECT_TRUE(Has(latex, std::string("\\begin{document}\r\n") + c.latex + "\r\nBody text\r\n")) << latex;
    }
    // The style sheet gives each heading the size, weight, slant and colour of its style.
    ReportConverterOptions options;
    options.headingColors[1] = 0x00FF0000; // blue
    const std::string html = Convert(ReportFormat::Html, Heading(FontHeading2, "x"), options);
    EXPECT_TRUE(Has(html, "H2 {font-family: \"Arial\"; font-style: normal; font-weight: bold; font-size: 24pt; "
                          "color: #000000; text-decoration: none}\r\n"));
    EXPECT_TRUE(Has(html, "H3 {font-family: \"Arial\"; font-style: normal; font-weight: bold; font-size: 18pt; "
                          "color: #0000FF; text-decoration: none}\r\n"));
    EXPECT_TRUE(Has(html, "H4 {font-family: \"Arial\"; font-style: italic; font-weight: bold; font-size: 16pt;"));
    EXPECT_TRUE(Has(html, "H5 {font-family: \"Arial\"; font-style: normal; font-weight: bold; font-size: 14pt;"));
}

TEST(ReportStructure, TheTitleHasAPageOfItsOwnOnlyWithTheTitlePageOption)
{
    const Bytes document = WithStyles(Doc().Title(Title("Ancestors of Rose", "Jane Doe", "All rights")).Run("x").End());
    ReportConverterOptions titlePage;
    titlePage.titlePage = true;

    const std::string rtfPage = Convert(ReportFormat::Rtf, document, titlePage);
    EXPECT_TRUE(Has(rtfPage, "\\pagebb"));
    std::string lines;
    for (int n = 0; n < 18; ++n)
        lines += "\\line";
    EXPECT_TRUE(Has(rtfPage, lines + "\\par\\qc{\\fs48\\b Ancestors of Rose}"));
    const std::string rtf = Convert(ReportFormat::Rtf, document);
    EXPECT_FALSE(Has(rtf, "\\pagebb"));
    EXPECT_FALSE(Has(rtf, "\\line"));
    EXPECT_FALSE(Has(rtf, "\\page"));
    EXPECT_TRUE(Has(rtf, "\\pard\\ql{\\f2\\fs48\\b Ancestors of Rose}\\par\\ql{\\f0\\fs44 Jane Doe}"
                         "\\par\\ql{\\f0\\fs20 All rights}\\par\\pard\r\n"));
    EXPECT_LT(rtf.find("Ancestors of Rose"), rtf.find("{\\f0\\fs24 x}"));

    const std::string latexPage = Convert(ReportFormat::Latex, document, titlePage);
    EXPECT_EQ(latexPage.find("\\documentclass[a4paper,10pt]{report}\r\n"), 0u);
    const std::string latex = Convert(ReportFormat::Latex, document);
    EXPECT_EQ(latex.find("\\documentclass[a4paper,10pt,notitlepage]{report}\r\n"), 0u);
    EXPECT_TRUE(Has(latex, "\\title{Ancestors of Rose}\r\n\\author{Jane Doe}\r\n\\date{}\r\n\\maketitle\r\n"));
}

TEST(ReportStructure, TheHtmlPageBearsTheReportsTitle)
{
    struct Case {
        const char* name;
        Bytes document;
        const char* title; // the caller's
        const char* expected;
    } cases[] = {
        {"the caller's", Doc().Run("x").End(), "Statistics of Kennedy", "<TITLE>Statistics of Kennedy</TITLE>"},
        {"the caller's before the document's", Doc().Title(Title("Held")).End(), "Given", "<TITLE>Given</TITLE>"},
        {"the document's", Doc().Title(Title("Families of Rose & Joe")).Run("x").End(), "",
         "<TITLE>Families of Rose &amp; Joe</TITLE>"},
        {"none known", Doc().Run("x").End(), "", "<TITLE>Vestrada Report</TITLE>"},
    };
    for (const Case& c : cases) {
        ReportConverterOptions options;
        options.title = c.title;
        const std::string html = Convert(ReportFormat::Html, c.document, options);
        EXPECT_TRUE(Has(html, std::string("\r\n") + c.expected + "\r\n")) << c.name << "\n" << html;
    }
}

} // namespace
