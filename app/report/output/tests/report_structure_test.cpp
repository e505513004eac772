// What each format keeps of a report's structure. RTF gives a paragraph the font, size and attributes of its
// style; HTML and LaTeX keep only what the run itself says (its style bits, in LaTeX its size), so that a
// heading is a paragraph as any other there. The title stands on a page of its own in RTF and LaTeX, and the
// HTML page bears the program's title.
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

Bytes Heading(std::uint8_t style, const char* text, std::uint8_t size = 0, std::uint8_t bits = 0)
{
    return WithStyles(
        Doc().Run(text, ReportAlignLeft, RecordParagraphText, size, style, 0, bits).Run("Body text").End());
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(ReportStructure, OnlyRtfTakesTheStyleOfAParagraph)
{
    struct Case {
        std::uint8_t style;
        std::uint8_t size; // of the run; 0 takes the style's
        std::uint8_t bits; // of the run
        const char* html;
        const char* latex;
        const char* rtf;
    } cases[] = {
        {FontNormal, 0, 0, "<P>Generation 2</P>\r\n", "\r\nGeneration 2\r\n", "\\ql {\\f0\\fs24 Generation 2}"},
        {FontPicture, 0, 0, "<P>Generation 2</P>\r\n", "\r\nGeneration 2\r\n", "\\ql {\\f1\\fs20 Generation 2}"},
        {FontTitle, 0, 0, "<P>Generation 2</P>\r\n", "\r\nGeneration 2\r\n", "\\ql {\\f2\\fs48 \\b Generation 2}"},
        {FontHeading1, 0, 0, "<P>Generation 2</P>\r\n", "\r\nGeneration 2\r\n",
         "\\ql {\\f3\\fs48 \\b Generation 2}"},
        {FontHeading3, 0, 0, "<P>Generation 2</P>\r\n", "\r\nGeneration 2\r\n",
         "\\ql {\\f5\\fs32 \\b \\i Generation 2}"},
        // The run's own size and bits go out in each.
        {FontHeading2, 9, 2, "<P><I>Generation 2</I></P>\r\n", "\r\n{\\small \\textit{Generation 2}}\r\n",
         "\\ql {\\f4\\fs18 \\b \\i Generation 2}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        const Bytes document = Heading(c.style, "Generation 2", c.size, c.bits);
        const std::string html = Convert(ReportFormat::Html, document);
        EXPECT_TRUE(Has(html, std::string("<BODY>\r\n") + c.html + "<P>Body text</P>\r\n")) << html;
        const std::string latex = Convert(ReportFormat::Latex, document);
        EXPECT_TRUE(Has(latex, std::string("\\begin{document}\r\n") + c.latex + "\r\nBody text\r\n")) << latex;
        const std::string rtf = Convert(ReportFormat::Rtf, document);
        EXPECT_TRUE(Has(rtf, std::string("\\par \\pard \\ql ") + c.rtf + "\r\n")) << rtf;
    }
    // The style sheet has rules for the title, the normal and the picture text only.
    const std::string html = Convert(ReportFormat::Html, Heading(FontHeading2, "x"));
    EXPECT_TRUE(Has(html, "<STYLE TYPE=\"text/css\">\r\nH1 {"));
    EXPECT_TRUE(Has(html, "\r\nP {"));
    EXPECT_TRUE(Has(html, "\r\nP.pic {"));
    EXPECT_TRUE(Has(html, "text-decoration: none}\r\n</STYLE>"));
    EXPECT_FALSE(Has(html, "H2"));
}

TEST(ReportStructure, TheTitleHasAPageOfItsOwnInRtfAndLatex)
{
    const Bytes document = WithStyles(Doc().Title(Title("Ancestors of Rose", "Jane Doe", "All rights")).Run("x").End());
    const std::string rtf = Convert(ReportFormat::Rtf, document);
    std::string lines;
    for (int n = 0; n < 18; ++n)
        lines += "\\line";
    EXPECT_TRUE(Has(rtf, lines + "\\par\\qc{\\fs48\\b Ancestors of Rose}\\par\\qc{\\fs36\\b Jane Doe}"
                                 "\\par\\ql{\\fs20 "));
    EXPECT_TRUE(Has(rtf, "All rights}\\par\\pard\\pagebb "));
    EXPECT_LT(rtf.find("\\pagebb"), rtf.find("{\\f0\\fs24 x}"));

    // The report class gives the title block a page of its own.
    const std::string latex = Convert(ReportFormat::Latex, document);
    EXPECT_EQ(latex.find("\\documentclass[a4paper,10pt]{report}\r\n"), 0u);
    EXPECT_TRUE(Has(latex, "\\title{Ancestors of Rose}\r\n\\author{Jane Doe}\r\n\\maketitle\r\n"));
}

TEST(ReportStructure, TheHtmlPageBearsTheProgramsTitle)
{
    for (const Bytes& document : {Doc().Run("x").End(), Doc().Title(Title("Families of Rose & Joe")).Run("x").End()}) {
        const std::string html = Convert(ReportFormat::Html, document);
        EXPECT_TRUE(Has(html, "\r\n<TITLE>Vestrada Report</TITLE>\r\n")) << html;
    }
}

} // namespace
