/*
 * Tests the report document format from both ends: ReportDocumentWriter writes a file through the
 * platform file layer, the test reads it back as raw bytes, and ReportDocumentReader walks those
 * bytes as records once Check accepts the header. A document is a 46-byte header, a block of
 * 38-byte style records and a body of coded records closed by zero bytes. Byte offsets and record
 * lengths are pinned directly, since an encoder and a decoder that share one field description
 * would agree on a wrong layout. Further cases cut, pad or corrupt the bytes to show that the
 * reader stops inside its buffer and reports damage. Failed writes, temporary files and the page
 * size table are covered too.
 */
#include "report/output/report_document.h"
#include "report/output/report_document_reader.h"
#include "report/output/report_document_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/little_endian.h"
#include "tests/support/test_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies every byte of the file unchanged, because the stream is opened in binary mode; a file
// that cannot be opened yields an empty vector.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReportDocuments : public ::testing::Test {
protected:
    // Every document path lies inside the fixture's own folder, so one test's files do not meet
    // another's.
    std::string PathOf(const char* name) const { return (folder_ / name).string(); }

    // A document written by `write` between the header with seven styles and the closing zero bytes.
    template <typename Write>
    Bytes Document(Write write)
    {
        // CreateAt puts the document at a chosen path in the test folder, while Create, tested
        // further down, makes a temporary file instead.
        ReportDocumentWriter writer;
        EXPECT_TRUE(writer.CreateAt(PathOf("doc.ves")));
        writer.WriteHeader(ReportDocumentHeader());
        for (int n = 0; n < ReportStyleCount; ++n) {
            ReportStyle style;
            std::strcpy(style.faceName, "Arial");
            // Sizes run 10, 11, … 16, so a test reading Style(n) can tell which record came back:
            // the seventh style has size 16.
            style.size = static_cast<std::uint8_t>(10 + n);
            writer.WriteStyle(style);
        }
        // The caller's records follow the style block, which ends at 46 + 7 × 38 = 312; the body
        // tests slice their bytes from there.
        write(writer);
        // Three zero codes close the body. The cut test shows that losing only the last one or two
        // is not damage, so the first zero is the one that ends the body.
        writer.WriteCode(0);
        writer.WriteCode(0);
        writer.WriteCode(0);
        EXPECT_TRUE(writer.Close());
        // Release hands the file on, so the writer does not delete it; the helper reads the bytes
        // and then removes the file itself.
        const std::string path = writer.Release();
        Bytes bytes = ReadAll(path);
        platform::RemoveFile(path);
        return bytes;
    }

    test_support::TestFolder folder_;
};

// Runs the reader over a byte buffer and collects every record until Next returns false. Check is
// expected to be Valid first, so a rejected header shows up as a failure here. Passing damaged
// also reports whether the body ended without its closing zero.
std::vector<ReportRecord> Records(const Bytes& bytes, bool* damaged = nullptr)
{
    ReportDocumentReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.Check(), ReportDocumentCheck::Valid);
    std::vector<ReportRecord> records;
    ReportRecord record;
    while (reader.Next(record))
        records.push_back(record);
    if (damaged != nullptr)
        *damaged = reader.Damaged();
    return records;
}

TEST_F(ReportDocuments, AnEmptyDocumentIsItsHeaderStylesAndThreeZeroBytes)
{
    const Bytes bytes = Document([](ReportDocumentWriter&) {});
    // 315 bytes are the 46-byte header, seven 38-byte styles (266 bytes) and the three closing
    // zeros: 46 + 266 + 3.
    ASSERT_EQ(bytes.size(), 315u);
    EXPECT_EQ(bytes[0], 5);
    // The seven bytes after the leading 5 are compared with an explicit length, so the magic's
    // trailing zero is part of the check.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 1), 7), std::string("VESRPT\0", 7));
    // The version is a little-endian u32 at offset 8; the header test below shows that any other
    // value gives InvalidVersion.
    EXPECT_EQ(platform::GetU32(bytes.data() + 8), 10403u);
    // Offset 46 is the first style record's code byte; byte 37 within that record is its size, 10
    // for the first style. The seventh record begins at 46 + 6 × 38.
    EXPECT_EQ(bytes[46], 9);
    EXPECT_EQ(bytes[46 + 37], 10);
    EXPECT_EQ(bytes[46 + 6 * 38], 9);
    // 312 is where the body starts, and in an empty document it is the first closing zero.
    EXPECT_EQ(bytes[312], 0);

    ReportDocumentReader reader(bytes.data(), bytes.size());
    ASSERT_EQ(reader.Check(), ReportDocumentCheck::Valid);
    EXPECT_EQ(reader.BodyStart(), ReportDocumentBodyStart);
    EXPECT_EQ(reader.StyleRecords(), 7);
    EXPECT_STREQ(reader.Style(FontHeading4).faceName, "Arial");
    // FontHeading4 reads back size 16 = 10 + 6, the style written seventh.
    EXPECT_EQ(reader.Style(FontHeading4).size, 16);
    EXPECT_EQ(reader.Style(200).size, 10); // no such style: the normal one
    ReportRecord record;
    // An empty body yields no record, yet Next still marks the record as End, and a proper closing
    // zero leaves Damaged false.
    EXPECT_FALSE(reader.Next(record));
    EXPECT_EQ(record.kind, ReportRecordKind::End);
    EXPECT_FALSE(reader.Damaged());
}

TEST_F(ReportDocuments, TheHeaderFieldsStandAtTheirOffsets)
{
    ReportDocumentHeader header;
    // Each field gets a value of its own, so a swapped or shifted field shows up among the offsets
    // below.
    header.graphics = 1;
    header.margins = 0;
    header.pageFormat = 1;
    header.orientation = 1;
    header.pageSize = 12;
    header.pageNumbering = 1;
    header.pageNumberAlignment = 2;
    header.personIndex = 3;
    header.multicolumnIndex = 4;
    header.sourceIndex = 5;
    std::uint8_t bytes[ReportDocumentHeaderSize] = {};
    // After the magic and version come graphics, margins and page format as u32, orientation and
    // page size as u16, numbering as u32, alignment as u16, then three u32 indexes at 34, 38 and
    // 42, giving 42 + 4 = 46 bytes.
    ASSERT_EQ(EncodeDocumentHeader(header, bytes), 46u);
    EXPECT_EQ(platform::GetU32(bytes + 12), 1u);
    EXPECT_EQ(platform::GetU32(bytes + 16), 0u);
    EXPECT_EQ(platform::GetU32(bytes + 20), 1u);
    EXPECT_EQ(platform::GetU16(bytes + 24), 1u);
    EXPECT_EQ(platform::GetU16(bytes + 26), 12u);
    EXPECT_EQ(platform::GetU32(bytes + 28), 1u);
    EXPECT_EQ(platform::GetU16(bytes + 32), 2u);
    EXPECT_EQ(platform::GetU32(bytes + 34), 3u);
    EXPECT_EQ(platform::GetU32(bytes + 38), 4u);
    EXPECT_EQ(platform::GetU32(bytes + 42), 5u);
    ReportDocumentHeader read;
    // Decoding the same bytes must bring back a u16 field, a u32 field and the last field of the
    // header.
    DecodeDocumentHeader(bytes, read);
    EXPECT_EQ(read.pageSize, 12);
    EXPECT_EQ(read.sourceIndex, 5u);
    EXPECT_EQ(read.pageNumberAlignment, 2);
}

// Each record's encoder and decoder run one description of its fields, so a field at a wrong offset would
// still read back as written: the bytes themselves are checked here, a table of fields per record.
struct StoredField {
    // Offset of the field from the record's first byte.
    std::size_t at;
    int width; // 1, 2 or 4 bytes
    // Held unsigned, so a negative field is given by its two's-complement bits, as -1 is
    // 0xFFFFFFFF.
    std::uint32_t value;
};

// Reads each listed field from the little-endian buffer at its width. The failure message carries
// the record name and the offset, so a wrong field can be told apart from its neighbours.
void ExpectFields(const std::uint8_t* bytes, std::initializer_list<StoredField> fields, const char* record)
{
    for (const StoredField& field : fields) {
        // Any width other than 1 or 2 reads four bytes.
        const std::uint32_t stored = field.width == 1   ? bytes[field.at]
                                     : field.width == 2 ? platform::GetU16(bytes + field.at)
                                                        : platform::GetU32(bytes + field.at);
        EXPECT_EQ(stored, field.value) << record << " at " << field.at;
    }
}

// Reads up to the first zero byte, so the encoder must have stored that terminator inside the
// field.
std::string TextAt(const std::uint8_t* bytes, std::size_t at)
{
    return reinterpret_cast<const char*>(bytes + at);
}

TEST(ReportDocumentRecords, TheFieldsOfEveryRecordStandAtTheirOffsets)
{
    // One uninitialised buffer serves every record: each encode overwrites the start that its
    // checks read, and the 64 extra bytes lie beyond the largest record.
    std::uint8_t bytes[LargestRecordSize + 64];

    ReportStyle style;
    std::strcpy(style.faceName, "Tahoma");
    style.bold = 1;
    style.italic = 2;
    style.underline = 3;
    style.strikeOut = 4;
    style.size = 11;
    // A style record is its code, a face name from offset 1, then bold, italic, underline,
    // strike-out and size as single bytes at 33 to 37.
    EncodeStyle(style, bytes);
    ExpectFields(bytes, {{0, 1, RecordStyle}, {33, 1, 1}, {34, 1, 2}, {35, 1, 3}, {36, 1, 4}, {37, 1, 11}}, "style");
    EXPECT_EQ(TextAt(bytes, 1), "Tahoma");

    TextRunHeader run;
    run.code = RecordParagraphText;
    run.alignment = ReportAlignRight;
    run.size = 9;
    run.color = 0x00102030;
    run.styleBits = StyleUnderline;
    run.style = FontHeading3;
    // A text run header is nine bytes: code, alignment, size, the colour as a u32 at 3, the style
    // bits and the style index.
    EncodeTextRunHeader(run, bytes);
    ExpectFields(bytes,
                 {{0, 1, RecordParagraphText}, {1, 1, ReportAlignRight}, {2, 1, 9}, {3, 4, 0x00102030},
                  {7, 1, StyleUnderline}, {8, 1, FontHeading3}},
                 "text run");

    TableHeader table;
    table.alignment = ReportAlignCentre;
    table.borderWidth = 2;
    table.columns = 2;
    table.leftMargin = -1;
    table.topMargin = 2;
    table.rightMargin = 3;
    table.bottomMargin = 4;
    table.widths[0] = 300;
    table.widths[1] = 700;
    // The table's fixed part ends at 21, with four signed margins as u32 at 5 to 20, followed by
    // one u16 width per column; a left margin of -1 is stored as 0xFFFFFFFF.
    EncodeTable(table, bytes);
    ExpectFields(bytes,
                 {{0, 1, RecordTable}, {1, 1, ReportAlignCentre}, {2, 1, 2}, {3, 2, 2}, {5, 4, 0xFFFFFFFF}, {9, 4, 2},
                  {13, 4, 3}, {17, 4, 4}, {21, 2, 300}, {23, 2, 700}},
                 "table");

    DrawingRecord line;
    line.kind = DrawLine;
    line.x = -5;
    line.y = 6;
    line.color = 0x00ABCDEF;
    // Line coordinates are signed u32 values, so x = -5 is stored as 0xFFFFFFFB.
    EncodeDrawing(line, bytes);
    ExpectFields(bytes, {{0, 1, RecordDrawing}, {1, 1, DrawLine}, {2, 4, 0xFFFFFFFB}, {6, 4, 6}, {10, 4, 0x00ABCDEF}},
                 "line");

    DrawingRecord circle;
    circle.kind = DrawCircle;
    circle.radius = 77;
    circle.color = 0x00010203;
    // After the shared code and kind bytes each drawing kind has its own layout, so the colour
    // sits at 4 for a circle, at 6 for a rectangle and at 10 for a line.
    EncodeDrawing(circle, bytes);
    ExpectFields(bytes, {{1, 1, DrawCircle}, {2, 2, 77}, {4, 4, 0x00010203}}, "circle");

    DrawingRecord rectangle;
    rectangle.kind = DrawRectangle;
    rectangle.width = 40;
    rectangle.height = 30;
    rectangle.color = 0x00040506;
    rectangle.shape = RectShadow;
    EncodeDrawing(rectangle, bytes);
    ExpectFields(bytes, {{1, 1, DrawRectangle}, {2, 2, 40}, {4, 2, 30}, {6, 4, 0x00040506}, {10, 1, RectShadow}},
                 "rectangle");

    DrawingRecord pen;
    pen.kind = DrawPenWidth;
    pen.penValue = 12;
    EncodeDrawing(pen, bytes);
    ExpectFields(bytes, {{1, 1, DrawPenWidth}, {2, 4, 12}}, "pen width");

    DrawingRecord box;
    box.kind = DrawTextBox;
    box.width = 300;
    box.height = 120;
    box.borderWidth = 3;
    box.borderColor = 0x00111111;
    box.background = 0x00222222;
    box.alignment = ReportAlignRight;
    box.angle = 900;
    box.size = 14;
    box.textColor = 0x00333333;
    box.styleBits = StyleBold;
    box.leftMargin = 5;
    box.topMargin = 6;
    box.rightMargin = 7;
    box.bottomMargin = 8;
    // The text box's last field, the bottom margin at 36 to 39, makes it 40 bytes long.
    EncodeDrawing(box, bytes);
    ExpectFields(bytes,
                 {{1, 1, DrawTextBox}, {2, 2, 300}, {4, 2, 120}, {6, 1, 3}, {7, 4, 0x00111111}, {11, 4, 0x00222222},
                  {15, 1, ReportAlignRight}, {16, 2, 900}, {18, 1, 14}, {19, 4, 0x00333333}, {23, 1, StyleBold},
                  {24, 4, 5}, {28, 4, 6}, {32, 4, 7}, {36, 4, 8}},
                 "text box");

    DrawingRecord sector;
    sector.kind = DrawSector;
    sector.borderWidth = 2;
    sector.borderColor = 0x00444444;
    sector.background = 0x00555555;
    sector.alignment = ReportAlignLeft;
    sector.positionAngle = 450;
    sector.widthAngle = 300;
    sector.innerRadius = 100;
    sector.outerRadius = 500;
    sector.size = 8;
    sector.textColor = 0x00666666;
    sector.styleBits = StyleItalic;
    sector.leftMargin = 1;
    sector.topMargin = 2;
    sector.rightMargin = 3;
    sector.bottomMargin = 4;
    // The sector's bottom margin at 38 to 41 makes this record 42 bytes.
    EncodeDrawing(sector, bytes);
    ExpectFields(bytes,
                 {{1, 1, DrawSector}, {2, 1, 2}, {3, 4, 0x00444444}, {7, 4, 0x00555555}, {11, 1, ReportAlignLeft},
                  {12, 2, 450}, {14, 2, 300}, {16, 2, 100}, {18, 2, 500}, {20, 1, 8}, {21, 4, 0x00666666},
                  {25, 1, StyleItalic}, {26, 4, 1}, {30, 4, 2}, {34, 4, 3}, {38, 4, 4}},
                 "sector");

    PictureHeader picture;
    picture.largestWidth = 400;
    picture.largestHeight = 250;
    picture.alignment = ReportAlignRight;
    picture.frameWidth = 2;
    picture.frameColor = 0x00777777;
    picture.resize = ResizeScale;
    picture.imageSize = 123456;
    // The picture header is 16 bytes and ends with imageSize as a u32 at 12; WritePicture adds the
    // type text and the image bytes to it.
    EncodePictureHeader(picture, bytes);
    ExpectFields(bytes,
                 {{0, 1, RecordPicture}, {1, 2, 400}, {3, 2, 250}, {5, 1, ReportAlignRight}, {6, 1, 2},
                  {7, 4, 0x00777777}, {11, 1, ResizeScale}, {12, 4, 123456}},
                 "picture");

    TitleRecord title;
    title.color = 0x00888888;
    std::strcpy(title.title, "Family");
    std::strcpy(title.firstText, "first");
    std::strcpy(title.secondText, "second");
    // Colour as a u32 at 1, then three 128-byte text fields at 5, 133 and 261, giving 5 + 3 × 128
    // = 389 bytes.
    EncodeTitle(title, bytes);
    ExpectFields(bytes, {{0, 1, RecordTitle}, {1, 4, 0x00888888}}, "title");
    EXPECT_EQ(TextAt(bytes, 5), "Family");
    EXPECT_EQ(TextAt(bytes, 5 + 128), "first");
    EXPECT_EQ(TextAt(bytes, 5 + 256), "second");

    // An index entry is its code, the group as a u32 at 1 and the page as a u32 at 5: 9 bytes.
    EncodeIndexEntry(IndexEntry {3, 17}, bytes);
    ExpectFields(bytes, {{0, 1, RecordIndexEntry}, {1, 4, 3}, {5, 4, 17}}, "index entry");

    ChartHeader chart;
    chart.type = ChartTypeLine;
    chart.width = 900;
    chart.height = 600;
    chart.alignment = ReportAlignLeft;
    chart.border = 1;
    chart.borderColor = 0x00999999;
    chart.color = 0x00AAAAAA;
    chart.showValues = 1;
    chart.showLabels = 2;
    chart.showXGrid = 3;
    chart.showYGrid = 4;
    chart.fontSize = 10;
    chart.points = 5;
    // The point count is the header's last byte, at 21, so a chart header is 22 bytes.
    EncodeChartHeader(chart, bytes);
    ExpectFields(bytes,
                 {{0, 1, RecordChart}, {1, 1, ChartTypeLine}, {2, 2, 900}, {4, 2, 600}, {6, 1, ReportAlignLeft},
                  {7, 1, 1}, {8, 4, 0x00999999}, {12, 4, 0x00AAAAAA}, {16, 1, 1}, {17, 1, 2}, {18, 1, 3}, {19, 1, 4},
                  {20, 1, 10}, {21, 1, 5}},
                 "chart");

    ChartPoint point;
    std::strcpy(point.label, "1900");
    point.value = -2.5;
    // A chart point is its code, a label of ChartLabelSize bytes and the value as 8 bytes; its 41
    // bytes in the length test leave 32 for the label.
    EncodeChartPoint(point, bytes);
    ExpectFields(bytes, {{0, 1, RecordChartPoint}}, "chart point");
    EXPECT_EQ(TextAt(bytes, 1), "1900");
    EXPECT_EQ(platform::GetU64(bytes + 1 + ChartLabelSize), 0xC004000000000000u); // -2.5 as an IEEE double
}

TEST_F(ReportDocuments, ABoldItalicRunIsItsHeaderAndText)
{
    const Bytes bytes = Document([](ReportDocumentWriter& writer) {
        TextRunHeader run;
        run.styleBits = StyleBold | StyleItalic;
        writer.WriteTextRunHeader(run);
        writer.WriteTextAndEnd("Hi");
    });
    const Bytes body(bytes.begin() + 312, bytes.end());
    // The body from 312 is the run header (code 4, alignment 1, zero size, zero colour, style bits
    // 3, style 0), then 'H', 'i' and the zero ending the text, then the three closing zeros.
    EXPECT_EQ(body, (Bytes {0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x48, 0x69, 0x00, 0, 0, 0}));
}

TEST_F(ReportDocuments, EveryRecordReadsBackAsWritten)
{
    static const std::uint8_t image[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
    const Bytes bytes = Document([](ReportDocumentWriter& writer) {
        TextRunHeader run;
        run.alignment = ReportAlignRight;
        run.size = 14;
        run.color = 0x00123456;
        run.style = FontHeading2;
        writer.WriteTextRunHeader(run);
        writer.WriteTextAndEnd("ab");
        // A paragraph code reads back as a Layout record with its code, and text written after it
        // without a header of its own reads as a Text record.
        writer.WriteCode(RecordNewParagraph);
        writer.WriteTextAndEnd("cd");

        TableHeader table;
        table.columns = 2;
        table.borderWidth = 1;
        table.leftMargin = -3;
        table.bottomMargin = 12;
        table.widths[0] = 250;
        table.widths[1] = 800;
        writer.WriteTable(table);
        writer.WriteCell(NoColor);
        // This run has no text, so the zero written next closes it, and it reads back as a TextRun
        // with empty text.
        writer.WriteTextRunHeader(TextRunHeader());
        writer.WriteCode(0); // a cell without a value
        // Each cell is a Cell record carrying its background, followed by its text run;
        // RecordTableEnd follows the last cell.
        writer.WriteCell(0x00FF0000);
        writer.WriteTextRunHeader(TextRunHeader());
        writer.WriteTextAndEnd("cell");
        writer.WriteCode(RecordTableEnd);

        DrawingRecord line;
        line.kind = DrawLine;
        line.x = -20;
        line.y = 35;
        line.color = 0x0000FF;
        writer.WriteDrawing(line);
        DrawingRecord box;
        box.kind = DrawTextBox;
        box.width = 300;
        box.height = 120;
        box.angle = 900;
        box.textColor = 0x00ABCDEF;
        box.bottomMargin = 7;
        // The text box carries text; the sector written after it without text reads back with
        // empty text.
        writer.WriteDrawing(box, "boxed");
        DrawingRecord sector;
        sector.kind = DrawSector;
        sector.positionAngle = 450;
        sector.widthAngle = 300;
        sector.outerRadius = 500;
        sector.leftMargin = 4;
        writer.WriteDrawing(sector);

        PictureHeader picture;
        picture.largestWidth = 400;
        picture.resize = ResizeScale;
        picture.imageSize = sizeof image;
        // The type text and imageSize bytes of image go with the header; the reader exposes them
        // as record.text and record.image.
        writer.WritePicture(picture, "png", image);
        writer.WriteCode(RecordPictureEnd);

        TitleRecord title;
        title.color = 7;
        std::strcpy(title.title, "Family");
        std::strcpy(title.secondText, "rights");
        writer.WriteTitle(title);
        // The page value IndexEntryOwnPage is stored and read back as it stands.
        writer.WriteIndexEntry(IndexEntry {3, IndexEntryOwnPage}, "Smith");

        ChartHeader chart;
        chart.type = ChartTypeArea;
        // One point is announced and one point is written before the chart's end code.
        chart.points = 1;
        chart.width = 900;
        writer.WriteChartHeader(chart);
        ChartPoint point;
        std::strcpy(point.label, "1900");
        point.value = -2.5;
        writer.WriteChartPoint(point);
        writer.WriteCode(RecordChartEnd);
        writer.WriteCode(RecordNewPage);
    });

    // Starting at true shows that Records really set the flag to false.
    bool damaged = true;
    const std::vector<ReportRecord> r = Records(bytes, &damaged);
    EXPECT_FALSE(damaged);
    // The kinds follow the writes one for one: both the paragraph code and the new page read as
    // Layout, and each cell's run as TextRun.
    const std::vector<ReportRecordKind> kinds = {
        ReportRecordKind::TextRun,   ReportRecordKind::Layout,   ReportRecordKind::Text,
        ReportRecordKind::Table,     ReportRecordKind::Cell,     ReportRecordKind::TextRun,
        ReportRecordKind::Cell,      ReportRecordKind::TextRun,  ReportRecordKind::TableEnd,
        ReportRecordKind::Drawing,   ReportRecordKind::Drawing,  ReportRecordKind::Drawing,
        ReportRecordKind::Picture,   ReportRecordKind::PictureEnd, ReportRecordKind::Title,
        ReportRecordKind::IndexEntry, ReportRecordKind::Chart,   ReportRecordKind::ChartPoint,
        ReportRecordKind::ChartEnd,  ReportRecordKind::Layout,
    };
    ASSERT_EQ(r.size(), kinds.size());
    for (std::size_t n = 0; n < kinds.size(); ++n)
        EXPECT_EQ(r[n].kind, kinds[n]) << n;

    EXPECT_EQ(r[0].run.alignment, ReportAlignRight);
    EXPECT_EQ(r[0].run.size, 14);
    EXPECT_EQ(r[0].run.color, 0x00123456u);
    EXPECT_EQ(r[0].run.style, FontHeading2);
    EXPECT_EQ(r[0].text, "ab");
    EXPECT_EQ(r[1].code, RecordNewParagraph);
    EXPECT_EQ(r[2].text, "cd");
    EXPECT_EQ(r[3].table.columns, 2);
    EXPECT_EQ(r[3].table.borderWidth, 1);
    EXPECT_EQ(r[3].table.leftMargin, -3);
    EXPECT_EQ(r[3].table.bottomMargin, 12);
    EXPECT_EQ(r[3].table.widths[1], 800);
    EXPECT_EQ(r[4].background, NoColor);
    EXPECT_EQ(r[5].text, "");
    EXPECT_EQ(r[6].background, 0x00FF0000u);
    EXPECT_EQ(r[7].text, "cell");
    EXPECT_EQ(r[9].drawing.kind, DrawLine);
    EXPECT_EQ(r[9].drawing.x, -20);
    EXPECT_EQ(r[9].drawing.y, 35);
    EXPECT_EQ(r[9].drawing.color, 0x0000FFu);
    EXPECT_EQ(r[10].drawing.angle, 900);
    EXPECT_EQ(r[10].drawing.height, 120);
    EXPECT_EQ(r[10].drawing.textColor, 0x00ABCDEFu);
    EXPECT_EQ(r[10].drawing.bottomMargin, 7);
    EXPECT_EQ(r[10].text, "boxed");
    EXPECT_EQ(r[11].drawing.positionAngle, 450);
    EXPECT_EQ(r[11].drawing.outerRadius, 500);
    EXPECT_EQ(r[11].drawing.leftMargin, 4);
    EXPECT_EQ(r[11].text, "");
    EXPECT_EQ(r[12].picture.largestWidth, 400);
    EXPECT_EQ(r[12].picture.resize, ResizeScale);
    EXPECT_EQ(r[12].text, "png");
    ASSERT_EQ(r[12].picture.imageSize, sizeof image);
    // The image contains a zero byte yet compares equal in full, so it is taken by imageSize and
    // not up to a terminator.
    EXPECT_EQ(std::memcmp(r[12].image, image, sizeof image), 0);
    EXPECT_EQ(r[14].title.color, 7u);
    EXPECT_STREQ(r[14].title.title, "Family");
    EXPECT_STREQ(r[14].title.firstText, "");
    EXPECT_STREQ(r[14].title.secondText, "rights");
    EXPECT_EQ(r[15].index.group, 3u);
    EXPECT_EQ(r[15].index.page, IndexEntryOwnPage);
    EXPECT_EQ(r[15].text, "Smith");
    EXPECT_EQ(r[16].chart.type, ChartTypeArea);
    EXPECT_EQ(r[16].chart.width, 900);
    EXPECT_STREQ(r[17].point.label, "1900");
    EXPECT_EQ(r[17].point.value, -2.5);
    EXPECT_EQ(r[19].code, RecordNewPage);
}

TEST_F(ReportDocuments, RecordsHaveTheirLengths)
{
    std::uint8_t bytes[LargestRecordSize + 64];
    // An empty title still fills all three 128-byte text fields: 389 bytes.
    EXPECT_EQ(EncodeTitle(TitleRecord(), bytes), 389u);
    EXPECT_EQ(EncodeChartHeader(ChartHeader(), bytes), 22u);
    EXPECT_EQ(EncodeChartPoint(ChartPoint(), bytes), 41u);
    EXPECT_EQ(EncodePictureHeader(PictureHeader(), bytes), 16u);
    EXPECT_EQ(EncodeIndexEntry(IndexEntry(), bytes), 9u);
    EXPECT_EQ(EncodeCell(NoColor, bytes), 5u);
    TableHeader table;
    table.columns = 3;
    // Three columns: 21 + 3 × 2 = 27 bytes.
    EXPECT_EQ(EncodeTable(table, bytes), 27u);
    const struct {
        DrawingKind kind;
        std::size_t size;
    } drawings[] = {{DrawMove, 10},     {DrawTextBox, 40}, {DrawLine, 14},     {DrawCircle, 8},    {DrawRectangle, 11},
                    {DrawSector, 42},   {DrawPenColor, 6}, {DrawPenWidth, 6},  {DrawPenStyle, 6}};
    // Every drawing starts with RecordDrawing and its kind; the three pen records add one u32 to
    // these two bytes, giving 6.
    for (const auto& d : drawings) {
        DrawingRecord drawing;
        drawing.kind = d.kind;
        EXPECT_EQ(EncodeDrawing(drawing, bytes), d.size) << int(d.kind);
        EXPECT_EQ(bytes[0], RecordDrawing);
        EXPECT_EQ(bytes[1], d.kind);
    }
    // DrawingRecordSize is 0 for the kind values 0 and 10.
    EXPECT_EQ(DrawingRecordSize(0), 0u);
    EXPECT_EQ(DrawingRecordSize(10), 0u);
    // A chart without points is its header and the end of the chart.
    const ChartHeader empty;
    EXPECT_EQ(EncodeChartHeader(empty, bytes), ChartHeaderSize);
    // The point count byte is zero.
    EXPECT_EQ(bytes[21], 0);
}

TEST_F(ReportDocuments, TheHeaderDecidesWhetherADocumentIsRead)
{
    const Bytes sound = Document([](ReportDocumentWriter&) {});
    Bytes badMagic = sound;
    // Byte 7 is the magic's trailing zero, so even that byte decides the format.
    badMagic[7] = 'X';
    Bytes badCode = sound;
    badCode[0] = 4;
    Bytes badVersion = sound;
    // A version one lower than the written one is rejected as a version, not as a format.
    platform::PutU32(badVersion.data() + 8, 10402);
    const struct {
        const char* what;
        Bytes bytes;
        ReportDocumentCheck check;
    } cases[] = {
        {"sound", sound, ReportDocumentCheck::Valid},
        {"magic", badMagic, ReportDocumentCheck::UnknownFormat},
        {"first byte", badCode, ReportDocumentCheck::UnknownFormat},
        {"version", badVersion, ReportDocumentCheck::InvalidVersion},
        {"cut header", Bytes(sound.begin(), sound.begin() + 45), ReportDocumentCheck::UnknownFormat},
        {"empty", Bytes(), ReportDocumentCheck::UnknownFormat},
    };
    // Only the changed version gives InvalidVersion; a header cut to 45 bytes and an empty buffer
    // both give UnknownFormat.
    for (const auto& c : cases) {
        ReportDocumentReader reader(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(reader.Check(), c.check) << c.what;
    }
    // Each failing check has a message key, and Valid has none, so nullptr is returned.
    EXPECT_STREQ(ReportDocumentCheckMessageKey(ReportDocumentCheck::UnknownFormat), "REPORT_UNKNOWNFORMAT");
    EXPECT_STREQ(ReportDocumentCheckMessageKey(ReportDocumentCheck::InvalidVersion), "REPORT_INVALIDVERSION");
    EXPECT_EQ(ReportDocumentCheckMessageKey(ReportDocumentCheck::Valid), nullptr);
}

TEST_F(ReportDocuments, ADocumentCutAnywhereAfterItsHeaderIsDamaged)
{
    static const std::uint8_t image[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
    const Bytes sound = Document([](ReportDocumentWriter& writer) {
        TextRunHeader run;
        writer.WriteTextRunHeader(run);
        writer.WriteTextAndEnd("ab");
        writer.WriteCode(RecordNewParagraph);
        TableHeader table;
        table.columns = 1;
        table.widths[0] = 250;
        writer.WriteTable(table);
        writer.WriteCell(NoColor);
        writer.WriteTextRunHeader(run);
        writer.WriteTextAndEnd("cell");
        writer.WriteCode(RecordTableEnd);
        PictureHeader picture;
        picture.imageSize = sizeof image;
        writer.WritePicture(picture, "png", image);
        writer.WriteCode(RecordNewLine);
    });
    // Every cut that leaves the header: the three zeros that end the body are gone with any of what came
    // before them, and the reader says so; a cut of only the last one or two zeros loses nothing.
    for (std::size_t size = ReportDocumentHeaderSize; size <= sound.size(); ++size) {
        const Bytes cut(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(size));
        ReportDocumentReader reader(cut.data(), cut.size());
        // Check looks only at the header, so every cut that keeps its 46 bytes passes, even one
        // with no styles.
        ASSERT_EQ(reader.Check(), ReportDocumentCheck::Valid) << size;
        ReportRecord record;
        std::size_t records = 0;
        while (reader.Next(record))
            ASSERT_LT(++records, cut.size()) << size;
        // sound.size() - 2 keeps the first closing zero; any shorter cut has lost it and must be
        // reported as damaged.
        EXPECT_EQ(reader.Damaged(), size < sound.size() - 2) << size << " of " << sound.size();
    }
}

TEST_F(ReportDocuments, AStyleBlockOfAnotherLengthIsRead)
{
    Bytes bytes = Document([](ReportDocumentWriter& writer) { writer.WriteCode(RecordNewLine); });
    // Two styles fewer: the body starts earlier and the missing styles are empty.
    Bytes fewer(bytes.begin(), bytes.begin() + 46 + 5 * 38);
    fewer.insert(fewer.end(), bytes.begin() + 312, bytes.end());
    ReportDocumentReader reader(fewer.data(), fewer.size());
    ASSERT_EQ(reader.Check(), ReportDocumentCheck::Valid);
    EXPECT_EQ(reader.StyleRecords(), 5);
    // BodyStart moves to 236, so the reader counts the style records present rather than taking
    // the seven it expects for granted.
    EXPECT_EQ(reader.BodyStart(), 46u + 5 * 38);
    // The seventh style is absent, so its record reads as empty with size 0.
    EXPECT_EQ(reader.Style(FontHeading4).size, 0);
    ReportRecord record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.code, RecordNewLine);

    // An eighth style is passed over.
    Bytes more(bytes.begin(), bytes.begin() + 312);
    // A copy of the first style placed after the seventh makes eight; the first seven keep their
    // values and the body is still found after the eighth.
    more.insert(more.end(), bytes.begin() + 46, bytes.begin() + 46 + 38);
    more.insert(more.end(), bytes.begin() + 312, bytes.end());
    ReportDocumentReader longer(more.data(), more.size());
    ASSERT_EQ(longer.Check(), ReportDocumentCheck::Valid);
    EXPECT_EQ(longer.StyleRecords(), 8);
    EXPECT_EQ(longer.Style(FontNormal).size, 10);
    ASSERT_TRUE(longer.Next(record));
    EXPECT_EQ(record.code, RecordNewLine);
}

TEST_F(ReportDocuments, ADocumentCutAnywhereIsReadNoFurtherThanItsEnd)
{
    static const std::uint8_t image[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes whole = Document([](ReportDocumentWriter& writer) {
        writer.WriteTextRunHeader(TextRunHeader());
        writer.WriteTextAndEnd("text");
        TableHeader table;
        table.columns = 3;
        writer.WriteTable(table);
        DrawingRecord box;
        box.kind = DrawTextBox;
        writer.WriteDrawing(box, "in a box");
        PictureHeader picture;
        picture.imageSize = sizeof image;
        writer.WritePicture(picture, "jpg", image);
        writer.WriteTitle(TitleRecord());
        writer.WriteIndexEntry(IndexEntry(), "entry");
        writer.WriteChartHeader(ChartHeader());
        writer.WriteChartPoint(ChartPoint());
    });
    const std::size_t records = Records(whole).size();
    // Each cut is copied to a buffer of its own length, so that the sanitizer sees any read past it.
    for (std::size_t length = ReportDocumentBodyStart; length < whole.size() - 3; ++length) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        bool damaged = false;
        const std::size_t read = Records(cut, &damaged).size();
        // A document cut short never gives more records than the whole one.
        EXPECT_LE(read, records) << length;
    }
    // A picture whose image would run past the end ends the body as damaged.
    Bytes lying = whole;
    bool damaged = false;
    // record.offset is a record's first byte in the buffer, and the picture's imageSize lies 12
    // bytes further on.
    std::vector<ReportRecord> all = Records(whole);
    for (const ReportRecord& record : all)
        if (record.kind == ReportRecordKind::Picture)
            platform::PutU32(lying.data() + record.offset + 12, 0x7FFFFFFF);
    const std::vector<ReportRecord> before = Records(lying, &damaged);
    EXPECT_TRUE(damaged);
    ASSERT_FALSE(before.empty());
    // The picture is not returned with an image running past the end; the text box drawing before
    // it is the last record.
    EXPECT_EQ(before.back().kind, ReportRecordKind::Drawing);
}

TEST_F(ReportDocuments, BytesThatMeanNothingAreSkippedOneAtATime)
{
    const Bytes bytes = Document([](ReportDocumentWriter& writer) {
        const std::uint8_t stray[] = {5, 9, 16, 20, 26, 29, 2, 77};
        writer.WriteBytes(stray, sizeof stray); // the last two: a drawing of no known kind
        writer.WriteCode(RecordNewPage);
    });
    const std::vector<ReportRecord> r = Records(bytes);
    // Nine records: the first seven stray bytes become seven Unknown records of one byte each,
    // then 77 starts a text and the page code still follows in step.
    ASSERT_EQ(r.size(), 9u);
    for (std::size_t n = 0; n < 6; ++n)
        EXPECT_EQ(r[n].kind, ReportRecordKind::Unknown) << n;
    EXPECT_EQ(r[6].kind, ReportRecordKind::Unknown);
    EXPECT_EQ(r[7].kind, ReportRecordKind::Text); // 77 is 'M'
    EXPECT_EQ(r[8].code, RecordNewPage);
}

TEST_F(ReportDocuments, AFailedWriteFailsTheDocumentAndDiscardDeletesIt)
{
    ReportDocumentWriter writer;
    ASSERT_TRUE(writer.CreateAt(PathOf("failing.ves")));
    writer.WriteHeader(ReportDocumentHeader());
    // Faults are switched on only after WriteHeader, so the failure comes from the writes that
    // follow.
    platform::SetFileFault(platform::FileFaultMode::FailFromNth, 1);
    // The writer holds bytes back; the failure shows when they go to the file.
    const std::string text(100000, 'x');
    // The text is large enough that WriteText itself reaches the file, and written is expected to
    // be false.
    const bool written = writer.WriteText(text);
    const bool closed = writer.Close();
    // Faults are turned off before the checks, so Discard and FileExists below work on a working
    // file layer.
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    EXPECT_FALSE(written);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(writer.Failed());
    // Failure sticks: any later write returns false.
    EXPECT_FALSE(writer.WriteCode(0));
    // Discard deletes the file of the failed document.
    writer.Discard();
    EXPECT_FALSE(platform::FileExists(PathOf("failing.ves")));

    // A document that cannot be made says why.
    ReportDocumentWriter nowhere;
    std::uint32_t error = 0;
    // A folder that does not exist makes CreateAt fail with a nonzero error code and leaves the
    // writer failed.
    EXPECT_FALSE(nowhere.CreateAt(PathOf("no folder/x.ves"), &error));
    EXPECT_NE(error, 0u);
    EXPECT_TRUE(nowhere.Failed());
}

TEST_F(ReportDocuments, ATemporaryDocumentIsDeletedUnlessHandedOn)
{
    std::string kept;
    std::string dropped;
    {
        ReportDocumentWriter writer;
        // Create with no path makes a temporary file whose path contains VES.
        ASSERT_TRUE(writer.Create());
        EXPECT_NE(writer.Path().find("VES"), std::string::npos);
        writer.WriteHeader(ReportDocumentHeader());
        ASSERT_TRUE(writer.Close());
        // The released path outlives the writer, which is destroyed at the end of the block.
        kept = writer.Release();
        ReportDocumentWriter other;
        ASSERT_TRUE(other.Create());
        dropped = other.Path();
        // other is never released, so its file is gone once it leaves scope; before any write its
        // size is 0.
        EXPECT_EQ(other.Size(), 0u);
    }
    EXPECT_TRUE(platform::FileExists(kept));
    EXPECT_FALSE(platform::FileExists(dropped));

    ReportDocumentFile file;
    ASSERT_TRUE(file.Open(kept));
    // Only the header was written: 46 bytes, no style records, and Check still accepts it.
    ASSERT_EQ(file.Size(), ReportDocumentHeaderSize);
    ReportDocumentReader reader(file.Data(), file.Size());
    EXPECT_EQ(reader.Check(), ReportDocumentCheck::Valid);
    EXPECT_EQ(reader.StyleRecords(), 0);
    platform::RemoveFile(kept);
}

TEST_F(ReportDocuments, PageSizesByNumber)
{
    // 0 and 17 find no page size.
    EXPECT_EQ(FindReportPageSize(0), nullptr);
    EXPECT_EQ(FindReportPageSize(17), nullptr);
    const ReportPageSize* a4 = FindReportPageSize(5);
    ASSERT_NE(a4, nullptr);
    EXPECT_STREQ(a4->name, "A4");
    // A4 is 210 × 297 mm, so these sizes are in tenths of a millimetre.
    EXPECT_EQ(a4->width, 2100);
    EXPECT_EQ(a4->height, 2970);
    EXPECT_EQ(a4->paperCode, 9);
    EXPECT_STREQ(FindReportPageSize(16)->name, "Unlimited");
    EXPECT_EQ(FindReportPageSize(12)->paperCode, 1);
}

} // namespace
