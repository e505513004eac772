// A text report as an RTF document: a font table with one font per style, an optional page-number footer,
// paragraphs with their alignment, font, size and attributes, tables with borders and inner cell margins,
// pictures and charts embedded as hexadecimal picture data, a title page, and hidden index entries with an
// index field at the end. Run text outside ASCII goes out as hexadecimal escapes, titles and index entries
// as they are; RTF's own characters are escaped in all, and control characters written in their RTF form
// (a tab as \tab); every length in twips is computed in 64 bits.
#pragma once

#include <cstdint>
#include <string_view>

#include "report/output/report_converter.h"

class RtfReportWriter {
public:
    static constexpr bool IndexEntriesInRuns = true;
    // Where a text goes: run text escapes its bytes of 128 and above and is broken into lines of the file.
    enum class TextKind { Run, Title, IndexEntry };

    // `chartPicture` draws a chart as an enhanced metafile; without it charts are left out.
    RtfReportWriter(ReportOutput& out, const ReportDocumentReader& document, ChartPicture chartPicture)
        : out_(out), document_(document), chartPicture_(std::move(chartPicture))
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
    // Text with RTF's own characters escaped and control characters in their RTF form; run text also with
    // its bytes of 128 and above escaped and broken into lines.
    void PutText(std::string_view text, TextKind kind);

    ReportOutput& out_;
    const ReportDocumentReader& document_;
    ChartPicture chartPicture_;
    bool indexUsed_ = false;
    bool paragraphStarted_ = false;
    bool inCell_ = false;
};
