// The conversion of a text report's document into HTML, LaTeX, RTF or plain text. The converter steps over
// the document's records front to back, one item at a time so that a progress dialog can drive it, and each
// format's writer (html_report_writer.h and its three neighbours) turns the items into bytes for a sink.
// Nothing of the document is copied: texts are read in place, and the output goes out through a buffer of a
// fixed size, so a conversion holds the same memory for a report of any length.
//
// Items are the document's records as the shared reader reads them, with one addition: the text of a run
// ends at its first break. A printed string may carry the report language's NEWLINE, NEWPAR and NEWPAGE
// characters inside it, and a carriage return is stored as the text before it, its zero and a new paragraph;
// in both cases the rest of the string follows as bare text without a run header of its own. Such a byte is
// handed on as the break it stands for, and the text behind it as a run with the header of the run it
// continues. Every other byte of a text is a character of it, a tab or a line end in a cell's value say: each
// writer writes it in its format's own form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/replacing_file.h"
#include "report/language/report_objects.h"
#include "report/output/report_document.h"
#include "report/output/report_document_reader.h"
#include "settings/settings.h"

enum class ReportFormat : std::uint8_t { Html, Latex, Rtf, Text };

// Where a conversion's bytes go: the output file, or a test's string.
class ReportOutputSink {
public:
    virtual ~ReportOutputSink() = default;
    // Writes all `length` bytes after those written before; false on any failure.
    virtual bool Write(const char* bytes, std::size_t length) = 0;
};

class StringOutputSink : public ReportOutputSink {
public:
    bool Write(const char* bytes, std::size_t length) override
    {
        text.append(bytes, length);
        return true;
    }
    std::string text;
};

// The output file: written beside its target and put in the target's place by Commit only when whole; until
// then, and after a failure, the file that stood under the target's name is as it was.
class FileOutputSink : public ReportOutputSink {
public:
    // False, with the system's error code kept, when the file cannot be created.
    bool Create(const std::string& path);
    bool Write(const char* bytes, std::size_t length) override;
    // Puts what was written in the target's place; false (nothing replaced) when that or a write failed.
    bool Commit();
    // Removes what was written: a conversion that failed leaves nothing behind.
    void Abandon() { file_.Abandon(); }
    std::uint32_t SystemError() const { return systemError_; }

private:
    platform::ReplacingFile file_;
    std::uint32_t systemError_ = 0;
};

// The writers' front of a sink: small pieces are gathered into a buffer of a fixed size, which goes to the
// sink when it is full and at the end. After the first failed write nothing more is written.
class ReportOutput {
public:
    explicit ReportOutput(ReportOutputSink& sink) : sink_(sink) { buffer_.reserve(BufferSize); }
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    void Put(std::string_view text)
    {
        if (buffer_.size() + text.size() > BufferSize)
            Drain();
        if (text.size() > BufferSize)
            Send(text.data(), text.size());
        else
            buffer_.append(text);
    }
    void Put(char c)
    {
        if (buffer_.size() >= BufferSize)
            Drain();
        buffer_.push_back(c);
    }
    // A whole number in decimal.
    void PutNumber(std::int64_t number);
    // Hands what is held to the sink; false when any write has failed.
    bool Flush();
    bool Failed() const { return failed_; }
    // The bytes written so far, those held included.
    std::uint64_t Written() const { return sent_ + buffer_.size(); }

private:
    static constexpr std::size_t BufferSize = 64 * 1024;
    void Drain();
    void Send(const char* bytes, std::size_t length);

    ReportOutputSink& sink_;
    std::string buffer_;
    std::uint64_t sent_ = 0;
    bool failed_ = false;
};

// The items of a document for the writers: the reader's records, with the texts of runs cut at their breaks
// (see above). At the end, and after a record cut short, it answers End.
class ConverterInput {
public:
    // The code that stands for text in Peek (any byte of FirstTextByte or more does, and a tab).
    static constexpr std::uint8_t TextCode = FirstTextByte;

    ConverterInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), reader_(data, size) {}

    ReportDocumentCheck Check() { return reader_.Check(); }
    const ReportDocumentReader& Document() const { return reader_; }
    // A reader of the document from where the next record begins, to look ahead with (a table's cells).
    ReportDocumentReader Ahead() const
    {
        ReportDocumentReader ahead = reader_;
        ahead.Seek(reader_.Position());
        return ahead;
    }

    // The code of the next item without taking it: a record code, TextCode for text, 0 at the end.
    std::uint8_t Peek() const;
    // The header of the run that comes next, when a code 4 comes next; false otherwise.
    bool PeekRun(TextRunHeader& run) const;
    // Takes the next item: false, with an End record, at the end. A text run's or paragraph's text is its
    // first piece; a piece of bare text comes as a Text record with the header it continues; a break inside
    // a text as a Layout record of its code.
    bool Next(ReportRecord& record);
    bool AtEnd() const { return Peek() == RecordEnd; }
    // How far the conversion has come, in bytes of the document, and in percent of its size.
    std::size_t Position() const { return reader_.Position(); }
    int Percent() const;
    // The document ended in a record cut short.
    bool Damaged() const { return reader_.Damaged(); }

    // Passes over the picture that comes next, with its caption and its end code, and over the chart that
    // comes next, with its points and its end code.
    void PassOverPicture();
    void PassOverChart();
    // Passes over what is left of the last text (its breaks included): the rest of a caption left out.
    void DropRestOfText() { rest_ = {}; }
    // Takes the next item when it has this code (a table's or a picture's end, say).
    void TakeIf(std::uint8_t code);
    // Whether the next item belongs to a run sequence: a run, paragraph text, bare text, a new line or a new
    // paragraph, and with `indexEntries` an index entry.
    bool AtRunItem(bool indexEntries) const;

private:
    // Cuts the record's text at its first break and keeps the rest for the next items.
    void CutText(ReportRecord& record);

    const std::uint8_t* data_;
    std::size_t size_;
    ReportDocumentReader reader_;
    std::string_view rest_; // of the last text, from a break on
    TextRunHeader lastRun_; // the header that bare text continues
};

// One item at the top of the document to the writer's handler of its code: runs, tables, pictures,
// charts, titles, index entries, new lines and new pages. Every other item is passed over.
template <class Writer>
void HandleItem(ConverterInput& in, Writer& writer)
{
    const std::uint8_t code = in.Peek();
    if (in.AtRunItem(Writer::IndexEntriesInRuns) && code != RecordNewLine && code != RecordNewParagraph) {
        writer.WriteRuns(in);
        return;
    }
    switch (code) {
    case RecordTable:
        writer.WriteTable(in);
        return;
    case RecordPicture:
        writer.WritePicture(in);
        return;
    case RecordChart:
        writer.WriteChart(in);
        return;
    default:
        break;
    }
    ReportRecord record;
    if (!in.Next(record))
        return;
    if (record.kind == ReportRecordKind::Title)
        writer.WriteTitle(record.title);
    else if (record.kind == ReportRecordKind::IndexEntry)
        writer.WriteIndexEntry(record.index, record.text);
    else if (record.kind == ReportRecordKind::Layout && record.code == RecordNewLine)
        writer.WriteNewLine();
    else if (record.kind == ReportRecordKind::Layout && record.code == RecordNewPage)
        writer.WriteNewPage();
}

// A chart of an RTF output as an enhanced metafile: the Windows build draws it (the chart drawer); without
// it, charts are left out.
using ChartPicture = std::function<bool(const Chart& chart, const ReportStyle& style, std::vector<std::uint8_t>& emf)>;

struct ReportConverterOptions {
    // The font colours of the HTML style sheet: normal, picture and title text (0x00BBGGRR).
    std::uint32_t normalColor = 0;
    std::uint32_t pictureColor = 0;
    std::uint32_t titleColor = 0;
    // The HTML output's path: its pictures become files beside it, named after it.
    std::string outputPath;
    ChartPicture chartPicture;
    // Asked once, before anything is written, when files of the pictures' names are there already (their
    // paths): whether to replace them, true when the user said Yes, which goes into `consent` (the
    // conversion's own, gone with it). Without an answer, or on false, neither they nor the page are. Files
    // of pictures' names that came only while the conversion ran are asked about at its end.
    std::function<bool(const std::vector<std::string>& existing, platform::ReplaceConsent& consent)> replaceSideFiles;
};
// The options the Report settings give.
ReportConverterOptions ConverterOptionsOf(const ReportSettings& settings);

// One conversion of a document's bytes into a sink, a step at a time.
class ReportConverter {
public:
    // The document's bytes stay valid and unchanged while the converter lives.
    ReportConverter(ReportFormat format, const std::uint8_t* data, std::size_t size, ReportOutputSink& sink,
                    ReportConverterOptions options);
    ~ReportConverter();
    ReportConverter(const ReportConverter&) = delete;
    ReportConverter& operator=(const ReportConverter&) = delete;

    // Checks the document and writes the format's header; a document that is not sound is refused and
    // nothing is written.
    ReportDocumentCheck Start();
    // Converts up to `items` items; true while more are to come and nothing has failed.
    bool Step(int items);
    // Ends the conversion at the next step: what was written gets its trailer, and HTML no index.
    void Cancel() { cancelled_ = true; }
    // Writes what follows the last item (HTML's index unless cancelled, the trailer) and hands all to the
    // sink; false when any write failed.
    bool Finish();
    // The files written beside the output (HTML's pictures) whose names a file holds already.
    std::vector<std::string> ExistingSideFiles() const;
    // Whether the files written beside the output may take their places: true when no file holds their names
    // that the user did not agree to replace, or when the options' question lets those be replaced.
    bool MayPlaceSideFiles();
    // Puts the files written beside the output in their places, once the output is in its own; or, when it is
    // not, removes them.
    void EndSideFiles(bool place);
    // The whole conversion at once, the side files placed; false when the document was refused, a write failed
    // or the side files may not replace the files of their names.
    bool Run();

    bool Cancelled() const { return cancelled_; }
    bool Failed() const { return output_.Failed(); }
    int Percent() const { return input_.Percent(); }
    bool Damaged() const { return input_.Damaged(); }

private:
    struct Writers;

    ConverterInput input_;
    ReportOutput output_;
    ReportFormat format_;
    ReportConverterOptions options_;
    std::unique_ptr<Writers> writers_;
    bool started_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    platform::ReplaceConsent sideConsent_; // the user's yes to replacing files of the pictures' names
};

// Converts the document at `documentPath` into a new file at `outputPath`, a step at a time: what the
// converter dialog runs.
class ReportConversion {
public:
    enum class Failure {
        None,
        Open,     // the document cannot be opened or read (SystemError tells why)
        Document, // it is no report document
        Create,   // the output file cannot be created (SystemError tells why)
        Write,    // a write to it failed: what was written is gone, the earlier file as it was
        Declined, // the user would not have files of the pictures' names replaced: nothing was
    };

    ReportConversion(ReportFormat format, std::string documentPath, std::string outputPath,
                     ReportConverterOptions options);
    ~ReportConversion();
    ReportConversion(const ReportConversion&) = delete;
    ReportConversion& operator=(const ReportConversion&) = delete;

    // Opens the document, creates the output file and writes the header; false with the failure set (no
    // file is left behind).
    bool Start();
    bool Step(int items);
    void Cancel();
    // Finishes the output and closes it; false when a write failed, and then the file is removed.
    bool Finish();

    int Percent() const;
    bool Cancelled() const;
    Failure FailureOf() const { return failure_; }
    // The system's error code of a failed open or create.
    std::uint32_t SystemError() const { return failure_ == Failure::Open ? openError_ : sink_.SystemError(); }
    const std::string& OutputPath() const { return outputPath_; }

private:
    ReportFormat format_;
    std::string documentPath_;
    std::string outputPath_;
    ReportConverterOptions options_;
    ReportDocumentFile document_;
    FileOutputSink sink_;
    std::unique_ptr<ReportConverter> converter_;
    Failure failure_ = Failure::None;
    std::uint32_t openError_ = 0;
    platform::ReplaceConsent sideConsent_; // the user's yes, asked before the conversion, to the pictures' files
};

// Text helpers the writers share.

// Whether the byte is a character of code page 1252 that a reader can take as text: the printable ASCII
// characters and every byte from 128 on that the code page defines (not 129, 141, 143, 144 and 157).
bool IsPrintableCp1252(std::uint8_t c);
// A Windows colour value (0x00BBGGRR) as six upper-case hexadecimal digits red, green, blue.
std::string ColorText(std::uint32_t color);
// A face name without blanks at either end, at most 31 characters.
std::string_view TrimmedFaceName(const ReportStyle& style);
// A length in tenths of a millimetre in twips (1440 an inch), in 64 bits, cut toward zero.
std::int64_t TenthsToTwips(std::int64_t tenths);
