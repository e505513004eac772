// A text report as plain text: the text of runs and paragraphs with their line and paragraph breaks,
// tables as lines of cells joined by "; ", and the title in capitals. Styles, pictures, charts, index
// entries and page breaks leave no trace. No header and no trailer; lines end in CR LF.
#pragma once

#include "report/output/report_converter.h"

class TextReportWriter {
public:
    static constexpr bool IndexEntriesInRuns = false;

    explicit TextReportWriter(ReportOutput& out) : out_(out) {}

    void WriteHeader() {}
    void Finish(bool) {}

    // The handlers of the items (HandleItem).
    void WriteRuns(ConverterInput& in);
    void WriteTable(ConverterInput& in);
    void WriteTitle(const TitleRecord& title);
    void WriteNewLine();
    void WritePicture(ConverterInput& in) { in.PassOverPicture(); }
    void WriteChart(ConverterInput& in) { in.PassOverChart(); }
    void WriteIndexEntry(const IndexEntry&, std::string_view) {}
    void WriteNewPage() {}

private:
    ReportOutput& out_;
    bool paragraphStart_ = true; // set after a paragraph was ended by an empty line
};
