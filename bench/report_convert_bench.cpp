// Converting a long text report to HTML, LaTeX, RTF and text: MB of output per second, and the peak private
// memory, for a document of 1,000 pages and one of 10,000, beside the floor of a plain copy of the document
// file. The document is made here, page by page as a report run writes it: a heading, lines of names with
// index entries, a paragraph, and on every fifth page a table.
// The model first: <windows.h> has a macro ReportEvent that would rename the report value type of that name.
#include "report/output/report_converter.h"
#include "report/output/report_document_writer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/process_memory.h"
#include "platform/file.h"

namespace fs = std::filesystem;

namespace {

// Writes the message to standard error under the program's name and ends the process with status
// 1, so no figure is printed for a step that did not finish.
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "report_convert_bench: %s\n", what.c_str());
    std::exit(1);
}

// Each page writes this many name lines, and `person` grows by one per line, so 1,000 pages hold
// 44,000 name lines.
constexpr int LinesPerPage = 44;
// Thirteen surnames, picked by `person % 13`; table rows 0 to 9 also index it directly, so it
// needs at least ten entries.
const char* const Surnames[] = {"Kennedy", "Fitzgerald", "Bouvier", "Shriver", "Lawford", "Smith", "Skakel",
                                "Bennett", "Schwarzenegger", "Cavendish", "Auchincloss", "McKelvey", "Olsson"};
// Sixteen given names, indexed as `(person / 7) % 16` for the shown name and as `person % 16` for
// the index entry, so the two given names usually differ.
const char* const Given[] = {"Joseph", "Rose", "John", "Rosemary", "Kathleen", "Eunice", "Patricia", "Robert",
                             "Jean", "Edward", "Caroline", "Ethel", "Maria", "Timothy", "Anthony", "Mary"};

// A text run is its header followed by the text and its end mark; the code defaults to a plain
// run, and the closing paragraph of each page passes RecordParagraphText instead.
void WriteRun(ReportDocumentWriter& writer, const std::string& text, std::uint8_t style = FontNormal,
              std::uint8_t bits = 0, std::uint8_t code = RecordTextRun)
{
    TextRunHeader run;
    run.code = code;
    run.style = style;
    run.styleBits = bits;
    writer.WriteTextRunHeader(run);
    writer.WriteTextAndEnd(text);
}

// The writer is given the header, then one style record per style in style order, then the pages,
// then the end codes, and only then closed.
void MakeDocument(const std::string& path, int pages)
{
    ReportDocumentWriter writer;
    if (!writer.CreateAt(path))
        Fail("cannot create " + path);
    ReportDocumentHeader header;
    header.personIndex = 1;
    header.pageNumbering = 1;
    writer.WriteHeader(header);
    for (int style = 0; style < ReportStyleCount; ++style) {
        ReportStyle record;
        // snprintf truncates a face name longer than the field and always ends it with a null.
        std::snprintf(record.faceName, sizeof record.faceName, "%s", style == FontTitle ? "Georgia" : "Arial");
        // The normal font is 10 points, and every other style is 16 minus its number: style 2 gets
        // 14.
        record.size = static_cast<std::uint8_t>(style == FontNormal ? 10 : 16 - style);
        writer.WriteStyle(record);
    }
    int person = 0;
    for (int page = 1; page <= pages; ++page) {
        WriteRun(writer, "Generation " + std::to_string(page), FontHeading1, StyleBold);
        writer.WriteCode(RecordNewParagraph);
        for (int line = 0; line < LinesPerPage; ++line, ++person) {
            const std::string surname = Surnames[person % std::size(Surnames)];
            // For person 8 the shown name is Given[1] and Surnames[8], "Rose Bennett", while the
            // index entry takes Given[8] and reads "Bennett, Jean".
            const std::string name = std::string(Given[(person / 7) % std::size(Given)]) + " " + surname;
            writer.WriteIndexEntry(IndexEntry{0, IndexEntryOwnPage}, surname + ", " + Given[person % std::size(Given)]);
            WriteRun(writer, name, FontNormal, StyleBold);
            // For person 30 this gives "3 May 1880 … aged 30". The text holds & and %, which each
            // output format may have to escape.
            WriteRun(writer, " was born on " + std::to_string(1 + person % 28) + " May " + std::to_string(1850 + person % 150) +
                                 " in Boston, Massachusetts & died in Hyannis Port, aged " + std::to_string(person % 90) +
                                 " (100% sure).");
            writer.WriteCode(RecordNewLine);
        }
        WriteRun(writer, "The family lived in the same town for three generations; the records of the parish show "
                         "every baptism and marriage of them.", FontNormal, 0, RecordParagraphText);
        // One page in five carries a table, so 200 of 1,000 pages do.
        if (page % 5 == 0) {
            TableHeader table;
            table.columns = 3;
            table.borderWidth = 1;
            table.widths[0] = 800;
            table.widths[1] = 400;
            table.widths[2] = 400;
            writer.WriteTable(table);
            // There are 30 cells: column 0 holds a name, and the others hold 1900 + row × column,
            // so row 3, column 2 gives 1906.
            for (int row = 0; row < 10; ++row)
                for (int column = 0; column < 3; ++column) {
                    writer.WriteCell(NoColor);
                    TextRunHeader run;
                    // Each cell's text goes in a default-constructed run header.
                    writer.WriteTextRunHeader(run);
                    writer.WriteTextAndEnd(column == 0 ? Given[row] + std::string(" ") + Surnames[row] : std::to_string(1900 + row * column));
                }
            writer.WriteCode(RecordTableEnd);
        }
        writer.WriteCode(RecordNewPage);
    }
    for (int n = 0; n < 3; ++n)
        writer.WriteCode(RecordEnd);
    // A failed close ends the run; Release is called only after a successful close.
    if (!writer.Close())
        Fail("cannot write " + path);
    writer.Release();
}

// `bytes` is the output's size, and `privateKb` is the peak private memory, left at zero by Copy
// and printed as "-".
struct Result {
    double seconds = 0;
    std::uint64_t bytes = 0;
    long privateKb = 0;
};

// The meter restarts first, so the peak belongs to this conversion alone. Step(4096) is called
// until it returns false, and the timing covers everything from construction to Finish.
Result Convert(ReportFormat format, const std::string& document, const std::string& output)
{
    Result result;
    bench::PeakMemoryMeter meter;
    meter.Restart();
    const auto start = bench::Clock::now();
    ReportConversion conversion(format, document, output, ReportConverterOptions());
    if (!conversion.Start())
        Fail("cannot start the conversion");
    while (conversion.Step(4096)) {
    }
    if (!conversion.Finish())
        Fail("the conversion failed");
    result.seconds = bench::Seconds(start);
    // The size is read after Finish, when the output file is complete.
    result.bytes = fs::file_size(output);
    result.privateKb = meter.Peak().privateKb;
    return result;
}

// The floor: the document's bytes read and written to another file in blocks of 64 KB.
Result Copy(const std::string& document, const std::string& output)
{
    Result result;
    const auto start = bench::Clock::now();
    platform::File in = platform::File::Open(document, platform::FileOpenOptions());
    platform::FileOpenOptions create;
    create.access = platform::FileAccess::ReadWrite;
    create.disposition = platform::FileDisposition::CreateAlways;
    platform::File out = platform::File::Open(output, create);
    std::vector<char> block(64 * 1024);
    std::uint64_t at = 0;
    // Each read starts at offset `at`, which grows by the bytes read, and the loop stops once
    // ReadAt returns zero or less. `at` then holds the bytes copied.
    for (std::int64_t got; (got = in.ReadAt(at, block.data(), block.size())) > 0; at += static_cast<std::uint64_t>(got))
        if (!out.WriteAt(at, block.data(), static_cast<std::size_t>(got)))
            Fail("cannot copy");
    // The output is closed before the clock is read, so closing it counts in the time.
    out.Close();
    result.seconds = bench::Seconds(start);
    result.bytes = at;
    return result;
}

void Measure(const fs::path& folder, int pages)
{
    // The document is named after its page count, e.g. report1000.ves.
    const std::string document = (folder / ("report" + std::to_string(pages) + ".ves")).string();
    MakeDocument(document, pages);
    std::printf("\n%d pages: document %.1f MB\n", pages, fs::file_size(document) / 1048576.0);
    std::printf("  %-6s %9s %9s %9s %12s\n", "format", "output MB", "seconds", "MB/s", "private KB");
    const struct {
        const char* name;
        ReportFormat format;
        const char* extension;
    } formats[] = {{"HTML", ReportFormat::Html, ".htm"},
                   {"LaTeX", ReportFormat::Latex, ".tex"},
                   {"RTF", ReportFormat::Rtf, ".rtf"},
                   {"text", ReportFormat::Text, ".txt"}};
    // Every run of a format writes the same out file again. The best run is chosen by seconds
    // alone, and its bytes and memory are the ones printed.
    for (const auto& format : formats) {
        // The best of three runs.
        Result best;
        for (int run = 0; run < 3; ++run) {
            const Result result = Convert(format.format, document, (folder / ("out" + std::string(format.extension))).string());
            if (run == 0 || result.seconds < best.seconds)
                best = result;
        }
        // MB/s is bytes ÷ 1,048,576 ÷ seconds: 20 MB in 0.5 s prints 40.0.
        std::printf("  %-6s %9.1f %9.3f %9.1f %12ld\n", format.name, best.bytes / 1048576.0, best.seconds,
                    best.bytes / 1048576.0 / best.seconds, best.privateKb);
    }
    // The first copy plus two more make a best of three. Each one recreates copy.ves through
    // CreateAlways.
    Result copy = Copy(document, (folder / "copy.ves").string());
    for (int run = 0; run < 2; ++run) {
        const Result again = Copy(document, (folder / "copy.ves").string());
        if (again.seconds < copy.seconds)
            copy = again;
    }
    std::printf("  %-6s %9.1f %9.3f %9.1f %12s  (the floor: a plain copy of the document)\n", "copy",
                copy.bytes / 1048576.0, copy.seconds, copy.bytes / 1048576.0 / copy.seconds, "-");
}

} // namespace

int main()
{
    // Without srand, std::rand returns the same sequence in every process. create_directories
    // accepts a folder that already exists.
    const fs::path folder = fs::temp_directory_path() / ("report_convert_bench_" + std::to_string(std::rand()));
    fs::create_directories(folder);
    // Both documents and their outputs stay in the folder until the remove_all below.
    Measure(folder, 1000);
    Measure(folder, 10000);
    // With the error_code overload, a failed removal is ignored instead of throwing.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
