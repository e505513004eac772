// Report documents, damaged and cut, converted into each format (HTML, LaTeX, RTF and plain text) a step at
// a time, as the converter dialog drives them. Every conversion of a document the header check takes must
// move on at each step and end within a number of steps bounded by the document's length, write no more
// than a bounded multiple of it, and finish; a document the check refuses is refused by each converter
// without a byte written.
#include "report/output/report_converter.h"
#include "report/output/report_document_reader.h"


#include "scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* format, const char* what)
{
    std::fprintf(stderr, "report_converter_fuzz: %s: %s\n", format, what);
    std::abort();
}

// The HTML output writes its pictures beside its file: a folder of this process's own.
const std::filesystem::path& ScratchFolder()
{
    return fuzz_support::ScratchFolder("report_converter_fuzz");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's length, so that the sanitizer sees any read past it.
    const std::vector<std::uint8_t> bytes(data, data + size);
    ReportDocumentReader reader(bytes.data(), bytes.size());
    const ReportDocumentCheck check = reader.Check();

    static const struct {
        ReportFormat format;
        const char* name;
    } formats[] = {
        {ReportFormat::Html, "html"},
        {ReportFormat::Latex, "latex"},
        {ReportFormat::Rtf, "rtf"},
        {ReportFormat::Text, "text"},
    };
    for (const auto& f : formats) {
        StringOutputSink sink;
        ReportConverterOptions options;
        options.outputPath = (ScratchFolder() / (std::string("report.") + f.name)).string();
        ReportConverter converter(f.format, bytes.data(), bytes.size(), sink, options);
        if (converter.Start() != check)
            Fail(f.name, "the converter and the reader judged the header differently");
        if (check != ReportDocumentCheck::Valid) {
            if (!sink.text.empty() || converter.Finish())
                Fail(f.name, "a refused document was written");
            continue;
        }
        // Each item takes at least one byte of the document, or one break out of a text.
        const std::size_t budget = 2 * bytes.size() + 64;
        std::size_t steps = 0;
        int percent = 0;
        while (converter.Step(1)) {
            if (++steps > budget)
                Fail(f.name, "the conversion made no progress");
            if (converter.Percent() < percent || converter.Percent() > 100)
                Fail(f.name, "the progress went back or beyond its end");
            percent = converter.Percent();
        }
        if (!converter.Finish() || converter.Failed())
            Fail(f.name, "a conversion into a string failed");
        if (sink.text.size() > 256 * bytes.size() + (1u << 20))
            Fail(f.name, "the output grew beyond any measure of the document");
    }
    // What the HTML output wrote beside it goes with each input.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ignored))
        std::filesystem::remove(entry.path(), ignored);
    return 0;
}
