// A text report as one HTML page with a small style sheet, and one file beside it for each picture. Text is
// written in the document's code page, which the page declares, with the characters that HTML reserves
// escaped. Index entries become anchors, and the index a list of links at the end. Charts are left out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replacing_file.h"

#include "report/output/index_list.h"
#include "report/output/report_converter.h"

class HtmlReportWriter {
public:
    static constexpr bool IndexEntriesInRuns = false;

    HtmlReportWriter(ReportOutput& out, const ReportDocumentReader& document, const ReportConverterOptions& options);
    ~HtmlReportWriter();
    HtmlReportWriter(const HtmlReportWriter&) = delete;
    HtmlReportWriter& operator=(const HtmlReportWriter&) = delete;

    void WriteHeader();
    // The index list, unless the conversion was cancelled, and the trailer.
    void Finish(bool cancelled);

    // The handlers of the items (HandleItem), and the parts of the output. `paragraphs`: the runs make
    // paragraphs of their own (at the top and in table cells), not so in a picture's caption, which stands in
    // the picture's paragraph.
    void WriteRuns(ConverterInput& in, bool paragraphs = true);
    void WriteTable(ConverterInput& in);
    void WritePicture(ConverterInput& in);
    void WriteTitle(const TitleRecord& title);
    void WriteIndexAnchor(const IndexEntry& entry, std::string_view text);
    void WriteIndexEntry(const IndexEntry& entry, std::string_view text) { WriteIndexAnchor(entry, text); }
    void WriteChart(ConverterInput& in) { in.PassOverChart(); }
    void WriteNewLine();
    void WriteNewPage();
    void WriteIndexList();
    void WriteTrailer();

    // The pictures' files whose names a file holds already.
    std::vector<std::string> ExistingSideFiles() const;
    // Puts the pictures' files in their places (after the page took its own), or removes them (the page was
    // not written). Until then the files that stood under their names are as they were.
    void EndSideFiles(bool place);

    // Where the n-th picture (from 1) of file type `type` goes: beside the output, named after it.
    static std::string PicturePath(const std::string& outputPath, int number, std::string_view type);
    // The files of the pictures of the document's `size` bytes at `data`, as a conversion to `outputPath`
    // names them, found by a walk that writes nothing.
    static std::vector<std::string> PicturePaths(const std::uint8_t* data, std::size_t size,
                                                 const std::string& outputPath);

private:
    // Report text: the characters HTML reserves as references, bytes that are no characters left out.
    void PutText(std::string_view text);
    void PutStyleRule(const char* selector, const ReportStyle& style, std::uint32_t color);
    // The blanks that begin a paragraph's text as fixed blanks, which a browser keeps; the rest of the text.
    std::string_view PutIndent(std::string_view text);
    void PutRun(const TextRunHeader& run, std::string_view text);
    void OpenParagraph();
    void CloseParagraph();

    ReportOutput& out_;
    const ReportDocumentReader& document_;
    ReportConverterOptions options_;
    int pictures_ = 0;
    std::vector<std::unique_ptr<platform::ReplacingFile>> sideFiles_; // the pictures' files, not yet in place
    // The index entries met, their texts in the document: sorted for the list at the end.
    IndexList index_;
    std::uint32_t indexEntries_ = 0;
    bool paragraphOpen_ = false; // a <P> of the runs is open
    bool paragraphText_ = false; // and has text: blanks that follow are no indentation
};
