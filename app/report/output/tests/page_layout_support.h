// Report documents made in memory for the tests of the page layout, and their layout on the fixed-metric
// canvas: an A4 page with margins of 20 mm, every style "Arial" at 12 points (a character 42 units high,
// 21 wide, a line of 52) but the title style at 24.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "report/output/fixed_page_canvas.h"
#include "report/output/page_layout.h"
#include "report/output/report_document.h"
#include "settings/settings.h"

namespace layout_test {

using Bytes = std::vector<std::uint8_t>;

// The printable area of the A4 page in page units, y negative downwards: the page is 2100 by 2970
// with 200 off each side, which gives x from 200 to 1900 and y from -200 to -2770. The values
// follow from the margins set in TestSettings and are used as such by A4.
constexpr std::int32_t Left = 200, Top = -200, Right = 1900, Bottom = -2770;
constexpr std::int32_t Char = 21, Line = 52; // of a 12-point font

// The title font is Georgia, weight 700, at 24 points; every other font is Arial, weight 400, at
// 12.
inline ReportSettings TestSettings()
{
    ReportSettings settings{};
    for (int n = 0; n < ReportFontCount; ++n) {
        std::strcpy(settings.Fonts[n].faceName, n == ReportFontTitle ? "Georgia" : "Arial");
        settings.Fonts[n].weight = n == ReportFontTitle ? 700 : 400;
        settings.FontSizes[n] = n == ReportFontTitle ? 24 : 12;
    }
    // These margins of 200 are what PrintableArea turns into Left, Top, Right and Bottom.
    settings.LeftMargin = settings.TopMargin = settings.RightMargin = settings.BottomMargin = 200;
    // Reports over a database take everything in.
    for (std::int32_t* include :
         {&settings.IncludePersons, &settings.IncludeEvents, &settings.IncludeAttributes, &settings.IncludeAlias,
          &settings.IncludeRelationships, &settings.IncludeInfos, &settings.IncludeObjects, &settings.IncludePlaces,
          &settings.IncludeAddresses, &settings.IncludeNotes, &settings.IncludeRepositories, &settings.IncludeSources,
          &settings.IncludeResearch})
        *include = 1;
    return settings;
}

// Builds a report document as bytes, in the order the records are called. The constructor writes
// the header and one style record per style, and every method returns the Doc so that calls can be
// chained.
class Doc {
public:
    explicit Doc(const ReportDocumentHeader& header = ReportDocumentHeader())
    {
        // The Encode functions write into the buffer they are given and return the count of bytes
        // written, which Put copies.
        Put(header_, EncodeDocumentHeader(header, header_));
        for (int n = 0; n < ReportStyleCount; ++n) {
            ReportStyle style;
            std::strcpy(style.faceName, "Arial");
            // The document's own styles are all Arial; which face is drawn depends on the settings
            // too, as the title test shows.
            style.size = n == FontTitle ? 24 : 12;
            std::uint8_t record[ReportStyleRecordSize];
            Put(record, EncodeStyle(style, record));
        }
    }

    // A text run (code 4) or paragraph text (code 22) with its text and zero.
    Doc& Run(std::string_view text, std::uint8_t alignment = ReportAlignLeft, std::uint8_t code = RecordTextRun,
             std::uint8_t size = 0, std::uint8_t style = FontNormal, std::uint32_t color = 0,
             std::uint8_t styleBits = 0)
    {
        TextRunHeader run;
        run.code = code;
        run.styleBits = styleBits;
        run.alignment = alignment;
        run.size = size;
        run.style = style;
        run.color = color;
        std::uint8_t header[TextRunHeaderSize];
        Put(header, EncodeTextRunHeader(run, header));
        // The text goes in as it stands, and the zero after it ends the run.
        return Text(text).Code(0);
    }
    Doc& Paragraph(std::string_view text, std::uint8_t alignment = ReportAlignLeft)
    {
        return Run(text, alignment, RecordParagraphText);
    }
    Doc& Text(std::string_view text)
    {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    Doc& Code(std::uint8_t code)
    {
        bytes_.push_back(code);
        return *this;
    }
    Doc& Table(const TableHeader& table)
    {
        // Room for the header plus two bytes for each column up to the capacity.
        std::uint8_t record[TableHeaderSize + 2 * TableColumnCapacity];
        Put(record, EncodeTable(table, record));
        return *this;
    }
    Doc& Cell(std::string_view text, std::uint32_t background = NoColor, std::uint8_t alignment = ReportAlignLeft)
    {
        std::uint8_t record[CellRecordSize];
        // A cell is its record, with its background, followed by a run of its text.
        Put(record, EncodeCell(background, record));
        return Run(text, alignment);
    }
    Doc& Drawing(const DrawingRecord& drawing, std::string_view text = {})
    {
        std::uint8_t record[LargestRecordSize];
        Put(record, EncodeDrawing(drawing, record));
        // Only text boxes and sectors carry a zero-ended text after their record.
        if (drawing.kind == DrawTextBox || drawing.kind == DrawSector)
            Text(text).Code(0);
        return *this;
    }
    Doc& Move(std::int32_t x, std::int32_t y)
    {
        DrawingRecord move;
        move.kind = DrawMove;
        move.x = x;
        move.y = y;
        return Drawing(move);
    }
    Doc& Picture(const PictureHeader& picture, std::string_view type, const Bytes& image)
    {
        // A copy whose imageSize is set from the bytes actually given, whatever the caller put
        // there.
        PictureHeader header = picture;
        header.imageSize = static_cast<std::uint32_t>(image.size());
        std::uint8_t record[PictureHeaderSize];
        Put(record, EncodePictureHeader(header, record));
        Text(type).Code(0);
        // The image bytes have no end mark; their count stands in imageSize.
        bytes_.insert(bytes_.end(), image.begin(), image.end());
        return *this;
    }
    Doc& Title(const TitleRecord& title)
    {
        std::uint8_t record[TitleRecordSize];
        return Put(record, EncodeTitle(title, record));
    }
    Doc& Index(std::string_view text, std::uint32_t group, std::uint32_t page = IndexEntryOwnPage)
    {
        // By default the page is where the entry is laid out; otherwise the given page is shown,
        // as "Adams, 7" in the tests shows.
        std::uint8_t record[IndexEntryHeaderSize];
        Put(record, EncodeIndexEntry(IndexEntry{group, page}, record));
        return Text(text).Code(0);
    }
    Doc& Chart(const ChartHeader& chart, const std::vector<ChartPoint>& points)
    {
        // One buffer is reused for the header and then for each point.
        std::uint8_t record[LargestRecordSize];
        Put(record, EncodeChartHeader(chart, record));
        for (const ChartPoint& point : points)
            Put(record, EncodeChartPoint(point, record));
        return Code(RecordChartEnd);
    }
    // The body closed as a completed run closes it.
    Bytes End() const
    {
        // A copy, so End can be called more than once and the Doc can still be added to after it.
        Bytes bytes = bytes_;
        bytes.insert(bytes.end(), {0, 0, 0});
        return bytes;
    }
    // The bytes so far, with no end: a document cut short.
    const Bytes& Cut() const { return bytes_; }

private:
    // Appends the first size bytes of record.
    Doc& Put(const std::uint8_t* record, std::size_t size)
    {
        bytes_.insert(bytes_.end(), record, record + size);
        return *this;
    }

    // Used only by the constructor to encode the header.
    std::uint8_t header_[ReportDocumentHeaderSize] = {};
    Bytes bytes_;
};

// The header of a graphics report, with or without the margins of the settings.
inline ReportDocumentHeader GraphicsHeader(bool margins = true)
{
    ReportDocumentHeader header;
    header.graphics = 1;
    header.margins = margins ? 1 : 0;
    return header;
}

// An A4 page with 20 mm margins.
inline PageSetup A4(const ReportDocumentHeader& header = ReportDocumentHeader())
{
    PageSetup setup;
    // The margins always come from TestSettings, even when Laid is given other settings.
    setup.printable = PrintableArea(header, setup.width, setup.height, TestSettings());
    return setup;
}

// A document laid out to its end and each of its pages drawn on the recording canvas.
struct Laid {
    Laid(const Bytes& document, const PageSetup& setup, const ReportSettings& reportSettings = TestSettings())
        : bytes(document), settings(reportSettings), layout(bytes.data(), bytes.size(), settings, metrics)
    {
        // The check is recorded, but the layout is started and run even if it fails.
        valid = layout.Check() == ReportDocumentCheck::Valid;
        layout.Start(setup);
        layout.Run();
        // Each RenderPage call adds one page to the canvas, so canvas page n holds layout page n.
        for (int page = 0; page < layout.PageCount(); ++page)
            layout.RenderPage(page, canvas);
    }
    Laid(const Bytes& document) : Laid(document, A4()) {}

    // at() throws for a page that was not drawn.
    const std::vector<PageDrawing>& Drawings(std::size_t page) const { return canvas.Pages().at(page).drawings; }
    std::vector<PageDrawing> Texts(std::size_t page) const
    {
        std::vector<PageDrawing> texts;
        for (const PageDrawing& drawing : Drawings(page))
            if (drawing.kind == PageDrawing::Text)
                texts.push_back(drawing);
        return texts;
    }
    std::vector<PageDrawing> OfKind(std::size_t page, PageDrawing::Kind kind) const
    {
        std::vector<PageDrawing> found;
        for (const PageDrawing& drawing : Drawings(page))
            if (drawing.kind == kind)
                found.push_back(drawing);
        return found;
    }

    // Every word of every text drawn, page after page.
    std::vector<std::string> WordsDrawn() const
    {
        std::vector<std::string> words;
        // Splits on whitespace, so a word broken across lines by its characters counts as two.
        for (std::size_t page = 0; page < canvas.Pages().size(); ++page)
            for (const PageDrawing& text : Texts(page)) {
                std::istringstream in(text.text);
                for (std::string word; in >> word;)
                    words.push_back(word);
            }
        return words;
    }

    Bytes bytes;
    ReportSettings settings;
    FixedPageMetrics metrics;
    ReportPageLayout layout;
    RecordingPageCanvas canvas;
    bool valid = false;
};

// The header of a PNG image of that size: all that the fixed canvas reads of it.
inline Bytes PngOfSize(std::uint32_t width, std::uint32_t height)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Each value is written high byte first: 300 gives 0, 0, 1, 44.
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<std::uint8_t>(value >> shift));
    png.insert(png.end(), {8, 2, 0, 0, 0});
    return png;
}

// Joined by single spaces with no trailing one; a count of 0 gives an empty string. Words(16) is
// 16 × 4 + 15 = 79 characters, 1659 units at 21 each.
inline std::string Words(int count, std::string_view word = "abcd")
{
    std::string text;
    for (int n = 0; n < count; ++n) {
        if (n > 0)
            text += ' ';
        text += word;
    }
    return text;
}

} // namespace layout_test
