// The converters of text reports into HTML, LaTeX, RTF and plain text: what each writes for the records of a
// document, and what the conversion does when a write fails or the user cancels.
#include "report/output/report_converter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/replacing_file.h"
#include "report/output/html_report_writer.h"
#include "report/output/index_list.h"
#include "report/output/latex_report_writer.h"
#include "report/output/tests/converter_test_support.h"
#include "report/output/tests/page_layout_support.h"
#include "tests/support/test_folder.h"

namespace {

using converter_test::Convert;
using converter_test::Title;
using layout_test::Bytes;
using layout_test::Doc;

// The output between the header and the trailer that an empty document gives.
std::string Body(ReportFormat format, const Bytes& document, ReportConverterOptions options = {})
{
    // The empty document's output fixes the header and trailer a format writes around any body, so
    // converting it next to the document under test lets the body be cut out of the second.
    const std::string empty = Convert(format, Doc().End());
    const std::string whole = Convert(format, document, std::move(options));
    // The header is what the empty document writes up to its body; the trailer what follows.
    const std::string_view opening = format == ReportFormat::Html    ? "<BODY>\r\n"
                                     : format == ReportFormat::Latex ? "\\begin{document}\r\n"
                                     : format == ReportFormat::Rtf   ? "Vestrada 1.4.3}}\r\n"
                                                                     : "";
    // Plain text has no header, so its body starts at offset zero; for the other formats the body
    // starts just past the first occurrence of the opening marker, for HTML the line after the
    // opening body tag.
    const std::size_t start = opening.empty() ? 0 : whole.find(opening) + opening.size();
    const std::size_t emptyStart = opening.empty() ? 0 : empty.find(opening) + opening.size();
    // Whatever the empty document writes after its opening is the trailer; for plain text the
    // empty document writes nothing, so the trailer is empty and the whole output counts as body.
    const std::string trailer = empty.substr(emptyStart);
    // Both checks make sure the document's output ends with the same trailer, so the cut below
    // removes only trailer bytes, for HTML the closing body and html tags.
    EXPECT_GE(whole.size(), start + trailer.size());
    EXPECT_EQ(whole.substr(whole.size() - trailer.size()), trailer);
    // The body's length is the whole size less the header up to start and less the trailer.
    return whole.substr(start, whole.size() - trailer.size() - start);
}

// The writers read widths as hundredths of a centimetre: 300 gives p{3.00cm} in LaTeX and, added
// up as right edges, 1700 and 5102 twips in RTF; a border width of zero draws no rules.
TableHeader TwoColumns(std::uint16_t first = 300, std::uint16_t second = 600, std::uint8_t border = 0)
{
    TableHeader table;
    table.columns = 2;
    table.widths[0] = first;
    table.widths[1] = second;
    table.borderWidth = border;
    return table;
}

// Two columns, one row of a and b and one of c and d, closed by a table-end record.
Bytes TwoByTwo(const TableHeader& table = TwoColumns())
{
    return Doc().Table(table).Cell("a").Cell("b").Cell("c").Cell("d").Code(RecordTableEnd).End();
}

// Text

TEST(TextReportWriter, ParagraphsAndTablesAsTheExamplesShow)
{
    // Each paragraph text ends with a blank line; a table opens with a line end, joins a row's
    // cells with "; ", ends each row with a line end and adds two more after the table; an empty
    // document writes nothing.
    EXPECT_EQ(Convert(ReportFormat::Text, Doc().Paragraph("A").Paragraph("B").End()), "A\r\n\r\nB\r\n\r\n");
    EXPECT_EQ(Convert(ReportFormat::Text, TwoByTwo()), "\r\na; b\r\nc; d\r\n\r\n\r\n");
    EXPECT_EQ(Convert(ReportFormat::Text, Doc().End()), "");
}

TEST(TextReportWriter, RunsBreaksAndParagraphs)
{
    struct Case {
        const char* name;
        Bytes document;
        std::string expected;
    } cases[] = {
        {"runs continue the line", Doc().Run("one ").Run("two").End(), "one two"},
        {"paragraph after runs", Doc().Run("run").Paragraph("par").End(), "run\r\n\r\npar\r\n\r\n"},
        {"new line and paragraph", Doc().Run("a").Code(RecordNewLine).Run("b").Code(RecordNewParagraph).Run("c").End(),
         "a\r\nb\r\n\r\nc"},
        // A printed string with a carriage return: the text after it has no run header of its own.
        {"text after a carriage return", Doc().Run("ab").Code(RecordNewParagraph).Text("cd").Code(0).End(),
         "ab\r\n\r\ncd"},
        {"text after a line break inside the string", Doc().Run("ab\x0B" "cd\x0E" "ef").End(), "ab\r\ncd\r\n\r\nef"},
        {"new page, index and unknown codes leave nothing",
         Doc().Run("a").Code(RecordNewPage).Index("key", 0).Code(7).Code(13).Run("b").End(), "ab"},
        {"new line at the top", Doc().Code(RecordNewLine).Run("a").End(), "\r\na"},
        // Text byte for byte: a tab, a line end in it, and a tab that begins the text after a carriage return.
        {"a tab inside a text", Doc().Run("a\tb\r\nc").End(), "a\tb\r\nc"},
        {"a tab after a carriage return", Doc().Run("ab").Code(RecordNewParagraph).Text("\tcd").Code(0).End(),
         "ab\r\n\r\n\tcd"},
        {"a line end in a cell's value", Doc().Table(TwoColumns()).Cell("a\r\nb").Cell("c").Code(RecordTableEnd).End(),
         "\r\na\r\nb; c\r\n\r\n\r\n"},
    };
    // Each case's name goes into the failure message, so a broken expectation points at its row.
    for (const Case& c : cases)
        EXPECT_EQ(Convert(ReportFormat::Text, c.document), c.expected) << c.name;
}

TEST(TextReportWriter, TitleInCapitalsAndPicturesAndChartsLeftOut)
{
    // A 70-letter title against an expected line of 63 capitals: the text writer cuts the title to
    // 63 characters and capitalises it.
    const std::string seventy(70, 'x');
    std::string expected(63, 'X');
    expected += "\r\n\r\nOWNER \xE9T\xE9\r\n\r\n\r\n(c) 2024\r\n\r\n\r\n";
    EXPECT_EQ(Convert(ReportFormat::Text, Doc().Title(Title(seventy.c_str(), "Owner \xE9t\xE9", "(c) 2024")).End()),
              expected);

    // A default picture header and a one-point chart: the text output drops the picture's bytes,
    // its caption run and the chart, so only "before " and "after" remain and join on one line.
    PictureHeader picture;
    ChartHeader chart;
    chart.points = 1;
    ChartPoint point;
    std::strcpy(point.label, "1900");
    point.value = 3;
    Doc doc;
    doc.Run("before ").Picture(picture, "png", Bytes{1, 2, 3, 4}).Run("caption").Code(RecordPictureEnd);
    doc.Chart(chart, {point}).Run("after");
    EXPECT_EQ(Convert(ReportFormat::Text, doc.End()), "before after");
}

// HTML

TEST(HtmlReportWriter, ARunWithItsStyleBits)
{
    // The last argument of Run holds the style bits: 3 gives bold and italic, 12 underline and
    // strike, so bits 1, 2, 4 and 8 map to B, I, U and S, nested in that order.
    EXPECT_EQ(Body(ReportFormat::Html, Doc().Run("Hi", ReportAlignLeft, RecordTextRun, 0, FontNormal, 0, 3).End()),
              "<P><B><I>Hi</I></B></P>\r\n");
    EXPECT_EQ(Body(ReportFormat::Html, Doc().Run("x", ReportAlignLeft, RecordTextRun, 0, FontNormal, 0, 12).End()),
              "<P><U><S>x</S></U></P>\r\n");
}

TEST(HtmlReportWriter, HeaderDeclaresTheCharacterSetAndTheStyles)
{
    ReportConverterOptions options;
    // The colour 0x000000FF comes out as #FF0000 in the H1 rule: its low byte becomes the first
    // pair of hex digits.
    options.titleColor = 0x000000FF;
    const std::string html = Convert(ReportFormat::Html, Doc().End(), options);
    // The generator comment and the doctype line stand at offset zero, before anything else.
    EXPECT_EQ(html.find("<!-- HTML-file generated by Vestrada 1.4.3 -->\r\n<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML "
                        "4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\r\n<HTML>\r\n<HEAD>\r\n"),
              0u);
    EXPECT_NE(html.find("charset=windows-1252\">\r\n<TITLE>Vestrada Report</TITLE>\r\n<STYLE TYPE=\"text/css\">\r\n"),
              std::string::npos);
    EXPECT_NE(html.find("H1 {font-family: \"Arial\"; font-style: normal; font-weight: normal; font-size: 24pt; "
                        "color: #FF0000; text-decoration: none}\r\n"),
              std::string::npos);
    EXPECT_NE(html.find("P.pic {font-family: \"Arial\""), std::string::npos);
    EXPECT_NE(html.find("text-decoration: none}\r\n</STYLE>\r\n</HEAD>\r\n<BODY>\r\n"), std::string::npos);
    // The trailer closes body and html and adds one empty line.
    const std::string trailer = "</BODY>\r\n</HTML>\r\n\r\n";
    EXPECT_EQ(html.substr(html.size() - trailer.size()), trailer);
}

// A face name comes from the document: what would end its quoted name or the style element, and bytes no
// reader can take as text, are left out of the style sheet, as are the blanks around it.
TEST(HtmlReportWriter, FaceNamesInTheStyleSheetAreCleaned)
{
    Bytes document = Doc().End();
    const char face[] = " A\"r<i>a\\l\x81\x1F ";
    // The face name's field begins one byte past the fixed document header, so the pointer lands
    // on it.
    std::uint8_t* normal = document.data() + ReportDocumentHeaderSize + 1; // style 0's face name
    // Zeroing the whole field first makes the name end right after the copied bytes, not on bytes
    // the default header held there.
    std::memset(normal, 0, ReportFaceNameSize);
    // sizeof face - 1 leaves out the string literal's closing zero.
    std::memcpy(normal, face, sizeof face - 1);
    const std::string html = Convert(ReportFormat::Html, document);
    // Traced: from the given face the double quote, both angle brackets, the backslash, the bytes
    // 0x81 and 0x1F and the outer blanks are dropped, which leaves Arial in the rule for style 0's
    // selector P.
    EXPECT_NE(html.find("\r\nP {font-family: \"Arial\"; font-style"), std::string::npos) << html;
}

TEST(HtmlReportWriter, TextIsEscapedAndNeverCut)
{
    // Markup characters become entities, 0xE9 stays a raw byte, and 0x81 and 0x1F are dropped.
    EXPECT_EQ(Body(ReportFormat::Html, Doc().Run("a<b> & \xE9\x81\x1F").End()), "<P>a&lt;b&gt; &amp; \xE9</P>\r\n");
    // A tab and a line end are white space between the words.
    EXPECT_EQ(Body(ReportFormat::Html, Doc().Run("a\tb\r\nc\x01").End()), "<P>a\tb\r\nc</P>\r\n");
    const std::string longTitle = std::string(120, 'T') + "<&>";
    const std::string html = Body(ReportFormat::Html, Doc().Title(Title(longTitle.c_str(), "", "Rights & more")).End());
    EXPECT_EQ(html, "<H1>" + std::string(120, 'T') + "&lt;&amp;&gt;</H1>\r\n<P>Rights &amp; more</P>\r\n");
}

TEST(HtmlReportWriter, RunSequences)
{
    struct Case {
        const char* name;
        Bytes document;
        std::string expected;
    } cases[] = {
        {"paragraph texts", Doc().Paragraph("A").Paragraph("").End(), "<P>A</P>\r\n<P></P>\r\n"},
        {"empty run writes no tags", Doc().Run("", ReportAlignLeft, RecordTextRun, 0, FontNormal, 0, 1).End(),
         "<P></P>\r\n"},
        {"line and paragraph breaks",
         Doc().Run("a").Code(RecordNewLine).Run("b").Code(RecordNewParagraph).Run("c").End(),
         "<P>a<BR>b</P>\r\n<P>c</P>\r\n"},
        {"bare text keeps the run's style",
         Doc().Run("ab", ReportAlignLeft, RecordTextRun, 0, FontNormal, 0, 1).Code(RecordNewParagraph).Text("cd").Code(0).End(),
         "<P><B>ab</B></P>\r\n<P><B>cd</B></P>\r\n"},
        {"new page between runs", Doc().Run("a").Code(RecordNewPage).Run("b").End(), "<P>a</P>\r\n<HR>\r\n<P>b</P>\r\n"},
        {"new line at the top", Doc().Code(RecordNewLine).End(), "<BR>\r\n"},
        {"a paragraph break opens a paragraph, also at the end", Doc().Run("a").Code(RecordNewParagraph).End(),
         "<P>a</P>\r\n<P></P>\r\n"},
        {"paragraph breaks in a row",
         Doc().Run("a").Code(RecordNewParagraph).Code(RecordNewParagraph).Run("b").End(),
         "<P>a</P>\r\n<P></P>\r\n<P>b</P>\r\n"},
        {"blanks that begin a paragraph indent it",
         Doc().Run("a").Code(RecordNewParagraph).Run("  b  c").Run(" d").Paragraph(" H").End(),
         "<P>a</P>\r\n<P>&nbsp;&nbsp;b  c d</P>\r\n<P>&nbsp;H</P>\r\n"},
        {"a paragraph break before a paragraph text", Doc().Run("a").Code(RecordNewParagraph).Paragraph("H").End(),
         "<P>a</P>\r\n<P></P>\r\n<P>H</P>\r\n"},
        {"a paragraph text with an empty text writes no tags",
         Doc().Run("", ReportAlignLeft, RecordParagraphText, 0, FontNormal, 0, 1).End(), "<P></P>\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Body(ReportFormat::Html, c.document), c.expected) << c.name;
}

TEST(HtmlReportWriter, Tables)
{
    // The widths 300 and 601 come out as COL widths 100 and 200, each divided by three with the
    // remainder dropped; a border width of 2 goes into the border attribute.
    TableHeader table = TwoColumns(300, 601, 2);
    table.alignment = ReportAlignRight;
    const Bytes doc = Doc().Table(table).Cell("x", 0x000000FF, ReportAlignRight).Cell("y").Code(RecordTableEnd).End();
    // The first cell's colour 0x000000FF becomes bgcolor #FF0000 and its own alignment right; the
    // second cell, given neither, gets align=left and no bgcolor, and the closing BR with
    // clear="all" ends the text flow around the right-aligned table.
    EXPECT_EQ(Body(ReportFormat::Html, doc),
              "<TABLE align=\"right\" border=\"2\"><COL width=\"100\"><COL width=\"200\">"
              "<TR><TD valign=top align=right bgcolor=#FF0000><P>x</P>\r\n</TD><TD valign=top align=left><P>y</P>\r\n</TD>"
              "</TR>\r\n</TABLE>\r\n<BR clear=\"all\">");
}

TEST(HtmlReportWriter, PicturesGoToFilesBesideThePage)
{
    // Creating out1.png first means the writer meets an earlier file of a picture's name.
    const test_support::TestFolder folder;
    const std::string output = (folder / "out.htm").string();
    {
        std::ofstream old(folder / "out1.png");
        old << "an older file";
    }
    PictureHeader picture;
    picture.alignment = ReportAlignLeft;
    Doc doc;
    doc.Picture(picture, "png", Bytes{1, 2, 3}).Run("A & B").Code(RecordPictureEnd);
    doc.Picture(picture, "png", Bytes{4, 5}).Code(RecordPictureEnd).Run("after");
    ReportConverterOptions options;
    options.outputPath = output;
    // The callback agrees to replace each existing file it is shown, here the earlier out1.png,
    // and answers yes.
    options.replaceSideFiles = [](const std::vector<std::string>& existing, platform::ReplaceConsent& consent) {
        for (const std::string& path : existing)
            consent.Give(path);
        return true;
    };
    // Pictures are numbered in document order after the page's stem, out1 then out2; a caption
    // follows its image after a BR inside the same pic paragraph, and a picture without a caption
    // writes only its IMG.
    EXPECT_EQ(Body(ReportFormat::Html, doc.End(), options),
              "<P class=pic align=\"left\"><IMG src=\"out1.png\"><BR>A &amp; B</P>"
              "<P class=pic align=\"left\"><IMG src=\"out2.png\"></P><P>after</P>\r\n");
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The older file's text is gone; the picture's three bytes stand in its place.
    EXPECT_EQ(read(folder / "out1.png"), std::string("\x01\x02\x03", 3));
    EXPECT_EQ(read(folder / "out2.png"), std::string("\x04\x05", 2));
    // The written files are removed before the folder object goes out of scope.
    std::filesystem::remove_all(folder);

    // PicturePath swaps the page's extension for the number and the type; the dot in the folder
    // name is not taken as the extension, and a page without an extension gets number and type
    // appended.
    EXPECT_EQ(HtmlReportWriter::PicturePath("C:\\my.reports\\fam.htm", 1, "png"), "C:\\my.reports\\fam1.png");
    EXPECT_EQ(HtmlReportWriter::PicturePath("C:\\my.reports\\fam", 2, "jpg"), "C:\\my.reports\\fam2.jpg");
    // A type that names a folder names nothing but a file beside the page.
    EXPECT_EQ(HtmlReportWriter::PicturePath("/tmp/fam.htm", 3, "../x"), "/tmp/fam3.x");
    // An empty type falls back to dat.
    EXPECT_EQ(HtmlReportWriter::PicturePath("/tmp/fam.htm", 4, ""), "/tmp/fam4.dat");
}

TEST(HtmlReportWriter, IndexLinesPerTextAndGroup)
{
    Doc doc;
    // Anchors are numbered in the order the entries come: Smith/0 is P1, Jones P2, Smith/0 P3,
    // Smith/7 P4, Brown P5 and Smith/0 P6.
    doc.Index("Smith", 0).Run("one").Index("Jones", 0).Run("two").Index("Smith", 0).Index("Smith", 7);
    doc.Index("Brown", 0).Index("Smith", 0);
    const std::string html = Body(ReportFormat::Html, doc.End());
    // The index list follows a horizontal rule after the body text.
    const std::size_t list = html.find("<HR>\r\n");
    ASSERT_NE(list, std::string::npos);
    // Lines sort by text, then group: the three Smith entries of group 0 share one line, the first
    // linked by name and the later ones by their counts 2 and 3, while the group 7 entry gets a
    // line of its own after them.
    EXPECT_EQ(html.substr(list), "<HR>\r\n"
                                 "<A href=\"#P5\">Brown</A><BR>\r\n"
                                 "<A href=\"#P2\">Jones</A><BR>\r\n"
                                 "<A href=\"#P1\">Smith</A>, <A href=\"#P3\">2</A>, <A href=\"#P6\">3</A><BR>\r\n"
                                 "<A href=\"#P4\">Smith</A><BR>\r\n");
    // Each entry leaves an empty named anchor at its place in the text, before the run that
    // follows it.
    EXPECT_EQ(html.find("<A name=\"P1\"></A><P>one</P>\r\n<A name=\"P2\"></A>"), 0u);

    // Lines of a report, each its own paragraph and each with the entry of the person it names: a paragraph
    // break opens a paragraph, which the entry after it ends.
    const std::string lines = Body(ReportFormat::Html, Doc()
                                                           .Run("Born: 1917")
                                                           .Code(RecordNewParagraph)
                                                           .Index("Kennedy, Joseph", 0)
                                                           .Run("Father: Joseph Kennedy")
                                                           .Code(RecordNewParagraph)
                                                           .Index("Fitzgerald, Rose", 0)
                                                           .Run("Mother: Rose Fitzgerald")
                                                           .Code(RecordNewParagraph)
                                                           .End());
    // Each anchor stands after the empty paragraph the break opened and before the paragraph its
    // entry names.
    EXPECT_EQ(lines.substr(0, lines.find("<HR>")), "<P>Born: 1917</P>\r\n<P></P>\r\n"
                                                   "<A name=\"P1\"></A><P>Father: Joseph Kennedy</P>\r\n<P></P>\r\n"
                                                   "<A name=\"P2\"></A><P>Mother: Rose Fitzgerald</P>\r\n<P></P>\r\n");
}

TEST(IndexList, ChunksSortedApartAreMergedIntoTheIndexOrder)
{
    // Texts the locale takes as equal (case) stay apart, then groups, then the order they came in.
    const std::vector<std::string> texts = {"smith", "Brown", "Smith", "adams", "Smith", "brown", "Smith", "Zorn",
                                            "Adams", "smith", "Kennedy", "Brown", "Kennedy", "Smith"};
    // A chunk of 3 makes the list sort fourteen entries in several chunks and merge them; a chunk
    // of 1000 holds them all at once, and both must give the same order.
    for (std::size_t chunk : {std::size_t{3}, std::size_t{1000}}) {
        IndexList list(chunk);
        std::vector<IndexList::Entry> expected;
        std::uint32_t anchor = 0;
        for (const std::string& text : texts) {
            // The group is 1 for a "Smith" at an odd 1-based position, so one text comes in two
            // groups: positions 3, 5 and 7 get group 1, position 14 gets group 0.
            const std::uint32_t group = text == "Smith" && anchor % 2 == 0 ? 1 : 0;
            list.Add(text, group, ++anchor);
            expected.push_back({text, group, anchor});
        }
        // stable_sort keeps entries of equal text and group in the order they were added, which
        // their anchors record, so ties are expected in anchor order, as the merge must give them.
        std::stable_sort(expected.begin(), expected.end(), [](const IndexList::Entry& a, const IndexList::Entry& b) {
            return IndexEntryBefore(a.text, a.group, b.text, b.group);
        });
        // The list must be sorted before Next can read it.
        EXPECT_TRUE(list.Sort());
        IndexList::Entry entry;
        for (const IndexList::Entry& wanted : expected) {
            ASSERT_TRUE(list.Next(entry)) << chunk;
            EXPECT_EQ(entry.text, wanted.text) << chunk;
            EXPECT_EQ(entry.group, wanted.group) << chunk;
            EXPECT_EQ(entry.anchor, wanted.anchor) << chunk;
        }
        // After the last entry, Next reports the end.
        EXPECT_FALSE(list.Next(entry));
    }
}

// LaTeX

TEST(LatexReportWriter, SpecialCharactersAreEscaped)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"50% & more", "50\\% \\& more"},
        {"a\\b~c^d", "a\\textbackslash{}b\\textasciitilde{}c\\textasciicircum{}d"},
        {"$#_{}", "\\$\\#\\_\\{\\}"},
        {"[1] *", "{[}1] {*}"},
        // What the font would join into another character stays as typed: the unknown-name mark keeps its
        // hyphens, two commas or quotes stay two.
        {"(-----), Mary", "(-{}-{}-{}-{}-), Mary"},
        {"a-b --, ,,x ``y'' <<z>> !` ?` -\x81-", "a-b -{}-, ,{},x `{}`y'{}' <{}<z>{}> !{}` ?{}` -{}-"},
        // The code page's characters stay themselves; the mathematical ones stand in math mode, and bytes
        // the code page leaves undefined are dropped.
        {"\xE9\x80\x96\x81\x9D", "\xE9\x80\x96"},
        {"\xB1\xD7", "$\xB1$$\xD7$"},
        // A tab and a line end keep the words apart as blanks; other control characters are no text.
        {"a\tb\r\nc\x01" "d", "a b  cd"},
    };
    // Each text is written as a single run, which the body frames with a line end before and
    // after.
    for (const Case& c : cases)
        EXPECT_EQ(Body(ReportFormat::Latex, Doc().Run(c.text).End()), std::string("\r\n") + c.expected + "\r\n")
            << c.text;
}

TEST(LatexReportWriter, PreambleAndTrailer)
{
    // A default header asks for no person index.
    ReportDocumentHeader header;
    EXPECT_EQ(Convert(ReportFormat::Latex, Doc(header).End()),
              "\\documentclass[a4paper,10pt]{report}\r\n%LaTeX-file created by Vestrada 1.4.3\r\n"
              "\\usepackage[cp1252]{inputenc}\r\n\\usepackage[T1]{fontenc}\r\n\\usepackage{longtable}\r\n"
              "\\parindent0pt \\parskip10pt\r\n\\begin{document}\r\n\\end{document}\r\n");
    // Index entries without makeidx never ask for an index that no package defines.
    const std::string withoutIndex = Convert(ReportFormat::Latex, Doc(header).Index("Kennedy", 0).End());
    EXPECT_NE(withoutIndex.find("\\index{Kennedy} "), std::string::npos);
    EXPECT_EQ(withoutIndex.find("\\printindex"), std::string::npos);
    // A non-zero personIndex brings in makeidx with \makeindex in the preamble and \printindex
    // before the document's end.
    header.personIndex = 1;
    const std::string withIndex = Convert(ReportFormat::Latex, Doc(header).Index("O'Brien & \"Sons\"!", 0).End());
    EXPECT_NE(withIndex.find("\\usepackage{makeidx}\r\n\\makeindex\r\n"), std::string::npos);
    // In an index key the ampersand is escaped, a double quote becomes two and the exclamation
    // mark gets a quote before it; in makeindex the double quote is the quote character and the
    // exclamation mark the level separator, so left bare they would change the entry.
    EXPECT_NE(withIndex.find("\\index{O'Brien \\& \"\"Sons\"\"\"!} "), std::string::npos);
    EXPECT_NE(withIndex.find("\\printindex\r\n\\end{document}\r\n"), std::string::npos);
}

TEST(LatexReportWriter, RunsSizesAndBreaks)
{
    struct Case {
        const char* name;
        Bytes document;
        std::string expected;
    } cases[] = {
        {"size 12 bold", Doc().Run("x", ReportAlignLeft, RecordTextRun, 12, FontNormal, 0, 1).End(),
         "\r\n{\\large \\textbf{x}}\r\n"},
        {"empty run keeps its groups", Doc().Run("", ReportAlignLeft, RecordTextRun, 30, FontNormal, 0, 3).End(),
         "\r\n{\\Huge \\textbf{\\textit{}}}"},
        {"line break before text", Doc().Run("a").Code(RecordNewLine).Run("b").End(), "\r\na\\newline\r\nb\r\n"},
        // An entry stands in the first line of the text it names, without a blank that would indent it.
        {"line breaks of a list with index entries",
         Doc().Index("K", 0).Run("a").Code(RecordNewLine).Index("L", 0).Run("b").Code(RecordNewLine).End(),
         "\r\n\\leavevmode\\index{K}a\\newline\r\n\\index{L}b\r\n"},
        {"a heading, then the entry of the text after it: the text is a paragraph of its own",
         Doc().Paragraph("Heading").Index("K", 0).Run("a").Code(RecordNewParagraph).Index("L", 0).Run("b").End(),
         "\r\nHeading\r\n\r\n\\leavevmode\\index{K}a\r\n\r\n\\leavevmode\\index{L}b\r\n"},
        {"an entry within a line, and one before a table",
         Doc()
             .Run("a ")
             .Index("K", 0)
             .Run("b")
             .Code(RecordNewParagraph)
             .Index("L", 0)
             .Table(TwoColumns())
             .Code(RecordTableEnd)
             .End(),
         "\r\na \\index{K} b\r\n\r\n\\index{L} "
         "\r\n\r\n\\begin{longtable}[l]{p{3.00cm}p{6.00cm}}\r\n\\end{longtable}\r\n"},
        // The blanks that begin a line indent it, in the width of the run's blanks.
        {"blanks that begin paragraphs",
         Doc()
             .Index("K", 0)
             .Run("    2. ")
             .Run("Name", ReportAlignLeft, RecordTextRun, 0, FontNormal, 0, 1)
             .Code(RecordNewParagraph)
             .Run("  x")
             .Paragraph("   P")
             .End(),
         "\r\n\\leavevmode\\index{K}\\hspace*{4\\fontdimen2\\font}2. \\textbf{Name}\r\n\r\n"
         "\\hspace*{2\\fontdimen2\\font}x\r\n\r\n\\hspace*{3\\fontdimen2\\font}P\r\n"},
        {"blanks that begin a broken line, in a run of its own size",
         Doc().Run("a").Code(RecordNewLine).Run("  b", ReportAlignLeft, RecordTextRun, 9).End(),
         "\r\na\\newline\r\n{\\small \\hspace*{2\\fontdimen2\\font}b}\r\n"},
        {"blanks within a line are text", Doc().Run("a  b").Run("  c").End(), "\r\na  b  c\r\n"},
        {"blanks that begin a cell", Doc().Table(TwoColumns()).Cell(" a").Cell("b").Code(RecordTableEnd).End(),
         "\r\n\\begin{longtable}[l]{p{3.00cm}p{6.00cm}}\r\n\\hspace*{1\\fontdimen2\\font}a & b \\\\\r\n"
         "\\end{longtable}\r\n"},
        {"the style of a paragraph is not the source's: only the run's size and bits",
         Doc().Run("H", ReportAlignCentre, RecordParagraphText, 0, FontHeading1).Run("b", ReportAlignRight,
                                                                                      RecordTextRun, 0, FontTitle, 0, 2)
             .End(),
         "\r\nH\r\n\r\n\\textit{b}\r\n"},
        {"no line break at the end", Doc().Run("a").Code(RecordNewLine).Code(RecordNewPage).End(),
         "\r\na\r\n\\newpage\r\n"},
        {"no line break right after a paragraph break",
         Doc().Run("a").Code(RecordNewParagraph).Code(RecordNewLine).Run("b").End(), "\r\na\r\n\r\nb\r\n"},
        {"new line at the top makes an empty line", Doc().Code(RecordNewLine).End(), "\\mbox{}\\newline\r\n"},
        {"paragraph texts", Doc().Paragraph("A").Paragraph("B").End(), "\r\nA\r\n\r\nB\r\n"},
        {"bare text keeps the run's size",
         Doc().Run("ab", ReportAlignLeft, RecordTextRun, 9).Code(RecordNewParagraph).Text("cd").Code(0).End(),
         "\r\n{\\small ab}\r\n\r\n{\\small cd}\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Body(ReportFormat::Latex, c.document), c.expected) << c.name;
}

TEST(LatexReportWriter, LongLinesBreakAtABlankOrWithAComment)
{
    // Seventy letters, a blank, four letters, a blank, then one word of 120 letters.
    const std::string words = std::string(70, 'a') + " bbbb " + std::string(120, 'c');
    const std::string latex = Body(ReportFormat::Latex, Doc().Run(words).End());
    // The line breaks at the blank after bbbb because the long word does not fit; the word itself,
    // longer than any line, is split after 113 letters with a %, which makes LaTeX join the pieces
    // without a space.
    EXPECT_EQ(latex, "\r\n" + std::string(70, 'a') + " bbbb \r\n" + std::string(113, 'c') + "%\r\n" +
                         std::string(7, 'c') + "\r\n");
}

TEST(LatexReportWriter, TablesTitleAndIndex)
{
    // A border width of 1 puts a bar around each column and an \hline before, between and after
    // the rows; widths 250 and 1005 give 2.50cm and 10.05cm.
    EXPECT_EQ(Body(ReportFormat::Latex, TwoByTwo(TwoColumns(250, 1005, 1))),
              "\r\n\\begin{longtable}[l]{|p{2.50cm}|p{10.05cm}|}\r\n\\hline\r\na & b \\\\\r\n"
              "\\hline\r\nc & d \\\\\r\n"
              "\\hline\r\n\\end{longtable}\r\n");
    // A border width of 0 leaves out both the bars and the rules.
    EXPECT_EQ(Body(ReportFormat::Latex, TwoByTwo(TwoColumns(250, 1005, 0))),
              "\r\n\\begin{longtable}[l]{p{2.50cm}p{10.05cm}}\r\na & b \\\\\r\nc & d \\\\\r\n\\end{longtable}\r\n");
    // The table's alignment is not the source's: it stands flush left as the text.
    TableHeader right = TwoColumns(250, 1005, 0);
    right.alignment = ReportAlignRight;
    EXPECT_EQ(Body(ReportFormat::Latex, TwoByTwo(right)).find("\r\n\\begin{longtable}[l]{"), 0u);
    // Every column of the widest table is in its column list (no limit on the table's columns).
    TableHeader wide;
    // All columns up to the capacity, each of width 9999, which becomes p{99.99cm}.
    wide.columns = TableColumnCapacity;
    wide.borderWidth = 1;
    for (int n = 0; n < TableColumnCapacity; ++n)
        wide.widths[n] = 9999;
    const std::string latex = Body(ReportFormat::Latex, Doc().Table(wide).Code(RecordTableEnd).End());
    std::string columns = "|";
    for (int n = 0; n < TableColumnCapacity; ++n)
        columns += "p{99.99cm}|";
    EXPECT_NE(latex.find("\\begin{longtable}[l]{" + columns + "}\r\n"), std::string::npos);

    // The title block: the owner as the author when there is one; the copyright line is not written.
    EXPECT_EQ(Body(ReportFormat::Latex, Doc().Title(Title("100% Kennedy", "Smith & Co", "ignored")).End()),
              "\\title{100\\% Kennedy}\r\n\\author{Smith \\& Co}\r\n\\maketitle\r\n");
    // With an empty owner there is no \author line.
    EXPECT_EQ(Body(ReportFormat::Latex, Doc().Title(Title("Kennedy", "", "ignored")).End()),
              "\\title{Kennedy}\r\n\\maketitle\r\n");
}

// RTF

TEST(RtfReportWriter, HeaderFontsAndFooter)
{
    ReportDocumentHeader header;
    // A default header gives seven font entries, all Arial, an info group and no footer.
    const std::string plain = Convert(ReportFormat::Rtf, Doc(header).End());
    EXPECT_EQ(plain, "{\\rtf1\\ansi\r\n\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Arial;}{\\f2\\fnil Arial;}"
                     "{\\f3\\fnil Arial;}{\\f4\\fnil Arial;}{\\f5\\fnil Arial;}{\\f6\\fnil Arial;}}"
                     "{\\info{\\author Vestrada 1.4.3}}\r\n}\r\n");
    header.pageNumbering = 1;
    // Page number alignments 0, 1 and 2 give a centred, right and left footer paragraph; the PAGE
    // field's stored result is 1.
    for (const auto& [alignment, word] : {std::pair{0, "\\qc "}, {1, "\\qr "}, {2, "\\ql "}}) {
        header.pageNumberAlignment = static_cast<std::uint16_t>(alignment);
        EXPECT_NE(Convert(ReportFormat::Rtf, Doc(header).End())
                      .find(std::string("{\\footer \\pard\\plain ") + word +
                            "\\li0\\ri0{\\field {\\*\\fldinst PAGE }{\\fldrslt 1}}\\par}\r\n"),
                  std::string::npos)
            << alignment;
    }
}

TEST(RtfReportWriter, RunsAreEscaped)
{
    // Each run opens a paragraph with \par\pard and a default \ql before the run's own alignment;
    // backslash and braces get a backslash, 0xE9 is written as \'e9, and size 0 comes out as
    // \fs24.
    EXPECT_EQ(Body(ReportFormat::Rtf, Doc().Run("a\\b{c}\xE9").End()),
              "\\par \\pard \\ql \\ql {\\f0\\fs24 a\\\\b\\{c\\}\\'e9}");
    // The heading style selects \f3; bits 5 are bold (1) and underline (4), nested in that order.
    EXPECT_EQ(Body(ReportFormat::Rtf, Doc().Run("H", ReportAlignRight, RecordTextRun, 0, FontHeading1, 0, 5).End()),
              "\\par \\pard \\ql \\qr {\\f3\\fs24 {\\b {\\ul H}}}");
    // A paragraph text and a run each open a paragraph of their own, with a line end between them.
    EXPECT_EQ(Body(ReportFormat::Rtf, Doc().Paragraph("P").Run("r").End()),
              "\\par \\pard \\ql \\ql {\\f0\\fs24 P}\r\n\\par \\pard \\ql \\ql {\\f0\\fs24 r}");
    // The texts of a title go out as they are, but for RTF's own characters.
    EXPECT_EQ(Body(ReportFormat::Rtf, Doc().Title(Title("A {b}", "\xC9", "")).End()),
              "\\line\\line\\line\\line\\line\\line\\line\\line\\line\\line\\line\\line\\line\\line\\line\\line\\line"
              "\\line\\par\\qc{\\fs48\\b A \\{b\\}}\\par\\qc{\\fs36\\b \xC9}\\par\\pard\\pagebb ");
}

// A control character is no text in RTF: a reader passes over it as over the file's own line ends, and the
// words on either side of it join. Each goes out in its RTF form.
TEST(RtfReportWriter, ControlCharactersInTheirRtfForm)
{
    // The prefix every plain run in these cases begins with.
    const std::string run = "\\par \\pard \\ql \\ql {\\f0\\fs24 ";
    // A title begins with eighteen line breaks, then a centred bold paragraph at \fs48, a size in
    // half-points.
    const std::string title = "\\line\\line\\line\\line\\line\\line\\line\\line\\line\\line\\line\\line"
                              "\\line\\line\\line\\line\\line\\line\\par\\qc{\\fs48\\b ";
    struct Case {
        const char* name;
        Bytes document;
        std::string expected;
    } cases[] = {
        {"a tab", Doc().Run("a\tb").End(), run + "a\\tab b}"},
        {"line ends", Doc().Run("a\r\nb\nc\rd").End(), run + "a\\line b\\line c\\line d}"},
        {"others as escapes", Doc().Run("a\x01" "b\x1E" "c").End(), run + "a\\'01b\\'1ec}"},
        {"a tab that begins the text after a carriage return",
         Doc().Run("ab").Code(RecordNewParagraph).Text("\tcd").Code(0).End(),
         run + "ab}\r\n\\par \\pard \\ql \\ql {\\f0\\fs24 \\tab cd}"},
        {"a line end in a cell's value stays in the cell",
         Doc().Table(TwoColumns()).Cell("a\r\nb").Cell("c").Code(RecordTableEnd).End(),
         "\\par\\pard\r\n{\\trowd\\trql \\trpaddt0\\trpaddb0\\trpaddl0\\trpaddr0\\trpaddfl3\\trpaddft3\\trpaddfb3"
         "\\trpaddfr3\\cellx1700 \\cellx5102 \\pard\\intbl \\ql {\\f0\\fs24 a\\line b}\\cell \\pard\\intbl \\ql "
         "{\\f0\\fs24 c}\\cell \\row\r\n}\r\n"},
        // A title keeps the report's new line, new paragraph and new page.
        {"a title", Doc().Title(Title("A\tB\x0B" "C\x0E" "D\x0C" "E", "", "")).End(),
         title + "A\\tab B\\line C\\par D\\page E}\\par\\pard\\pagebb "},
        // An index entry is one line of the index: a break in it would end the entry.
        {"an index entry", Doc().Index("K\tL\r\nM\x0B" "N", 0).End(),
         "{\\v\\xe K\\tab L M N}\r\n\\page {\\field {\\*\\fldinst INDEX }{\\fldrslt INDEX - Update this field!}}\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Body(ReportFormat::Rtf, c.document), c.expected) << c.name;
}

TEST(RtfReportWriter, TablesInTwips)
{
    TableHeader table = TwoColumns(254, 508, 0);
    table.topMargin = 2000000000; // twips beyond 32 bits
    const std::string rtf = Body(ReportFormat::Rtf, Doc().Table(table).Cell("a").Cell("b").Code(RecordTableEnd).End());
    // Traced: 2000000000 × 1440 / 254 is 11338582677 twips, written whole; widths 254 and 508 are
    // one and two inches, 1440 and 2880 twips, and since each \cellx is a right edge, the second
    // stands at 4320.
    EXPECT_EQ(rtf, "\\par\\pard\r\n{\\trowd\\trql \\trpaddt11338582677\\trpaddb0\\trpaddl0\\trpaddr0"
                   "\\trpaddfl3\\trpaddft3\\trpaddfb3\\trpaddfr3\\cellx1440 \\cellx4320 "
                   "\\pard\\intbl \\ql {\\f0\\fs24 a}\\cell \\pard\\intbl \\ql {\\f0\\fs24 b}\\cell \\row\r\n}\r\n");
    // A run after a table opens its paragraph straight after the table's closing group.
    const std::string after =
        Body(ReportFormat::Rtf, Doc().Table(TwoColumns()).Cell("a").Code(RecordTableEnd).Run("after").End());
    EXPECT_EQ(after.substr(after.find("\\row\r\n}\r\n")), "\\row\r\n}\r\n\\par \\pard \\ql \\ql {\\f0\\fs24 after}");
    // A border width of 1 comes out as \brdrw5 on the row's and the cells' borders.
    const std::string bordered = Body(ReportFormat::Rtf, TwoByTwo(TwoColumns(254, 508, 1)));
    EXPECT_NE(bordered.find("\\trbrdrt\\brdrs\\brdrw5 "), std::string::npos);
    EXPECT_NE(bordered.find("\\clbrdrr\\brdrs\\brdrw5 \\cellx4320 "), std::string::npos);
}

// The RTF document sets no page size nor margins, whatever the Report settings' margins: a table's open
// columns share the line of the narrower of A4 and Letter less the reader's default margins.
TEST(RtfReportWriter, TheReaderKeepsItsOwnMarginsAndTheLineBetweenThem)
{
    // Margins set in the settings, which the RTF output must not carry.
    ReportSettings settings{};
    settings.LeftMargin = 200;
    settings.TopMargin = 150;
    settings.RightMargin = 250;
    settings.BottomMargin = 300;
    std::string words;
    for (int n = 0; n < 100; ++n)
        words += "abcd ";
    // Widths of 0 leave both columns open; the second cell's 500 characters of words make it take
    // all the room it can.
    const Bytes table = Doc().Table(TwoColumns(0, 0, 0)).Cell("a").Cell(words).Code(RecordTableEnd).End();
    const std::string rtf = Convert(ReportFormat::Rtf, table, ConverterOptionsOf(settings));
    EXPECT_EQ(rtf.find("\\marg"), std::string::npos);
    EXPECT_EQ(rtf.find("\\paper"), std::string::npos);
    // The long text fills the line of 210 mm less twice 1.25 inches: 8306 twips.
    const long long edge = std::atoll(rtf.c_str() + rtf.rfind("\\cellx") + 6);
    EXPECT_LE(edge, 8306);
    // The lower bound leaves up to 16 twips for rounding in how the open columns share the line.
    EXPECT_GE(edge, 8290);
}

TEST(RtfReportWriter, PicturesChartsAndIndex)
{
    PictureHeader picture;
    picture.largestWidth = 500;
    picture.largestHeight = 400;
    // 65 bytes: one more than a line of hex holds.
    Bytes image(65, 0xAB);
    const std::string rtf = Body(ReportFormat::Rtf, Doc().Picture(picture, "PNG", image).Code(RecordPictureEnd).End());
    // Picture bytes go out in hex, 64 bytes (128 digits) to a line, so the 65th byte stands alone
    // on a second line; picw and pich come from largestWidth and largestHeight.
    EXPECT_EQ(rtf, "\\par \\pard \\qc {\\*\\shppict {\\pict \\pngblip \\picw500 \\pich400 " + [] {
        std::string hex;
        for (int n = 0; n < 64; ++n)
            hex += "ab";
        return hex + "\r\nab\r\n";
    }() + "}}\r\n");
    // A GIF picture is not written, and neither is its caption: the body is empty.
    EXPECT_EQ(Body(ReportFormat::Rtf, Doc().Picture(picture, "gif", image).Run("cap").Code(RecordPictureEnd).End()), "");
    // A caption follows the picture after a line break, as a run of its own.
    EXPECT_EQ(Body(ReportFormat::Rtf, Doc().Picture(picture, "emf", Bytes{1}).Run("cap").Code(RecordPictureEnd).End()),
              "\\par \\pard \\qc {\\*\\shppict {\\pict \\emfblip \\picw500 \\pich400 01\r\n}}\r\n"
              "\\line \\par \\pard \\ql \\ql {\\f0\\fs24 cap}");

    ChartHeader chart;
    chart.width = 254;
    chart.height = 127;
    ChartPoint point;
    std::strcpy(point.label, "1900");
    point.value = 5;
    const Bytes charted = Doc().Chart(chart, {point, point}).End();
    // Without a chartPicture callback, a chart writes nothing in RTF.
    EXPECT_EQ(Body(ReportFormat::Rtf, charted), "");
    int values = -1;
    ReportConverterOptions options;
    // The callback draws the chart into EMF bytes; here it records the count of points and hands
    // back two fixed bytes.
    options.chartPicture = [&values](const Chart& drawn, const ReportStyle&, std::vector<std::uint8_t>& emf) {
        values = drawn.Count();
        emf = {0x01, 0xFE};
        return true;
    };
    // The callback's bytes go out in hex as an emfblip; a width of 254 and a height of 127 give
    // goal sizes of 1440 and 720 twips.
    EXPECT_EQ(Body(ReportFormat::Rtf, charted, options),
              "\\par \\pard \\qc {\\*\\shppict {\\pict\\emfblip \\picwgoal1440\\pichgoal720 01fe\r\n}}\r\n");
    EXPECT_EQ(values, 2);

    // The third argument of Index comes out as the entry's \txe text.
    const std::string indexed =
        Convert(ReportFormat::Rtf, Doc().Run("x").Index("K{1}", 0, 12).Index("L\xE9", 0).End());
    // Braces are escaped in an entry, but 0xE9 stays a raw byte there, where a run writes it as
    // \'e9.
    EXPECT_NE(indexed.find("{\\v\\xe K\\{1\\}{\\txe 12}}\r\n{\\v\\xe L\xE9}\r\n"), std::string::npos);
    // A document with entries ends with a page break and an INDEX field before its closing brace.
    EXPECT_NE(indexed.find("\\page {\\field {\\*\\fldinst INDEX }{\\fldrslt INDEX - Update this field!}}\r\n}\r\n"),
              std::string::npos);
}

// The conversion

// A sink that fails once it has taken `room` bytes.
class FullDisk : public ReportOutputSink {
public:
    // room_ counts the bytes the sink still accepts.
    explicit FullDisk(std::size_t room) : room_(room) {}
    bool Write(const char*, std::size_t length) override
    {
        // A write larger than the room left fails whole and takes nothing, so the room stays as it
        // was.
        if (length > room_)
            return false;
        room_ -= length;
        return true;
    }

private:
    std::size_t room_;
};

TEST(ReportConverter, AWriteErrorStopsTheConversion)
{
    Doc doc;
    // 20000 runs of 24 characters, each followed by a line end, which is far beyond the sink's
    // 100000 bytes.
    for (int n = 0; n < 20000; ++n)
        doc.Run("Some text of the report ").Code(RecordNewLine);
    const Bytes document = doc.End();
    FullDisk disk(100000);
    ReportConverter converter(ReportFormat::Text, document.data(), document.size(), disk, {});
    // Start checks the document before any body is converted.
    ASSERT_EQ(converter.Start(), ReportDocumentCheck::Valid);
    int steps = 0;
    // Steps repeat until one reports nothing more to do or a failure.
    while (converter.Step(1))
        ++steps;
    EXPECT_TRUE(converter.Failed());
    // The percent stays below 100 because the failed write stops the reading part way.
    EXPECT_LT(converter.Percent(), 100);
    // Finish reports the earlier failure.
    EXPECT_FALSE(converter.Finish());
}

TEST(ReportConverter, ProgressOfALargeDocument)
{
    // Beyond 21 MB, position x 100 no longer fits in 32 bits.
    const std::string text(22u << 20, 'x');
    // Two runs of 22 MiB each, on either side of a new page.
    const Bytes document = Doc().Run(text).Code(RecordNewPage).Run(text).End();
    // A gigabyte of room, so no write fails.
    FullDisk sink(std::size_t{1} << 30);
    ReportConverter converter(ReportFormat::Text, document.data(), document.size(), sink, {});
    ASSERT_EQ(converter.Start(), ReportDocumentCheck::Valid);
    EXPECT_EQ(converter.Percent(), 0);
    EXPECT_TRUE(converter.Step(1));
    // After the first step the read position lies about halfway through; 50 comes out only if
    // position × 100, above 2^31 here, is worked out in a wider type.
    EXPECT_EQ(converter.Percent(), 50);
    EXPECT_TRUE(converter.Step(1));
    // The third step finds nothing more to convert.
    EXPECT_FALSE(converter.Step(1));
    EXPECT_EQ(converter.Percent(), 99); // the three zeros that end the body stay unread
}

TEST(ReportConverter, CancelKeepsTheTrailerAndLeavesOutTheIndex)
{
    Doc doc;
    doc.Index("Kennedy", 0).Run("first").Code(RecordNewPage).Run("second");
    const Bytes document = doc.End();
    StringOutputSink sink;
    ReportConverter converter(ReportFormat::Html, document.data(), document.size(), sink, {});
    ASSERT_EQ(converter.Start(), ReportDocumentCheck::Valid);
    // The two steps convert the index entry and the first run, as the output below shows.
    EXPECT_TRUE(converter.Step(2));
    // Cancelling here stops the conversion before the new page.
    converter.Cancel();
    EXPECT_FALSE(converter.Step(1));
    // Finish still succeeds after the cancel and writes the trailer.
    EXPECT_TRUE(converter.Finish());
    EXPECT_TRUE(converter.Cancelled());
    // The trailer follows the first paragraph directly: no rule, no second run and no index links.
    EXPECT_NE(sink.text.find("<P>first</P>\r\n</BODY>\r\n</HTML>\r\n\r\n"), std::string::npos);
    EXPECT_EQ(sink.text.find("second"), std::string::npos);
    EXPECT_EQ(sink.text.find("href"), std::string::npos);
}

TEST(ReportConverter, ADocumentCutShortIsConvertedAsFarAsItReads)
{
    Doc doc;
    doc.Run("whole").Table(TwoColumns()).Cell("cut");
    // Cut gives the document's bytes without its end; dropping two more bytes breaks off the cell
    // "cut".
    Bytes cut = doc.Cut();
    cut.resize(cut.size() - 2);
    // The run and the table's line ends come out, but not the broken cell's text.
    EXPECT_EQ(Convert(ReportFormat::Text, cut), "whole\r\n\r\n\r\n\r\n");
    Bytes notADocument(400, 'x');
    StringOutputSink sink;
    ReportConverter converter(ReportFormat::Rtf, notADocument.data(), notADocument.size(), sink, {});
    // 400 bytes of 'x' are no report: Start says UnknownFormat, Step converts nothing and the sink
    // stays empty.
    EXPECT_EQ(converter.Start(), ReportDocumentCheck::UnknownFormat);
    EXPECT_FALSE(converter.Step(1));
    EXPECT_EQ(sink.text, "");
}

class ReportConversionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Turning off the injected file failure after each test keeps a failure set in one test
        // from reaching the next.
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
    }
    // The options of a conversion whose user agreed to replace the page at `output` and its pictures' files.
    ReportConverterOptions Agreed(const std::string& output)
    {
        // Kept in the fixture so the consent to replace the page lasts as long as the conversion
        // that uses the returned options.
        agreed_ = platform::ReplaceConsent(output);
        ReportConverterOptions options;
        // The callback consents to each existing side file it is shown and answers yes.
        options.replaceSideFiles = [](const std::vector<std::string>& existing, platform::ReplaceConsent& consent) {
            for (const std::string& path : existing)
                consent.Give(path);
            return true;
        };
        return options;
    }
    platform::ReplaceConsent agreed_; // the user's yes to the page
    // Writes the bytes into a file of the test folder and returns its path, both for documents and
    // for earlier output files.
    std::string Write(const Bytes& bytes, const char* name)
    {
        const std::string path = (folder_ / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    test_support::TestFolder folder_;
};

// A conversion that fails at any of its writes, at the flush of the whole file or where it takes the
// earlier file's place leaves that file as it was, its pictures' files too, and nothing beside them.
TEST_F(ReportConversionTest, AFailedConversionLeavesTheEarlierFilesAsTheyWere)
{
    Doc doc;
    PictureHeader picture;
    doc.Picture(picture, "png", Bytes{1, 2, 3}).Code(RecordPictureEnd);
    for (int n = 0; n < 20000; ++n) {
        doc.Paragraph("A paragraph of the report");
        if (n % 100 == 99)
            doc.Code(RecordNewPage);
    }
    const std::string document = Write(doc.End(), "report.ves");
    const std::string output = (folder_ / "report.htm").string();
    const std::string picturePath = (folder_ / "report1.png").string();
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Runs a conversion in steps of 100 until it is done; false when Start or Finish fails.
    const auto run = [&](ReportConversion& conversion) {
        if (!conversion.Start())
            return false;
        while (conversion.Step(100)) {
        }
        return conversion.Finish();
    };

    // A conversion without failures counts the operations that change files; the failing positions
    // below are taken from that count.
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    ReportConversion whole(ReportFormat::Html, document, output, {});
    ASSERT_TRUE(run(whole));
    const int operations = platform::MutatingFileOperations();
    const std::string written = read(output);
    // 20000 paragraphs of 25 letters, with their markup, come to more than 29 bytes each.
    EXPECT_GT(written.size(), 20000u * 29);
    EXPECT_EQ(read(picturePath), "\x01\x02\x03");

    // The operations: the page's writer marks its file (1); the picture's writer marks its own (2), whose file
    // is written and flushed (3, 4); then the page is written (5 on), flushed and takes its place
    // (operations - 5, - 4) and its mark goes (- 3), before the picture's file is flushed, takes its own place
    // and its mark goes (the last three).
    const int failing[] = {5, 6, operations - 6, operations - 5, operations - 4};
    for (const int n : failing) {
        // Before each try, the earlier page and picture file get known contents.
        Write(Bytes{'o', 'l', 'd'}, "report.htm");
        Write(Bytes{'p', 'i', 'c'}, "report1.png");
        // FailOnlyNth makes only the nth operation that changes a file fail.
        platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, n);
        ReportConversion failed(ReportFormat::Html, document, output, Agreed(output));
        EXPECT_FALSE(run(failed)) << n;
        // Failures are turned off before the checks and the next try's writes.
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        // Each of these failures is reported as Write.
        EXPECT_EQ(failed.FailureOf(), ReportConversion::Failure::Write) << n;
        EXPECT_EQ(read(output), "old") << n;
        EXPECT_EQ(read(picturePath), "pic") << n;
        // No replacing file is left at either path.
        for (const std::string& path : {output, picturePath})
            EXPECT_FALSE(std::filesystem::exists(platform::ReplacingPathOf(path))) << n;
    }

    // A picture that cannot be written, or put in its place, is left out as the conversion goes on: the
    // earlier file of its name stays whole.
    for (const int n : {2, 3, 4, operations - 2, operations - 1}) {
        Write(Bytes{'p', 'i', 'c'}, "report1.png");
        platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, n);
        ReportConversion withoutPicture(ReportFormat::Html, document, output, Agreed(output));
        // A failure at the picture's mark, write or flush, or at its final flush or placing, still
        // lets the conversion succeed.
        EXPECT_TRUE(run(withoutPicture)) << n;
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        // The page is the same as in the run without failures; it still links report1.png, which
        // kept its old bytes.
        EXPECT_EQ(read(output), written) << n;
        EXPECT_EQ(read(picturePath), "pic") << n;
        EXPECT_FALSE(std::filesystem::exists(platform::ReplacingPathOf(picturePath))) << n;
    }

    // Cancelled, the conversion ends with its trailer: a whole document of what it converted takes the place
    // of the earlier file.
    Write(Bytes{'o', 'l', 'd'}, "report.htm");
    // With consent to replace the page and its picture's file.
    ReportConversion cancelled(ReportFormat::Html, document, output, Agreed(output));
    ASSERT_TRUE(cancelled.Start());
    // Ten steps take only the start of the document before the cancel.
    cancelled.Step(10);
    cancelled.Cancel();
    EXPECT_TRUE(cancelled.Finish());
    const std::string ended = read(output);
    EXPECT_LT(ended.size(), written.size());
    // The last 16 bytes, inside the HTML trailer, match those of the full run.
    EXPECT_EQ(ended.substr(ended.size() - 16), written.substr(written.size() - 16));
}

// Files of the pictures' names that are there already were not named by the user: one question for all of
// them before anything is written; No keeps them and the earlier page and writes nothing, Yes replaces them;
// with no files there, no question. A file of a picture's name that comes while the conversion runs is asked
// about at its end.
TEST_F(ReportConversionTest, PictureFilesThatAreThereAreReplacedOnlyWhenTheUserSays)
{
    PictureHeader picture;
    Doc doc;
    doc.Picture(picture, "png", Bytes{1, 2, 3}).Code(RecordPictureEnd);
    doc.Picture(picture, "jpg", Bytes{4, 5}).Code(RecordPictureEnd).Paragraph("The end");
    const std::string document = Write(doc.End(), "report.ves");
    const std::string output = (folder_ / "report.htm").string();
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Per case: whether report2.jpg exists before Start, the user's answer, the list expected in
    // the question, whether the files end up replaced, and whether report2.jpg appears only after
    // Start.
    struct Case {
        const char* name;
        bool picturesThere;
        bool answer;
        std::vector<std::string> asked;
        bool replaced;
        bool cameMeanwhile;
    } cases[] = {
        {"No", true, false, {(folder_ / "report2.jpg").string()}, false, false},
        {"Yes", true, true, {(folder_ / "report2.jpg").string()}, true, false},
        {"nothing there", false, false, {}, true, false},
        {"came meanwhile, No", false, false, {(folder_ / "report2.jpg").string()}, false, true},
        {"came meanwhile, Yes", false, true, {(folder_ / "report2.jpg").string()}, true, true},
    };
    // Each case begins without picture files and with an old page.
    for (const Case& c : cases) {
        std::filesystem::remove(folder_ / "report1.png");
        std::filesystem::remove(folder_ / "report2.jpg");
        Write(Bytes{'o', 'l', 'd'}, "report.htm");
        const platform::ReplaceConsent consent(output); // the user named the page and agreed to replace it
        if (c.picturesThere)
            Write(Bytes{'j', 'p', 'g'}, "report2.jpg");
        std::vector<std::vector<std::string>> asked;
        ReportConverterOptions options;
        // Records each list the conversion asks about and consents to the files only when the case
        // answers yes.
        options.replaceSideFiles = [&](const std::vector<std::string>& existing, platform::ReplaceConsent& consent) {
            asked.push_back(existing);
            if (c.answer)
                for (const std::string& path : existing)
                    consent.Give(path);
            return c.answer;
        };
        ReportConversion conversion(ReportFormat::Html, document, output, options);
        const bool started = conversion.Start();
        // Start fails only when a file is there and the answer is No; in the other cases the
        // conversion runs.
        EXPECT_EQ(started, c.replaced || c.cameMeanwhile) << c.name;
        if (c.picturesThere) {
            EXPECT_EQ(asked.size(), 1u) << c.name << ": asked before anything is written";
        }
        if (started) {
            // report2.jpg appears between Start and the steps, so the question about it comes at
            // the end.
            if (c.cameMeanwhile)
                Write(Bytes{'j', 'p', 'g'}, "report2.jpg");
            while (conversion.Step(10)) {
            }
            // Finish succeeds only on a yes.
            EXPECT_EQ(conversion.Finish(), c.replaced) << c.name;
        }
        // When a question comes, it comes once and names only report2.jpg; report1.png was never
        // there before.
        EXPECT_EQ(asked, c.asked.empty() ? std::vector<std::vector<std::string>>{}
                                         : std::vector<std::vector<std::string>>{c.asked})
            << c.name;
        if (c.replaced) {
            EXPECT_NE(read(output).find("The end"), std::string::npos) << c.name;
            EXPECT_EQ(read((folder_ / "report1.png").string()), "\x01\x02\x03") << c.name;
            EXPECT_EQ(read((folder_ / "report2.jpg").string()), "\x04\x05") << c.name;
        } else {
            // Declined, whether the No came at the start or at the end.
            EXPECT_EQ(conversion.FailureOf(), ReportConversion::Failure::Declined);
            EXPECT_EQ(read(output), "old") << c.name;
            EXPECT_EQ(read((folder_ / "report2.jpg").string()), "jpg") << c.name;
            // After a decline no report1.png is left, even when the No came at the end, after that
            // picture was written.
            EXPECT_FALSE(std::filesystem::exists(folder_ / "report1.png")) << c.name;
        }
        // No replacing file is left for the page or for either picture.
        for (const char* name : {"report.htm", "report1.png", "report2.jpg"})
            EXPECT_FALSE(std::filesystem::exists(platform::ReplacingPathOf((folder_ / name).string()))) << c.name;
    }

    // Without a question to ask, the files that are there are never replaced, nor is the page.
    Write(Bytes{'o', 'l', 'd'}, "report.htm");
    Write(Bytes{'j', 'p', 'g'}, "report2.jpg");
    const platform::ReplaceConsent page(output);
    // No replaceSideFiles callback: with report2.jpg there, the conversion declines even though
    // the page has consent.
    ReportConversion unasked(ReportFormat::Html, document, output, {});
    EXPECT_FALSE(unasked.Start());
    EXPECT_EQ(unasked.FailureOf(), ReportConversion::Failure::Declined);
    EXPECT_EQ(read(output), "old");
    EXPECT_EQ(read((folder_ / "report2.jpg").string()), "jpg");
}

TEST_F(ReportConversionTest, ADocumentThatIsNoneReplacesNothing)
{
    // 100 bytes of 'x', which are not a report.
    const std::string document = Write(Bytes(100, 'x'), "report.ves");
    const std::string output = Write(Bytes{'k', 'e', 'e', 'p'}, "kept.rtf");
    ReportConversion conversion(ReportFormat::Rtf, document, output, {});
    // Start fails with Document, and the output keeps its 4 bytes.
    EXPECT_FALSE(conversion.Start());
    EXPECT_EQ(conversion.FailureOf(), ReportConversion::Failure::Document);
    EXPECT_EQ(std::filesystem::file_size(output), 4u);

    // A document that does not exist fails with Open and a non-zero system error.
    ReportConversion missing(ReportFormat::Rtf, (folder_ / "none.ves").string(), output, {});
    EXPECT_FALSE(missing.Start());
    EXPECT_EQ(missing.FailureOf(), ReportConversion::Failure::Open);
    EXPECT_NE(missing.SystemError(), 0u);

    // An output in a folder that does not exist fails with Create.
    ReportConversion uncreatable(ReportFormat::Rtf, Write(Doc().End(), "empty.ves"),
                                 (folder_ / "no folder" / "x.rtf").string(), {});
    EXPECT_FALSE(uncreatable.Start());
    EXPECT_EQ(uncreatable.FailureOf(), ReportConversion::Failure::Create);
    EXPECT_NE(uncreatable.SystemError(), 0u);
}

} // namespace
