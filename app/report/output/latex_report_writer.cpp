#include "report/output/latex_report_writer.h"

#include <algorithm>

#include "report/output/table_widths.h"

namespace {

// Lines of text are broken after the first blank that brings them to this length, and in any case at the
// second length, where the line ends in a comment so that no blank comes between the two parts.
constexpr int BreakAtBlank = 73;
constexpr int BreakAnyway = 113;
// The text width of the preamble's page (345 points, less a little for the rules of a border) and the space
// of a column beside its text (twice the column separation of 6 points), in tenths of a millimetre: the
// columns of a table without widths share the line less their spaces.
constexpr std::int32_t TableLineWidth = 1210;
constexpr std::int32_t ColumnSpace = 42;

// The bytes that inputenc's code page 1252 gives as mathematical symbols: they stand in math mode.
bool IsMathCharacter(std::uint8_t c)
{
    switch (c) {
    case 172: // not sign
    case 177: // plus-minus
    case 178: // superscripts two, three and one
    case 179:
    case 185:
    case 181: // micro
    case 215: // multiplication
    case 247: // division
        return true;
    default:
        return false;
    }
}

// A tab and a line end in report text, which LaTeX would take as white space too.
bool IsWhiteSpace(char c)
{
    return c == '\t' || c == '\r' || c == '\n';
}

// The font joins these pairs into one other character: two or three hyphens into a dash, two commas into a
// low quotation mark, two less-than signs into a guillemet. An empty group between the two keeps each as
// it was typed, as the unknown-name mark "(-----)".
bool JoinedWithNext(char c, char next)
{
    switch (c) {
    case '-':
    case ',':
    case '<':
    case '>':
    case '`':
    case '\'':
        return next == c;
    case '!':
    case '?':
        return next == '`';
    default:
        return false;
    }
}

} // namespace

std::string_view LatexReportWriter::SizeCommand(std::uint8_t points)
{
    if (points == 0)
        return {};
    if (points >= 23)
        return "\\Huge ";
    if (points >= 19)
        return "\\huge ";
    if (points >= 16)
        return "\\LARGE ";
    if (points >= 13)
        return "\\Large ";
    if (points >= 11)
        return "\\large ";
    if (points == 10)
        return "\\normalsize ";
    if (points == 9)
        return "\\small ";
    if (points == 8)
        return "\\footnotesize ";
    if (points >= 6)
        return "\\scriptsize ";
    return "\\tiny ";
}

bool LatexReportWriter::PutEscaped(std::string_view text, bool index)
{
    bool wrote = false;
    int line = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A tab and a line end keep the words on either side apart, as a blank does.
        const char ch = IsWhiteSpace(text[at]) ? ' ' : text[at];
        const auto c = static_cast<std::uint8_t>(ch);
        if (!IsPrintableCp1252(c))
            continue;
        std::string_view unit(&ch, 1);
        char math[3] = {'$', ch, '$'};
        switch (c) {
        case '\\':
            unit = "\\textbackslash{}";
            break;
        case '~':
            unit = "\\textasciitilde{}";
            break;
        case '^':
            unit = "\\textasciicircum{}";
            break;
        case '$':
            unit = "\\$";
            break;
        case '&':
            unit = "\\&";
            break;
        case '%':
            unit = "\\%";
            break;
        case '#':
            unit = "\\#";
            break;
        case '_':
            unit = "\\_";
            break;
        case '{':
        case '}':
            // An index entry is read with its braces as groups: an escaped one would unbalance them.
            if (index)
                continue;
            unit = c == '{' ? "\\{" : "\\}";
            break;
        case '[':
            // Never the optional argument of a line or row end before it.
            unit = "{[}";
            break;
        case '*':
            unit = "{*}";
            break;
        default:
            if (IsMathCharacter(c))
                unit = std::string_view(math, sizeof math);
            break;
        }
        if (index && (c == '!' || c == '@' || c == '|' || c == '"'))
            out_.Put('"');
        out_.Put(unit);
        wrote = true;
        line += static_cast<int>(unit.size());
        std::size_t next = at + 1;
        while (next < text.size() && !IsPrintableCp1252(static_cast<std::uint8_t>(text[next])) &&
               !IsWhiteSpace(text[next]))
            ++next;
        if (next < text.size() && JoinedWithNext(ch, text[next])) {
            out_.Put("{}");
            line += 2;
        }
        if (line >= BreakAtBlank && c == ' ') {
            out_.Put("\r\n");
            line = 0;
        } else if (line >= BreakAnyway) {
            out_.Put("%\r\n");
            line = 0;
        }
    }
    return wrote;
}

void LatexReportWriter::WritePreamble()
{
    out_.Put("\\documentclass[a4paper,10pt]{report}\r\n");
    out_.Put("%LaTeX-file created by Vestrada 1.4.3\r\n");
    // The text is in the document's code page; T1 has the glyphs of its accented letters.
    out_.Put("\\usepackage[cp1252]{inputenc}\r\n\\usepackage[T1]{fontenc}\r\n");
    // A table of a report may be longer than a page: longtable goes on over the pages it takes.
    out_.Put("\\usepackage{longtable}\r\n");
    if (document_.Header().personIndex != 0) {
        out_.Put("\\usepackage{makeidx}\r\n\\makeindex\r\n");
        makeIndex_ = true;
    }
    out_.Put("\\parindent0pt \\parskip10pt\r\n\\begin{document}\r\n");
}

void LatexReportWriter::WriteTrailer()
{
    if (indexUsed_ && makeIndex_)
        out_.Put("\\printindex\r\n");
    out_.Put("\\end{document}\r\n");
}

std::string_view LatexReportWriter::PutIndent(std::string_view text)
{
    // LaTeX drops the blanks that begin a line, where the report indents with them: they go out as a space
    // of their width in the run's font that stays at the start of a line, a broken one's too.
    if (line_ == Line::Within)
        return text;
    std::size_t blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ')
        ++blanks;
    if (blanks == 0)
        return text;
    out_.Put("\\hspace*{");
    out_.PutNumber(static_cast<std::int64_t>(blanks));
    out_.Put("\\fontdimen2\\font}");
    line_ = Line::Within;
    return text.substr(blanks);
}

void LatexReportWriter::WriteRuns(ConverterInput& in, bool paragraphs)
{
    // Text has been written into the paragraph: a line may be ended there.
    bool textWritten = false;
    // A table's cell begins a paragraph of its own.
    if (!paragraphs)
        line_ = Line::Paragraph;
    ReportRecord record;
    for (;;) {
        if (!in.AtRunItem(IndexEntriesInRuns) || !in.Next(record))
            break;
        switch (record.kind) {
        case ReportRecordKind::TextRun:
        case ReportRecordKind::Text:
        case ReportRecordKind::ParagraphText: {
            const bool paragraph = record.kind == ReportRecordKind::ParagraphText;
            if (paragraph) {
                if (paragraphOpen_)
                    out_.Put("\r\n");
                out_.Put("\r\n");
                line_ = Line::Paragraph;
            } else {
                if (paragraphs && !paragraphOpen_) {
                    out_.Put("\r\n");
                    line_ = Line::Paragraph;
                }
                paragraphOpen_ = true;
            }
            // The run's own size and bits: its style is not the source's (a size of 0 is the document's).
            const TextRunHeader& run = record.run;
            const std::string_view size = SizeCommand(run.size);
            const bool bold = (run.styleBits & StyleBold) != 0;
            const bool italic = (run.styleBits & StyleItalic) != 0;
            if (!size.empty()) {
                out_.Put('{');
                out_.Put(size);
            }
            if (bold)
                out_.Put("\\textbf{");
            if (italic)
                out_.Put("\\textit{");
            const std::string_view text = PutIndent(record.text);
            textWritten = text.size() != record.text.size() || textWritten;
            if (PutEscaped(text)) {
                textWritten = true;
                line_ = Line::Within;
            }
            if (bold)
                out_.Put('}');
            if (italic)
                out_.Put('}');
            if (!size.empty())
                out_.Put('}');
            if (paragraph) {
                out_.Put("\r\n");
                paragraphOpen_ = false;
                line_ = Line::Paragraph;
            }
            break;
        }
        case ReportRecordKind::Layout: {
            if (record.code == RecordNewLine) {
                // A line ends only where there is one, and more of the paragraph follows it (an index entry
                // may stand before the text); \newline also ends a line in a table's cell, where \\ would end
                // the row.
                const std::uint8_t next = in.Peek();
                if (paragraphOpen_ && textWritten &&
                    (next == ConverterInput::TextCode || next == RecordTextRun || next == RecordIndexEntry ||
                     next == RecordNewLine)) {
                    out_.Put("\\newline\r\n");
                    line_ = Line::Broken;
                }
            } else {
                out_.Put("\r\n\r\n");
                textWritten = false;
                line_ = Line::Paragraph;
            }
            break;
        }
        case ReportRecordKind::IndexEntry: {
            // An entry names what the text after it tells: it opens that text's paragraph, so that the text
            // never runs on from a heading before the entry, and stands in the paragraph's first line, so that
            // it has that line's page and no page can break between a heading and the text.
            const std::uint8_t next = in.Peek();
            const bool beforeText = next == RecordTextRun || next == ConverterInput::TextCode;
            if (paragraphs && !paragraphOpen_ && beforeText) {
                out_.Put("\r\n");
                paragraphOpen_ = true;
                line_ = Line::Paragraph;
            }
            if (paragraphs && beforeText && line_ == Line::Paragraph) {
                out_.Put("\\leavevmode");
                line_ = Line::Broken;
            }
            WriteIndexEntry(record.index, record.text);
            break;
        }
        default:
            break;
        }
    }
    if (paragraphs && paragraphOpen_ && textWritten) {
        out_.Put("\r\n");
        paragraphOpen_ = false;
        line_ = Line::Paragraph;
    }
}

void LatexReportWriter::WriteTable(ConverterInput& in)
{
    ReportRecord record;
    if (!in.Next(record))
        return;
    const TableHeader table = record.table;
    const bool border = table.borderWidth != 0;
    if (paragraphOpen_) {
        out_.Put("\r\n");
        paragraphOpen_ = false;
    }
    // The open columns' shares of the line; LaTeX puts its own space beside a column's text, a set column's
    // too.
    TableHeader spaced = table;
    spaced.leftMargin = spaced.rightMargin = ColumnSpace / 2;
    std::int32_t line = TableLineWidth;
    for (int column = 0; column < table.columns; ++column)
        line -= IsOpenColumn(table.widths[column]) ? 0 : ColumnSpace;
    std::int32_t shares[TableColumnCapacity] = {};
    EstimateColumnWidths(in.Ahead(), spaced, line, shares);
    // Flush left as the text, whatever the table's alignment; a long table goes on over the pages it takes.
    out_.Put("\r\n\\begin{longtable}[l]{");
    if (border)
        out_.Put('|');
    for (int column = 0; column < table.columns; ++column) {
        // Tenths of a millimetre in centimetres with two decimals: 250 is p{2.50cm}.
        const unsigned width = IsOpenColumn(table.widths[column])
                                   ? static_cast<unsigned>(std::max(shares[column] - ColumnSpace, 0))
                                   : table.widths[column];
        char hundredths[3] = {static_cast<char>('0' + width % 100 / 10), static_cast<char>('0' + width % 10), 0};
        out_.Put("p{");
        out_.PutNumber(width / 100);
        out_.Put('.');
        out_.Put(hundredths);
        out_.Put("cm}");
        if (border)
            out_.Put('|');
    }
    out_.Put("}\r\n");
    if (border)
        out_.Put("\\hline\r\n");
    while (in.Peek() == RecordCell) {
        for (int column = 1; column <= table.columns && in.Peek() == RecordCell; ++column) {
            if (!in.Next(record))
                break;
            WriteRuns(in, false);
            if (column < table.columns)
                out_.Put(" & ");
        }
        out_.Put(" \\\\\r\n");
        if (border)
            out_.Put("\\hline\r\n");
    }
    out_.Put("\\end{longtable}\r\n");
    in.TakeIf(RecordTableEnd);
    paragraphOpen_ = false;
    line_ = Line::Paragraph;
}

void LatexReportWriter::WriteTitle(const TitleRecord& title)
{
    out_.Put("\\title{");
    PutEscaped(title.title);
    out_.Put("}\r\n");
    if (title.firstText[0] != '\0') {
        out_.Put("\\author{");
        PutEscaped(title.firstText);
        out_.Put("}\r\n");
    }
    out_.Put("\\maketitle\r\n");
    line_ = Line::Paragraph;
}

void LatexReportWriter::WriteIndexEntry(const IndexEntry&, std::string_view text)
{
    out_.Put("\\index{");
    PutEscaped(text, true);
    // At the start of a line, a blank after the entry would indent the text that follows.
    out_.Put(line_ == Line::Broken ? "}" : "} ");
    indexUsed_ = true;
}

void LatexReportWriter::WriteNewLine()
{
    // Between paragraphs there is no line to end: an empty one is made.
    out_.Put("\\mbox{}\\newline\r\n");
}

void LatexReportWriter::WriteNewPage()
{
    out_.Put("\\newpage\r\n");
    line_ = Line::Paragraph;
}
