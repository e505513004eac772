/*
 * Converts a report document into an HTML, LaTeX, RTF or plain-text file, with the report's
 * pictures placed as side files next to a web page. ConverterInput cuts the document into items:
 * records from the reader, bare text, and the pieces of a text split at its line, page and
 * paragraph breaks. ReportConverter picks one writer at Start, passes it an item at a time in
 * Step, and has it write its trailer in Finish. Every byte goes through ReportOutput to a sink.
 * ReportConversion opens and checks the document, asks about existing picture files, creates the
 * output, and commits it or abandons it; Start must come before Step and Finish.
 */
#include "report/output/report_converter.h"

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <utility>
#include <variant>

#include "platform/kept_files.h"
#include "report/output/html_report_writer.h"
#include "report/output/latex_report_writer.h"
#include "report/output/rtf_report_writer.h"
#include "report/output/text_report_writer.h"

// Sinks

bool FileOutputSink::Create(const std::string& path)
{
    if (!file_.Open(path)) {
        // The system error is kept at the failing call, so it can be reported after later calls
        // have run.
        systemError_ = platform::LastSystemError();
        return false;
    }
    return true;
}

bool FileOutputSink::Write(const char* bytes, std::size_t length)
{
    if (!file_.Append(bytes, length)) {
        systemError_ = platform::LastSystemError();
        return false;
    }
    return true;
}

bool FileOutputSink::Commit()
{
    if (file_.Commit())
        return true;
    systemError_ = platform::LastSystemError();
    return false;
}

// The buffered output

void ReportOutput::PutNumber(std::int64_t number)
{
    // Twenty-four bytes hold any 64-bit number with its sign and terminator, so the length
    // snprintf returns is what was written.
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(number));
    Put(std::string_view(digits, static_cast<std::size_t>(length)));
}

void ReportOutput::Send(const char* bytes, std::size_t length)
{
    // After the first failed write nothing more reaches the sink, so writers need not check each
    // call; a single failure shows up in Failed and Flush.
    if (failed_ || length == 0)
        return;
    if (!sink_.Write(bytes, length)) {
        failed_ = true;
        return;
    }
    // Counts only the bytes the sink accepted.
    sent_ += length;
}

void ReportOutput::Drain()
{
    Send(buffer_.data(), buffer_.size());
    // The buffer is emptied even when the send failed, so it does not grow after a failure.
    buffer_.clear();
}

bool ReportOutput::Flush()
{
    Drain();
    return !failed_;
}

// The items of the document

namespace {

// The bytes inside a text that break it: the report language's new line, new page and new paragraph.
bool IsTextBreak(std::uint8_t c)
{
    return c == RecordNewLine || c == RecordNewPage || c == RecordNewParagraph;
}

// A byte that begins or continues text where a record code is expected: a tab is text too, since no record
// has its code in the body.
bool IsBareText(std::uint8_t c)
{
    return c >= FirstTextByte || c == '\t';
}

} // namespace

std::uint8_t ConverterInput::Peek() const
{
    // While text cut at a break is still pending, the next item comes from it: its break code, or
    // TextCode for more text. The reader's position plays no part then.
    if (!rest_.empty()) {
        const auto c = static_cast<std::uint8_t>(rest_.front());
        return IsTextBreak(c) ? c : TextCode;
    }
    const std::size_t at = reader_.Position();
    // Past the end of the document the input reports an end record instead of reading beyond the
    // bytes.
    if (at >= size_)
        return RecordEnd;
    return IsBareText(data_[at]) ? TextCode : data_[at];
}

bool ConverterInput::PeekRun(TextRunHeader& run) const
{
    const std::size_t at = reader_.Position();
    // A run is only peeked when no cut text is pending and a whole header fits in the bytes left.
    if (!rest_.empty() || at >= size_ || data_[at] != RecordTextRun || size_ - at < TextRunHeaderSize)
        return false;
    DecodeTextRunHeader(data_ + at, run);
    return true;
}

void ConverterInput::CutText(ReportRecord& record)
{
    // The record keeps the text up to its first break; the break and everything after it wait in
    // rest_. For example, "ab", a new line, then "cd" yields "ab" now, then a Layout item for the
    // new line, then "cd".
    std::size_t end = 0;
    while (end < record.text.size() && !IsTextBreak(static_cast<std::uint8_t>(record.text[end])))
        ++end;
    rest_ = record.text.substr(end);
    record.text = record.text.substr(0, end);
}

bool ConverterInput::Next(ReportRecord& record)
{
    if (!rest_.empty()) {
        const auto c = static_cast<std::uint8_t>(rest_.front());
        // The offset is the reader's position, which already lies past the record the pending text
        // came from.
        record.offset = reader_.Position();
        record.text = {};
        record.code = c;
        if (IsTextBreak(c)) {
            rest_.remove_prefix(1);
            record.kind = ReportRecordKind::Layout;
            return true;
        }
        record.kind = ReportRecordKind::Text;
        // Pending text keeps the run of the record it was cut from, and may be cut again at a
        // later break.
        record.run = lastRun_;
        record.text = rest_;
        CutText(record);
        return true;
    }
    const std::size_t at = reader_.Position();
    if (at < size_ && IsBareText(data_[at])) {
        // Bare text: its characters, tabs among them, up to the next code; its zero, when that is the byte,
        // belongs to it.
        std::size_t end = at;
        while (end < size_ && IsBareText(data_[end]))
            ++end;
        record.kind = ReportRecordKind::Text;
        record.code = data_[at];
        record.offset = at;
        record.run = lastRun_;
        record.text = std::string_view(reinterpret_cast<const char*>(data_ + at), end - at);
        // A zero byte that ends bare text is taken with it, so it is not read as a record of its
        // own.
        reader_.Seek(end < size_ && data_[end] == RecordEnd ? end + 1 : end);
        return true;
    }
    if (!reader_.Next(record))
        return false;
    if (record.kind == ReportRecordKind::TextRun || record.kind == ReportRecordKind::ParagraphText) {
        // Bare text and cut pieces take their font from this run. The code is set to a plain text
        // run, so a paragraph's header is passed on as an ordinary run.
        lastRun_ = record.run;
        lastRun_.code = RecordTextRun;
        CutText(record);
    }
    return true;
}

int ConverterInput::Percent() const
{
    if (size_ == 0)
        return 100;
    // The position is widened before it is multiplied, so a large document cannot overflow; 500
    // bytes of 2000 give 25.
    return static_cast<int>(static_cast<std::uint64_t>(reader_.Position()) * 100 / size_);
}

void ConverterInput::PassOverPicture()
{
    ReportRecord record;
    // A picture is passed over with the text run that may follow it, including that run's cut
    // pieces, and its end record when one comes next.
    if (Peek() != RecordPicture || !Next(record))
        return;
    if (Peek() == RecordTextRun) {
        Next(record);
        DropRestOfText();
    }
    TakeIf(RecordPictureEnd);
}

void ConverterInput::TakeIf(std::uint8_t code)
{
    ReportRecord record;
    if (Peek() == code)
        Next(record);
}

bool ConverterInput::AtRunItem(bool indexEntries) const
{
    const std::uint8_t code = Peek();
    // Index entries count as part of a run only when the caller asks for them.
    return code == RecordTextRun || code == RecordParagraphText || code == TextCode || code == RecordNewLine ||
           code == RecordNewParagraph || (indexEntries && code == RecordIndexEntry);
}

void ConverterInput::PassOverChart()
{
    ReportRecord record;
    if (Peek() != RecordChart || !Next(record))
        return;
    // Chart points are taken until some other item comes next.
    while (Peek() == RecordChartPoint && Next(record)) {
    }
    TakeIf(RecordChartEnd);
}

// Options

ReportConverterOptions ConverterOptionsOf(const ReportSettings& settings)
{
    ReportConverterOptions options;
    // Only the three font colours come from the settings; every other option keeps its default.
    options.normalColor = settings.FontColors[ReportFontNormal];
    options.pictureColor = settings.FontColors[ReportFontPicture];
    options.titleColor = settings.FontColors[ReportFontTitle];
    return options;
}

// The converter

struct ReportConverter::Writers {
    // The variant stays empty until Start succeeds, so a converter whose document failed the check
    // writes nothing.
    std::variant<std::monostate, HtmlReportWriter, LatexReportWriter, RtfReportWriter, TextReportWriter> writer;
};

ReportConverter::ReportConverter(ReportFormat format, const std::uint8_t* data, std::size_t size,
                                 ReportOutputSink& sink, ReportConverterOptions options)
    : input_(data, size), output_(sink), format_(format), options_(std::move(options)),
      writers_(std::make_unique<Writers>())
{
}

ReportConverter::~ReportConverter() = default;

ReportDocumentCheck ReportConverter::Start()
{
    const ReportDocumentCheck check = input_.Check();
    // Nothing is made for a document that failed the check, and started_ stays false, so Step and
    // Finish return false.
    if (check != ReportDocumentCheck::Valid)
        return check;
    const ReportDocumentReader& document = input_.Document();
    switch (format_) {
    case ReportFormat::Html:
        writers_->writer.emplace<HtmlReportWriter>(output_, document, options_);
        break;
    case ReportFormat::Latex:
        writers_->writer.emplace<LatexReportWriter>(output_, document);
        break;
    case ReportFormat::Rtf:
        writers_->writer.emplace<RtfReportWriter>(output_, document, options_.chartPicture);
        break;
    case ReportFormat::Text:
        writers_->writer.emplace<TextReportWriter>(output_);
        break;
    }
    std::visit(
        [](auto& writer) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(writer)>, std::monostate>)
                writer.WriteHeader();
        },
        writers_->writer);
    started_ = true;
    return check;
}

bool ReportConverter::Step(int items)
{
    if (!started_ || finished_)
        return false;
    // Each turn of the loop hands one item to the writer. It stops early on cancel, on a failed
    // write, or at the end of the input.
    for (int n = 0; n < items; ++n) {
        if (cancelled_ || output_.Failed() || input_.AtEnd())
            return false;
        std::visit(
            [this](auto& writer) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(writer)>, std::monostate>)
                    HandleItem(input_, writer);
            },
            writers_->writer);
    }
    return !cancelled_ && !output_.Failed() && !input_.AtEnd();
}

bool ReportConverter::Finish()
{
    if (!started_)
        return false;
    // The trailer is written once; later calls only flush again.
    if (!finished_) {
        finished_ = true;
        std::visit(
            [this](auto& writer) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(writer)>, std::monostate>)
                    writer.Finish(cancelled_);
            },
            writers_->writer);
    }
    // The result is false if any write of the whole conversion failed.
    return output_.Flush();
}

std::vector<std::string> ReportConverter::ExistingSideFiles() const
{
    // Only the web page writer has side files.
    if (const auto* html = std::get_if<HtmlReportWriter>(&writers_->writer))
        return html->ExistingSideFiles();
    return {};
}

bool ReportConverter::MayPlaceSideFiles()
{
    std::vector<std::string> existing = ExistingSideFiles();
    // Files the user already agreed to replace drop out. The rest are asked about through the
    // callback; with no callback they are not placed.
    std::erase_if(existing, [](const std::string& path) { return platform::ReplaceConsented(path); });
    if (existing.empty())
        return true;
    return options_.replaceSideFiles && options_.replaceSideFiles(existing, sideConsent_);
}

void ReportConverter::EndSideFiles(bool place)
{
    if (auto* html = std::get_if<HtmlReportWriter>(&writers_->writer))
        html->EndSideFiles(place);
}

bool ReportConverter::Run()
{
    if (Start() != ReportDocumentCheck::Valid)
        return false;
    // Each step handles up to 65536 items.
    while (Step(1 << 16)) {
    }
    // Side files are placed only when the output finished and their placing was allowed; otherwise
    // they are dropped.
    const bool finished = Finish() && MayPlaceSideFiles();
    EndSideFiles(finished);
    return finished;
}

// The conversion of a file

ReportConversion::ReportConversion(ReportFormat format, std::string documentPath, std::string outputPath,
                                   ReportConverterOptions options)
    : format_(format), documentPath_(std::move(documentPath)), outputPath_(std::move(outputPath)),
      options_(std::move(options))
{
    // The writers see the output path through the options.
    options_.outputPath = outputPath_;
}

ReportConversion::~ReportConversion() = default;

bool ReportConversion::Start()
{
    if (!document_.Open(documentPath_)) {
        openError_ = platform::LastSystemError();
        failure_ = Failure::Open;
        return false;
    }
    // The document is checked before the output is made: a document that is none replaces no file.
    ReportDocumentReader check(document_.Data(), document_.Size());
    if (check.Check() != ReportDocumentCheck::Valid) {
        failure_ = Failure::Document;
        return false;
    }
    // Files of the names the pictures of a web page take are asked about once, before anything is written.
    if (format_ == ReportFormat::Html) {
        std::vector<std::string> existing =
            HtmlReportWriter::PicturePaths(document_.Data(), document_.Size(), outputPath_);
        // Only paths whose names are already taken on disk remain to be asked about.
        std::erase_if(existing, [](const std::string& path) { return !platform::NameTaken(path); });
        // Declining, or having no callback to ask, ends the conversion before any output file
        // exists.
        if (!existing.empty() && (!options_.replaceSideFiles || !options_.replaceSideFiles(existing, sideConsent_))) {
            failure_ = Failure::Declined;
            return false;
        }
    }
    if (!sink_.Create(outputPath_)) {
        failure_ = Failure::Create;
        return false;
    }
    converter_ = std::make_unique<ReportConverter>(format_, document_.Data(), document_.Size(), sink_, options_);
    // The check's result is not needed here, since the document was checked above. A failed header
    // write shows in Failed instead.
    converter_->Start();
    if (converter_->Failed()) {
        failure_ = Failure::Write;
        // The side files are dropped and the partly written output is abandoned.
        converter_->EndSideFiles(false);
        sink_.Abandon();
        return false;
    }
    return true;
}

bool ReportConversion::Step(int items)
{
    return converter_ != nullptr && failure_ == Failure::None && converter_->Step(items);
}

void ReportConversion::Cancel()
{
    if (converter_ != nullptr)
        converter_->Cancel();
}

bool ReportConversion::Finish()
{
    if (converter_ == nullptr || failure_ != Failure::None)
        return false;
    // What was written takes the place of the output only when it got to its end; a cancelled conversion
    // ends with its trailer too, a whole document of what it converted.
    bool written = converter_->Finish();
    // When replacing side files is declined at the end, the finished output is abandoned too.
    if (written && !converter_->MayPlaceSideFiles()) {
        failure_ = Failure::Declined;
        converter_->EndSideFiles(false);
        sink_.Abandon();
        return false;
    }
    // The output is committed only after every write and the final flush succeeded.
    written = written && sink_.Commit();
    converter_->EndSideFiles(written);
    if (!written) {
        failure_ = Failure::Write;
        sink_.Abandon();
        return false;
    }
    return true;
}

int ReportConversion::Percent() const
{
    return converter_ != nullptr ? converter_->Percent() : 0;
}

bool ReportConversion::Cancelled() const
{
    return converter_ != nullptr && converter_->Cancelled();
}

// Text helpers

bool IsPrintableCp1252(std::uint8_t c)
{
    if (c < 32 || c == 127)
        return false;
    // Control bytes, DEL, and the five code points that Windows-1252 leaves undefined are not
    // printable.
    return c != 129 && c != 141 && c != 143 && c != 144 && c != 157;
}

std::string ColorText(std::uint32_t color)
{
    // The low and third bytes swap, turning 0x00BBGGRR into 0xRRGGBB; 0x00FF8000 gives "0080FF".
    // The masks keep it to six digits, which fit the buffer with its terminator.
    const std::uint32_t rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb));
    return text;
}

std::string_view TrimmedFaceName(const ReportStyle& style)
{
    // The length is bounded, so a face name with no terminator stops at the field's end; only
    // spaces are trimmed.
    std::string_view name(style.faceName, strnlen(style.faceName, ReportFaceNameSize - 1));
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return name;
}

std::int64_t TenthsToTwips(std::int64_t tenths)
{
    // An inch is 254 tenths of a millimetre and 1440 twips. Integer division truncates, so 100
    // tenths give 566 twips, and 254 give 1440.
    return tenths * 1440 / 254;
}
