// A graphics report saved as RTF: each laid-out page becomes one enhanced-metafile picture of the page's
// size on a page of the same size without margins. The page pictures come from the caller as the bytes of
// their metafiles (the windows take them from their page handles), so the whole file is written here.
//
// The file: a head of three lines, one picture group per page, a tail; every line ends in CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/replacing_file.h"

// A length in tenths of a millimetre in twips (1440 an inch), cut toward zero.
std::int32_t TenthsMillimetreToTwips(std::int32_t tenths);

// "{\rtf1\ansi", the author and the paper of the page's size (tenths of a millimetre) without margins.
std::string RtfPagesHead(std::int32_t pageWidth, std::int32_t pageHeight);
// One page's picture group: the metafile's bytes as lower-case hexadecimal, 64 bytes a line.
std::string RtfPagePicture(std::int32_t pageWidth, std::int32_t pageHeight, const std::uint8_t* bytes,
                           std::size_t size);
// The closing brace.
std::string RtfPagesTail();

// Gives the bytes of page `index`'s enhanced metafile; false when the page cannot be had.
using RtfPageBytes = std::function<bool(int index, std::vector<std::uint8_t>& bytes)>;

enum class RtfJobFailure {
    None,
    Create,   // the output file cannot be created
    Write,    // a write to it failed
    PageBits, // a page's picture could not be had
};

// One output: the file is created, then written piece by piece (head, each page, tail), so that a progress
// dialog can do one page a step. It is written beside its target and takes the target's place with its tail;
// until then the file that stood under that name is as it was. After a failure nothing more is written, and
// Discard removes what was.
class ReportPageRtfJob {
public:
    ReportPageRtfJob(RtfPageBytes pages, int pageCount, std::int32_t pageWidth, std::int32_t pageHeight,
                     std::string outputPath);
    ReportPageRtfJob(const ReportPageRtfJob&) = delete;
    ReportPageRtfJob& operator=(const ReportPageRtfJob&) = delete;

    // Creates the file that will take the output's place.
    bool Create();
    bool WriteRtfPagesHead();
    bool WriteRtfPagePicture(int index);
    // Writes the tail and puts the file in the output's place.
    bool WriteRtfPagesTail();
    // Removes what was written: a failed output leaves no RTF document behind, and the earlier file as it was.
    void Discard();

    int PageCount() const { return pageCount_; }
    const std::string& OutputPath() const { return outputPath_; }
    RtfJobFailure Failure() const { return failure_; }
    // The system's code for the failed create or write.
    std::uint32_t SystemError() const { return systemError_; }

private:
    bool Write(const std::string& text);
    bool Fail(RtfJobFailure failure);

    RtfPageBytes pages_;
    int pageCount_;
    std::int32_t pageWidth_;
    std::int32_t pageHeight_;
    std::string outputPath_;
    platform::ReplacingFile output_;
    RtfJobFailure failure_ = RtfJobFailure::None;
    std::uint32_t systemError_ = 0;
};
