// Report-type files of every layout, damaged and cut. A file that loads must save in the current layout and
// load again to the same header and script.
#include "platform/kept_files.h"
#include "report/output/report_type.h"

#include "scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>


namespace {

// Each fuzzing process reads and writes files of its own, so workers never share one.
const std::filesystem::path& ScratchFolder()
{
    return fuzz_support::ScratchFolder("report_type_fuzz");
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "report_type_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = (ScratchFolder() / "input.rpt").string();
    const std::string saved = (ScratchFolder() / "saved.rpt").string();
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out)
            Fail("cannot write the input file");
    }

    ReportType read;
    if (read.Open(input.c_str()) != ReportTypeLoadResult::Loaded)
        return 0;
    const ReportTypeHeader& header = read.Header();
    if (header.inputCount < 0 || header.inputCount > ReportTypeInputCapacity)
        Fail("an input count beyond the inputs loaded");
    if (strnlen(header.name, sizeof header.name) == sizeof header.name ||
        strnlen(header.helpText, sizeof header.helpText) == sizeof header.helpText)
        Fail("a text without its terminating zero");

    read.SaveAsPath(saved.c_str());
    // The file of the run before is replaced, as a user would agree to.
    const platform::ReplaceConsent consent(saved);
    if (!read.Save())
        Fail("a loaded report type cannot be saved");
    ReportType again;
    if (again.Open(saved.c_str()) != ReportTypeLoadResult::Loaded)
        Fail("a saved report type does not load");
    // The fields only, over zeros: the bytes no field holds are compared below, as the files hold them.
    static std::uint8_t first[ReportTypeHeaderSize];
    static std::uint8_t second[ReportTypeHeaderSize];
    std::memset(first, 0, sizeof first);
    std::memset(second, 0, sizeof second);
    EncodeReportTypeHeader(read.Header(), first);
    EncodeReportTypeHeader(again.Header(), second);
    if (std::memcmp(first, second, sizeof first) != 0)
        Fail("the header changed when saved and read back");
    if (std::strcmp(read.Script(), again.Script()) != 0)
        Fail("the script changed when saved and read back");

    // Saved once, a header is held byte for byte: saved again, the file differs only in its revision.
    const std::string resaved = (ScratchFolder() / "resaved.rpt").string();
    const platform::ReplaceConsent resaveConsent(resaved);
    again.SaveAsPath(resaved.c_str());
    if (!again.Save())
        Fail("a saved report type cannot be saved again");
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string before = bytesOf(saved);
    std::string after = bytesOf(resaved);
    constexpr std::size_t RevisionAt = 7168;
    if (before.size() != after.size() || before.size() < ReportTypeHeaderSize)
        Fail("a saved report type changed its length when saved again");
    before.replace(RevisionAt, 4, 4, '\0');
    after.replace(RevisionAt, 4, 4, '\0');
    if (before != after)
        Fail("a saved report type changed a byte besides its revision when saved again");
    return 0;
}
