// A text report as an RTF document: a font table with one font per style, an optional page-number footer,
// paragraphs with their alignment, font, size and attributes, tables with borders and inner cell margins,
// pictures and charts embedded as hexadecimal picture data, a title page, and hidden index entries with an
// index field at the end. Text outside ASCII goes out as hexadecimal escapes, and RTF's own characters
// escaped; every length in twips is computed in 64 bits.
#pragma once

#include <cstdint>
#include <string_view>

#include "report/output/report_converter.h"

// The page margins of a report in tenths of a millimetre; negative ones are left to the reader.
struct RtfPageMargins {
    std::int32_t left = -1, top = -1, right = -1, bottom = -1;
};

class RtfReportWriter {
public:
    static constexpr bool IndexEntriesInRuns = true;

    // `chartPicture` draws a chart as an enhanced metafile; without it charts are left out. `titlePage`: the
    // title stands on a page of its own; otherwise at the top of the first page, above the text. `margins`:
    // the report's, which the document asks the reader for when all four are given.
    RtfReportWriter(ReportOutput& out, const ReportDocumentReader& document, ChartPicture chartPicture,
                    bool titlePage = false, RtfPageMargins margins = {})
        : out_(out), document_(document), chartPicture_(std::move(chartPicture)), titlePage_(titlePage),
          margins_(margins)
    {
    }

    void WriteHeader();
    void Finish(bool) { WriteTrailer(); }

    // The handlers of the items (HandleItem), and the parts of the output.
    void WriteRuns(ConverterInput& in);
    void WriteEscaped(std::string_view text);
    void WriteTable(ConverterInput& in);
    void WritePicture(ConverterInput& in);
    void WriteChart(ConverterInput& in);
    void WriteTitle(const TitleRecord& title);
    void WriteIndexEntry(const IndexEntry& entry, std::string_view text);
    void WriteNewLine();
    void WriteNewPage();
    void WriteTrailer();

private:
    void PutAlignment(std::uint8_t alignment);
    // Bytes as two lower-case hexadecimal digits each, 64 bytes a line.
    void PutHex(const std::uint8_t* bytes, std::size_t size);
    // "\pard", in a table's cell with the paragraphs' mark of belonging to it.
    void PutParagraphDefaults();
    // Whether the document asks for the report's margins.
    bool HasMargins() const;
    // The line the open columns of a table share, in tenths of a millimetre.
    std::int32_t TableLine() const;

    ReportOutput& out_;
    const ReportDocumentReader& document_;
    ChartPicture chartPicture_;
    bool titlePage_ = false;
    RtfPageMargins margins_;
    bool indexUsed_ = false;
    bool paragraphStarted_ = false;
    bool inCell_ = false;
};
