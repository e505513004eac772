/*
 * Turns page metafile bytes into an RTF document with one full-page picture per page, and writes
 * it through a file that replaces its target only at the end. The free functions build the head,
 * each picture group and the tail as text. ReportPageRtfJob calls them in the order Create, head,
 * each page, tail. Every write goes through Write, which stops once Fail has recorded a failure,
 * so any later step returns false.
 */
#include "report/output/graphics_rtf.h"

#include <cstdio>
#include <utility>

namespace {

constexpr std::size_t BytesPerLine = 64;

} // namespace

// The 64-bit product keeps large lengths from overflowing before the division. For example, 2100
// tenths gives 3024000 / 254 = 11905.5, which is cut to 11905 twips.
std::int32_t TenthsMillimetreToTwips(std::int32_t tenths)
{
    return static_cast<std::int32_t>(std::int64_t {tenths} * 1440 / 254);
}

std::string RtfPagesHead(std::int32_t pageWidth, std::int32_t pageHeight)
{
    char paper[128];
    std::snprintf(paper, sizeof paper, "\\paperw%i \\paperh%i \\margl0 \\margr0 \\margt0 \\margb0\r\n",
                  static_cast<int>(TenthsMillimetreToTwips(pageWidth)),
                  static_cast<int>(TenthsMillimetreToTwips(pageHeight)));
    return std::string("{\\rtf1\\ansi\r\n{\\info{\\author Vestrada 1.4.3}}\r\n") + paper;
}

std::string RtfPagePicture(std::int32_t pageWidth, std::int32_t pageHeight, const std::uint8_t* bytes,
                           std::size_t size)
{
    // Each byte is written as two digits, high nibble first.
    static const char Digits[] = "0123456789abcdef";
    char start[128];
    std::snprintf(start, sizeof start, "{\\*\\shppict {\\pict\\emfblip\\picwgoal%i\\pichgoal%i ",
                  static_cast<int>(TenthsMillimetreToTwips(pageWidth)),
                  static_cast<int>(TenthsMillimetreToTwips(pageHeight)));
    std::string group = start;
    // The reserve holds two digits per byte, a CR LF per line of up to 64 bytes, and the closing
    // braces.
    group.reserve(group.size() + size * 2 + (size / BytesPerLine + 1) * 2 + 4);
    for (std::size_t at = 0; at < size; at += BytesPerLine) {
        // The last line may be shorter: with 130 bytes the lines hold 64, 64 and 2 bytes. With 0
        // bytes only the start and the closing braces are written.
        const std::size_t end = size - at < BytesPerLine ? size : at + BytesPerLine;
        for (std::size_t i = at; i < end; ++i) {
            group += Digits[bytes[i] >> 4];
            group += Digits[bytes[i] & 0x0F];
        }
        group += "\r\n";
    }
    group += "}}\r\n";
    return group;
}

std::string RtfPagesTail()
{
    return "}\r\n";
}

// A negative page count becomes 0, so every page index is then rejected.
ReportPageRtfJob::ReportPageRtfJob(RtfPageBytes pages, int pageCount, std::int32_t pageWidth,
                                   std::int32_t pageHeight, std::string outputPath)
    : pages_(std::move(pages)), pageCount_(pageCount < 0 ? 0 : pageCount), pageWidth_(pageWidth),
      pageHeight_(pageHeight), outputPath_(std::move(outputPath))
{
}

bool ReportPageRtfJob::Create()
{
    if (!output_.Open(outputPath_)) {
        systemError_ = platform::LastSystemError();
        return Fail(RtfJobFailure::Create);
    }
    return true;
}

bool ReportPageRtfJob::WriteRtfPagesHead()
{
    return Write(RtfPagesHead(pageWidth_, pageHeight_));
}

bool ReportPageRtfJob::WriteRtfPagePicture(int index)
{
    if (failure_ != RtfJobFailure::None)
        return false;
    std::vector<std::uint8_t> bytes;
    // An index out of range, an empty callback, or a callback that returns false all record
    // PageBits, without writing anything.
    if (index < 0 || index >= pageCount_ || !pages_ || !pages_(index, bytes))
        return Fail(RtfJobFailure::PageBits);
    return Write(RtfPagePicture(pageWidth_, pageHeight_, bytes.data(), bytes.size()));
}

bool ReportPageRtfJob::WriteRtfPagesTail()
{
    if (!Write(RtfPagesTail()))
        return false;
    // The target is replaced only after the tail has been appended without error.
    if (!output_.Commit()) {
        systemError_ = platform::LastSystemError();
        return Fail(RtfJobFailure::Write);
    }
    return true;
}

void ReportPageRtfJob::Discard()
{
    output_.Abandon();
}

bool ReportPageRtfJob::Write(const std::string& text)
{
    if (failure_ != RtfJobFailure::None)
        return false;
    if (!output_.Append(text.data(), text.size())) {
        systemError_ = platform::LastSystemError();
        return Fail(RtfJobFailure::Write);
    }
    return true;
}

// Only the first failure is kept, and the result is always false, so callers can return Fail(...)
// directly.
bool ReportPageRtfJob::Fail(RtfJobFailure failure)
{
    if (failure_ == RtfJobFailure::None)
        failure_ = failure;
    return false;
}
