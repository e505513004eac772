/*
 * Writes a report document as RTF through ReportOutput. WriteHeader must come first and emits the
 * font table and an optional page-number footer. The item handlers then take records from a
 * ConverterInput and write paragraphs, tables, pictures, charts, titles and index entries. Finish
 * calls WriteTrailer, which adds an INDEX field if any entry was written and closes the document's
 * group. All report text goes through PutText, whose escaping depends on its TextKind. Three flags
 * carry state between calls: paragraphStarted_ decides whether a run continues the open paragraph,
 * inCell_ keeps paragraph resets inside a table cell, and indexUsed_ tells the trailer that
 * entries exist.
 */
#include "report/output/rtf_report_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "report/output/chart_geometry.h"
#include "report/output/table_widths.h"

namespace {

// Lines of text are broken after the first blank that brings them to this length, and in any case at the
// second; a line end is no text in RTF.
constexpr std::size_t BreakAtBlank = 73;
// Between the two limits, a blank ends the line. A stretch reaching 121 output characters without
// one is cut wherever it stands.
constexpr std::size_t BreakAnyway = 121;
// 64 bytes make 128 hex digits, which together with CR LF exactly fills PutHex's line buffer.
constexpr std::size_t HexBytesPerLine = 64;
// The line that the columns of a table without widths share. The header sets no page size nor margins, so a
// reader takes its own: the line is that of the narrower of A4 and Letter (A4, 210 mm) less RTF's default
// margins of 1.25 inches (8306 twips).
constexpr std::int32_t TableLine = 1465;

// Pairs a run's style bit with the matching ReportStyle flag, reached through a member pointer,
// and the control word that switches the attribute on.
struct Attribute {
    std::uint8_t bit;
    std::uint8_t ReportStyle::*own;
    const char* word;
};
constexpr Attribute Attributes[] = {
    {StyleBold, &ReportStyle::bold, "\\b "},
    {StyleItalic, &ReportStyle::italic, "\\i "},
    {StyleUnderline, &ReportStyle::underline, "\\ul "},
    {StyleStrikeOut, &ReportStyle::strikeOut, "\\strike "},
};

// The RTF form of a byte below 32 of a text, which a reader would pass over as it does the file's own line
// ends, so that the words on either side of it would join: a tab, a line end and the report language's new
// line, new paragraph and new page have control words of their own. An index entry is one line of the
// index, where a break would end the entry: a blank stands for it there. Null for the other bytes, which go
// out as hexadecimal escapes of themselves.
const char* ControlWord(std::uint8_t c, RtfReportWriter::TextKind kind)
{
    const bool entry = kind == RtfReportWriter::TextKind::IndexEntry;
    switch (c) {
    case '\t':
        return "\\tab ";
    case '\n':
    case '\r':
    case RecordNewLine:
        return entry ? " " : "\\line ";
    case RecordNewParagraph:
        return entry ? " " : "\\par ";
    case RecordNewPage:
        return entry ? " " : "\\page ";
    default:
        return nullptr;
    }
}

bool SameType(std::string_view type, const char* name)
{
    // The type is folded to ASCII lower case and compared with a name of the same length, so "JPG"
    // matches "jpg" but "jpeg" does not.
    if (type.size() != std::strlen(name))
        return false;
    for (std::size_t i = 0; i < type.size(); ++i) {
        char c = type[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != name[i])
            return false;
    }
    return true;
}

} // namespace

void RtfReportWriter::PutAlignment(std::uint8_t alignment)
{
    // Any value other than left or right, unknown ones included, centres the paragraph.
    out_.Put(alignment == ReportAlignLeft ? "\\ql " : alignment == ReportAlignRight ? "\\qr " : "\\qc ");
}

void RtfReportWriter::PutParagraphDefaults()
{
    // In a cell, \intbl keeps the reset paragraph part of the table.
    out_.Put(inCell_ ? "\\pard\\intbl " : "\\pard ");
}

void RtfReportWriter::PutText(std::string_view text, TextKind kind)
{
    static const char Digits[] = "0123456789abcdef";
    const bool run = kind == TextKind::Run;
    std::size_t line = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        // Printable bytes other than RTF's backslash and braces are copied as they are. Only run
        // text also escapes bytes of 128 and above, so titles and index entries pass those bytes
        // through.
        const bool plain = c >= 32 && (c < 128 || !run) && c != '\\' && c != '{' && c != '}';
        if (plain) {
            ++line;
        } else {
            // Plain bytes are collected and flushed in one piece up to the special byte, which
            // start then skips.
            out_.Put(text.substr(start, i - start));
            start = i + 1;
            if (c >= 32 && c < 128) {
                const char escape[2] = {'\\', static_cast<char>(c)};
                out_.Put(std::string_view(escape, 2));
                // line counts written characters, so each escape adds its own length.
                line += 2;
            } else if (const char* word = c < 32 ? ControlWord(c, kind) : nullptr) {
                out_.Put(word);
                line += std::strlen(word);
                // A carriage return and the line feed after it are one line end.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    start = ++i + 1;
            } else {
                // For example, byte 0xE9 becomes \'e9.
                const char escape[4] = {'\\', '\'', Digits[c >> 4], Digits[c & 15]};
                out_.Put(std::string_view(escape, 4));
                line += 4;
            }
        }
        // The check runs after the byte has been written or counted, so a break falls after the
        // blank. If line is 73 when a space arrives, the text up to and including it is flushed,
        // followed by CR LF, which RTF ignores.
        if (run && ((line >= BreakAtBlank && c == ' ') || line >= BreakAnyway)) {
            out_.Put(text.substr(start, i + 1 - start));
            start = i + 1;
            out_.Put("\r\n");
            line = 0;
        }
    }
    // Writes the tail since the last flush, which is empty when the text ended on a special byte
    // or a break.
    out_.Put(text.substr(start));
}

void RtfReportWriter::WriteEscaped(std::string_view text)
{
    PutText(text, TextKind::Run);
}

void RtfReportWriter::PutHex(const std::uint8_t* bytes, std::size_t size)
{
    static const char Digits[] = "0123456789abcdef";
    char line[HexBytesPerLine * 2 + 2];
    for (std::size_t at = 0; at < size; at += HexBytesPerLine) {
        // The last line holds the remainder, so 150 bytes give lines of 64, 64 and 22.
        const std::size_t count = size - at < HexBytesPerLine ? size - at : HexBytesPerLine;
        std::size_t n = 0;
        for (std::size_t i = 0; i < count; ++i) {
            line[n++] = Digits[bytes[at + i] >> 4];
            line[n++] = Digits[bytes[at + i] & 15];
        }
        line[n++] = '\r';
        line[n++] = '\n';
        out_.Put(std::string_view(line, n));
    }
}

void RtfReportWriter::WriteHeader()
{
    // Fonts are numbered by style index, so \fN in a run selects style N's font.
    out_.Put("{\\rtf1\\ansi\r\n\\deff0{\\fonttbl");
    for (int style = 0; style < ReportStyleCount; ++style) {
        out_.Put("{\\f");
        out_.PutNumber(style);
        out_.Put("\\fnil ");
        // A font's name holds no control characters: a reader would not find the font by them.
        std::string face;
        for (const char c : TrimmedFaceName(document_.Style(static_cast<std::uint8_t>(style))))
            if (static_cast<std::uint8_t>(c) >= 32)
                face += c;
        // WriteEscaped then escapes braces, backslashes and bytes of 128 and above. The ";" closes
        // the font entry.
        WriteEscaped(face);
        out_.Put(";}");
    }
    out_.Put("}{\\info{\\author Vestrada 1.4.3}}\r\n");
    const ReportDocumentHeader& header = document_.Header();
    if (header.pageNumbering != 0) {
        // Alignment 1 is right and 2 is left. Any other value centres.
        const char* alignment = header.pageNumberAlignment == 1   ? "\\qr "
                                : header.pageNumberAlignment == 2 ? "\\ql "
                                                                  : "\\qc ";
        out_.Put("{\\footer \\pard\\plain ");
        out_.Put(alignment);
        // The PAGE field's stored result of 1 stands until a reader updates the field.
        out_.Put("\\li0\\ri0{\\field {\\*\\fldinst PAGE }{\\fldrslt 1}}\\par}\r\n");
    }
}

void RtfReportWriter::WriteTrailer()
{
    // The INDEX field is written on a page of its own and only after WriteIndexEntry has run.
    if (indexUsed_)
        out_.Put("\\page {\\field {\\*\\fldinst INDEX }{\\fldrslt INDEX - Update this field!}}\r\n");
    // Closes the group that WriteHeader opened with {\rtf1.
    out_.Put("}\r\n");
}

void RtfReportWriter::WriteRuns(ConverterInput& in)
{
    ReportRecord record;
    for (;;) {
        // The loop stops at the first record that is not a run item and leaves it for the caller.
        // With IndexEntriesInRuns, index entries arrive here among the runs.
        if (!in.AtRunItem(IndexEntriesInRuns) || !in.Next(record))
            return;
        switch (record.kind) {
        case ReportRecordKind::TextRun:
        case ReportRecordKind::Text:
        case ReportRecordKind::ParagraphText: {
            const bool paragraph = record.kind == ReportRecordKind::ParagraphText;
            // A paragraph record always opens a new paragraph. A plain run opens one only when
            // none is open and otherwise continues the current one.
            if (paragraph || !paragraphStarted_) {
                out_.Put("\\par ");
                PutParagraphDefaults();
                out_.Put("\\ql ");
            }
            const TextRunHeader& run = record.run;
            const ReportStyle& style = document_.Style(run.style);
            // A style number beyond the font table falls back to font 0.
            const std::uint8_t font = run.style < ReportStyleCount ? run.style : 0;
            PutAlignment(run.alignment);
            out_.Put("{\\f");
            out_.PutNumber(font);
            out_.Put("\\fs");
            // \fs is in half points, so size 12 writes \fs24. A run size of 0 takes the style's
            // size instead.
            out_.PutNumber(2 * (run.size != 0 ? run.size : style.size));
            out_.Put(' ');
            int groups = 0;
            for (const Attribute& attribute : Attributes)
                if ((run.styleBits & attribute.bit) != 0 || style.*attribute.own != 0) {
                    // In a plain run, each attribute gets its own group, closed after the text so
                    // it does not carry into the next run. A paragraph record writes the
                    // attributes inside the single font group.
                    if (!paragraph) {
                        out_.Put('{');
                        ++groups;
                    }
                    out_.Put(attribute.word);
                }
            WriteEscaped(record.text);
            for (; groups > 0; --groups)
                out_.Put('}');
            out_.Put('}');
            if (paragraph)
                out_.Put("\r\n");
            // After a paragraph record the next run must open a new paragraph, while after a plain
            // run it continues the current one.
            paragraphStarted_ = !paragraph;
            break;
        }
        case ReportRecordKind::Layout:
            // A new-line record ends the paragraph and leaves paragraphStarted_ as it was. Any
            // other layout record opens a new left-aligned paragraph that later runs continue.
            if (record.code == RecordNewLine) {
                out_.Put("\\par");
                PutParagraphDefaults();
                out_.Put("\r\n");
            } else {
                out_.Put("\r\n\\par ");
                PutParagraphDefaults();
                out_.Put("\\ql ");
                paragraphStarted_ = true;
            }
            break;
        case ReportRecordKind::IndexEntry:
            WriteIndexEntry(record.index, record.text);
            break;
        default:
            break;
        }
    }
}

void RtfReportWriter::WriteTable(ConverterInput& in)
{
    ReportRecord record;
    if (!in.Next(record))
        return;
    const TableHeader table = record.table;
    const bool border = table.borderWidth != 0;
    // The border word is built for every table but written only when the border width is nonzero.
    std::string borderWord = "\\brdrs\\brdrw" + std::to_string(TenthsToTwips(table.borderWidth)) + " ";
    out_.Put("\\par\\pard\r\n{");
    // The cells' widths as the document sets them, the open columns' shares of the line.
    std::int32_t widths[TableColumnCapacity] = {};
    // Open columns get estimated shares of TableLine from the records ahead, and every column with
    // a set width then replaces its estimate.
    EstimateColumnWidths(in.Ahead(), table, TableLine, widths);
    for (int column = 0; column < table.columns; ++column)
        if (!IsOpenColumn(table.widths[column]))
            widths[column] = table.widths[column];
    // Each pass writes one row definition and takes up to table.columns cells. The loop ends at
    // the first record that is not a cell.
    while (in.Peek() == RecordCell) {
        out_.Put("\\trowd");
        out_.Put(table.alignment == ReportAlignLeft    ? "\\trql "
                 : table.alignment == ReportAlignRight ? "\\trqr "
                                                       : "\\trqc ");
        if (border)
            for (const char* side : {"\\trbrdrt", "\\trbrdrb", "\\trbrdrl", "\\trbrdrr", "\\trbrdrh", "\\trbrdrv"}) {
                out_.Put(side);
                out_.Put(borderWord);
            }
        out_.Put("\\trpaddt");
        out_.PutNumber(TenthsToTwips(table.topMargin));
        out_.Put("\\trpaddb");
        out_.PutNumber(TenthsToTwips(table.bottomMargin));
        out_.Put("\\trpaddl");
        out_.PutNumber(TenthsToTwips(table.leftMargin));
        out_.Put("\\trpaddr");
        out_.PutNumber(TenthsToTwips(table.rightMargin));
        // The fl/ft/fb/fr values of 3 declare the padding amounts above as twips.
        out_.Put("\\trpaddfl3\\trpaddft3\\trpaddfb3\\trpaddfr3");
        // The cells' right edges, as many as there are columns.
        std::int64_t right = 0;
        for (int column = 0; column < table.columns; ++column) {
            if (border)
                for (const char* side : {"\\clbrdrt", "\\clbrdrb", "\\clbrdrl", "\\clbrdrr"}) {
                    out_.Put(side);
                    out_.Put(borderWord);
                }
            right += widths[column];
            out_.Put("\\cellx");
            out_.PutNumber(TenthsToTwips(right));
            out_.Put(' ');
        }
        // Each cell's paragraphs belong to the table.
        inCell_ = true;
        // A row with fewer cell records than columns ends early, but its definition still lists an
        // edge for every column.
        for (int column = 1; column <= table.columns && in.Peek() == RecordCell; ++column) {
            if (!in.Next(record))
                break;
            PutParagraphDefaults();
            // Setting this makes the cell's first run continue the paragraph just reset instead of
            // writing another \par.
            paragraphStarted_ = true;
            WriteRuns(in);
            out_.Put("\\cell ");
        }
        inCell_ = false;
        out_.Put("\\row\r\n");
    }
    out_.Put("}\r\n");
    // Consumes the table-end record if it is next.
    in.TakeIf(RecordTableEnd);
    // Text after the table begins a paragraph of its own.
    paragraphStarted_ = false;
}

void RtfReportWriter::WritePicture(ConverterInput& in)
{
    ReportRecord record;
    if (!in.Next(record))
        return;
    // The first four bytes of the text name the type. Only emf, png and jpg are embedded.
    const std::string_view type = record.text.substr(0, 4);
    const char* blip = SameType(type, "emf")   ? "\\emfblip "
                       : SameType(type, "png") ? "\\pngblip "
                       : SameType(type, "jpg") ? "\\jpegblip "
                                               : nullptr;
    // An unsupported picture is dropped along with a caption that follows it.
    if (blip == nullptr) {
        // Its caption goes with it.
        if (in.Peek() == RecordTextRun) {
            in.Next(record);
            in.DropRestOfText();
        }
        in.TakeIf(RecordPictureEnd);
        return;
    }
    out_.Put("\\par \\pard ");
    PutAlignment(record.picture.alignment);
    out_.Put("{\\*\\shppict {\\pict ");
    out_.Put(blip);
    out_.Put("\\picw");
    out_.PutNumber(record.picture.largestWidth);
    out_.Put(" \\pich");
    out_.PutNumber(record.picture.largestHeight);
    out_.Put(" ");
    // imageSize bytes of image data are written as hex, 64 bytes per line.
    PutHex(record.image, record.picture.imageSize);
    out_.Put("}}\r\n");
    // A caption follows on a new line and is written as runs.
    if (in.Peek() == RecordTextRun) {
        out_.Put("\\line ");
        WriteRuns(in);
    }
    in.TakeIf(RecordPictureEnd);
}

void RtfReportWriter::WriteChart(ConverterInput& in)
{
    ReportRecord record;
    if (!in.Next(record))
        return;
    const ChartHeader header = record.chart;
    Chart chart = ChartOfRecord(header);
    while (in.Peek() == RecordChartPoint && in.Next(record))
        chart.AddValue(record.point.label, record.point.value);
    in.TakeIf(RecordChartEnd);
    std::vector<std::uint8_t> picture;
    // The chart is left out when there is no drawer, when drawing fails, or when it produces no
    // bytes. Its records have been consumed either way.
    if (!chartPicture_ || !chartPicture_(chart, document_.Style(FontNormal), picture) || picture.empty())
        return;
    out_.Put("\\par \\pard ");
    PutAlignment(header.alignment);
    // The shown size comes from the header's tenths converted to twips.
    out_.Put("{\\*\\shppict {\\pict\\emfblip \\picwgoal");
    out_.PutNumber(TenthsToTwips(header.width));
    out_.Put("\\pichgoal");
    out_.PutNumber(TenthsToTwips(header.height));
    out_.Put(" ");
    PutHex(picture.data(), picture.size());
    out_.Put("}}\r\n");
}

void RtfReportWriter::WriteTitle(const TitleRecord& title)
{
    // Eighteen line breaks lower the title on its page.
    for (int n = 0; n < 18; ++n)
        out_.Put("\\line");
    out_.Put("\\par\\qc{\\fs48\\b ");
    PutText(title.title, TextKind::Title);
    out_.Put("}");
    // A text whose first byte is NUL is empty and is skipped.
    if (title.firstText[0] != '\0') {
        out_.Put("\\par\\qc{\\fs36\\b ");
        PutText(title.firstText, TextKind::Title);
        out_.Put("}");
    }
    if (title.secondText[0] != '\0') {
        out_.Put("\\par\\ql{\\fs20 ");
        for (int n = 0; n < 24; ++n)
            out_.Put("\\line");
        out_.Put(" ");
        PutText(title.secondText, TextKind::Title);
        out_.Put("}");
    }
    // \pagebb breaks the page before the next paragraph, so the report starts below the title
    // page.
    out_.Put("\\par\\pard\\pagebb ");
}

void RtfReportWriter::WriteIndexEntry(const IndexEntry& entry, std::string_view text)
{
    // \v hides the entry, and \xe marks it for the INDEX field that WriteTrailer adds.
    out_.Put("{\\v\\xe ");
    PutText(text, TextKind::IndexEntry);
    // \txe puts the entry's stored page in the index. With IndexEntryOwnPage, the reader uses the
    // page the entry stands on.
    if (entry.page != IndexEntryOwnPage) {
        out_.Put("{\\txe ");
        out_.PutNumber(entry.page);
        out_.Put("}");
    }
    out_.Put("}\r\n");
    indexUsed_ = true;
}

void RtfReportWriter::WriteNewLine()
{
    out_.Put("\\par\\pard\r\n");
}

void RtfReportWriter::WriteNewPage()
{
    out_.Put("\\page\r\n");
}
