// A text report as a LaTeX source of the report class: runs with size groups, bold and italic as the runs
// give them, tables as long tables with paragraph columns, a title block, and index entries for makeidx. The text keeps
// the document's code page, which the source declares to inputenc, with LaTeX's special characters escaped.
// Pictures and charts are left out.
#pragma once

#include <cstdint>
#include <string_view>

#include "report/output/report_converter.h"

class LatexReportWriter {
public:
    static constexpr bool IndexEntriesInRuns = true;

    LatexReportWriter(ReportOutput& out, const ReportDocumentReader& document) : out_(out), document_(document) {}

    void WriteHeader() { WritePreamble(); }
    void Finish(bool) { WriteTrailer(); }

    // The handlers of the items (HandleItem), and the parts of the output. `paragraphs`: the runs make
    // paragraphs of their own (at the top), not so in table cells.
    void WritePreamble();
    void WriteRuns(ConverterInput& in, bool paragraphs = true);
    void WriteTable(ConverterInput& in);
    void WriteTitle(const TitleRecord& title);
    void WriteIndexEntry(const IndexEntry& entry, std::string_view text);
    void WritePicture(ConverterInput& in) { in.PassOverPicture(); }
    void WriteChart(ConverterInput& in) { in.PassOverChart(); }
    void WriteNewLine();
    void WriteNewPage();
    void WriteTrailer();

    // The size command of a run's size in points; none for 0.
    static std::string_view SizeCommand(std::uint8_t points);

private:
    // Where the next text stands: within a line, at the start of a line that a break began in a paragraph,
    // or at the start of a paragraph (LaTeX between paragraphs).
    enum class Line { Within, Broken, Paragraph };

    // Report text with LaTeX's special characters escaped and lines broken; true when anything was written.
    bool PutEscaped(std::string_view text, bool index = false);
    // The blanks that begin a line, kept; the text after them.
    std::string_view PutIndent(std::string_view text);

    ReportOutput& out_;
    const ReportDocumentReader& document_;
    bool makeIndex_ = false;  // makeidx is loaded
    bool indexUsed_ = false;
    bool paragraphOpen_ = false;
    Line line_ = Line::Paragraph;
};
