/*
 * Turns the stream of report records into plain text. WriteRuns copies text until the input leaves
 * the run items, and WriteTable puts each table row on one line, calling WriteRuns for every cell.
 * WriteTitle writes the title fields in capitals. The paragraphStart_ flag is kept across all
 * these calls, so a paragraph text that follows a paragraph break does not get a second blank
 * line.
 */
#include "report/output/text_report_writer.h"

#include <cstring>

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t TitleLength = 63;

// The letters a to z turned to capitals; every other byte stays.
void PutCapitals(ReportOutput& out, const char* text, std::size_t length)
{
    // Stops at the first NUL or after length bytes, whichever comes first, so a fixed-width field
    // with no terminator is read no further than its width.
    for (std::size_t i = 0; i < length && text[i] != '\0'; ++i) {
        const char c = text[i];
        out.Put(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
}

} // namespace

void TextReportWriter::WriteRuns(ConverterInput& in)
{
    ReportRecord record;
    for (;;) {
        if (!in.AtRunItem(IndexEntriesInRuns) || !in.Next(record))
            return;
        switch (record.kind) {
        case ReportRecordKind::TextRun:
        case ReportRecordKind::Text:
            out_.Put(record.text);
            paragraphStart_ = false;
            break;
        case ReportRecordKind::ParagraphText:
            // After plain text the paragraph is set off by an empty line; after a paragraph or a
            // new-paragraph layout record it is not, because that break already produced one.
            if (!paragraphStart_) {
                out_.Put(LineEnd);
                out_.Put(LineEnd);
            }
            out_.Put(record.text);
            out_.Put(LineEnd);
            out_.Put(LineEnd);
            paragraphStart_ = true;
            break;
        case ReportRecordKind::Layout:
            out_.Put(LineEnd);
            // Any other layout code gives a single line break and leaves paragraphStart_ as it
            // was.
            if (record.code == RecordNewParagraph) {
                out_.Put(LineEnd);
                paragraphStart_ = true;
            }
            break;
        default:
            break;
        }
    }
}

void TextReportWriter::WriteTable(ConverterInput& in)
{
    ReportRecord record;
    if (!in.Next(record))
        return;
    const int columns = record.table.columns;
    out_.Put(LineEnd);
    while (in.Peek() == RecordCell) {
        // A row ends after `columns` cells or at the first record that is not a cell: with 3
        // columns and 7 cells, the rows hold 3, 3 and 1 cells.
        for (int column = 1; column <= columns && in.Peek() == RecordCell; ++column) {
            in.Next(record);
            if (column > 1)
                out_.Put("; ");
            WriteRuns(in);
        }
        out_.Put(LineEnd);
    }
    in.TakeIf(RecordTableEnd);
    out_.Put(LineEnd);
    out_.Put(LineEnd);
}

void TextReportWriter::WriteTitle(const TitleRecord& title)
{
    // At most 63 bytes of the title are written.
    PutCapitals(out_, title.title, TitleLength);
    out_.Put(LineEnd);
    out_.Put(LineEnd);
    if (title.firstText[0] != '\0') {
        PutCapitals(out_, title.firstText, TitleLength);
        out_.Put(LineEnd);
        out_.Put(LineEnd);
    }
    if (title.secondText[0] != '\0') {
        out_.Put(LineEnd);
        out_.Put(title.secondText);
        out_.Put(LineEnd);
        out_.Put(LineEnd);
        out_.Put(LineEnd);
    }
}

void TextReportWriter::WriteNewLine()
{
    out_.Put(LineEnd);
}
