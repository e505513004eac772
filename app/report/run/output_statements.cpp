// The output statements: breaks, printed text, the printing of report objects, index entries and the
// drawing commands of graphics reports. Each appends records at the end of the report document; a
// statement evaluates everything it needs before it writes, so a failed statement writes nothing.

#include <cctype>
#include <cstring>
#include <string>

#include "report/language/collections.h"
#include "report/language/expression_reader.h"
#include "report/language/report_host.h"
#include "report/language/report_objects.h"
#include "report/language/report_run_context.h"
#include "report/output/report_document_writer.h"
#include "report/run/report_interpreter.h"

namespace {

// Evaluates the comma-separated INTEGER arguments of a drawing statement from its first non-blank
// character. `required` arguments must be there (a missing comma after one of them is error 20); the
// others are read while a comma follows. The number read is answered, or -1 after a failure.
int DrawingArguments(ReportRunContext& context, const char* text, std::int32_t* values, int required, int most)
{
    // Skips the blanks before the first argument so the reader starts at the expression itself.
    while (*text == ' ' || *text == '\t')
        ++text;
    ExpressionReader reader(context);
    reader.SetText(text, 0);
    int count = 0;
    // For example, Draw's "10, 20" with required 2 and most 3 reads 10 and then 20. No comma
    // follows and count is not below required, so the loop breaks, 2 is answered and the colour
    // falls back to NoColor.
    while (count < most) {
        ReportValue value;
        value.Init(ReportInteger);
        if (!reader.Evaluate(value))
            return -1;
        values[count++] = value.Integer();
        // After the last allowed argument, whatever follows is not examined here.
        if (count == most)
            break;
        // A missing comma fails only while required arguments are still outstanding. For example,
        // Circle's "5" answers 1 because one argument is required.
        if (reader.Current() != ',') {
            if (count < required) {
                context.state.errorNumber = ReportErrorNoComma;
                return -1;
            }
            break;
        }
        // Steps past the comma so the next Evaluate starts on the following argument.
        reader.SetPosition(reader.Position() + 1);
    }
    return count;
}

} // namespace

// Single-code records such as breaks and the end markers of pictures, tables and charts.
void ReportInterpreter::WriteByte(std::uint8_t code)
{
    document_->WriteCode(code);
}

void ReportInterpreter::WriteRunHeader(std::uint8_t code, std::uint8_t align, std::uint8_t size, std::uint32_t colour,
                                       std::uint8_t style, std::uint8_t font)
{
    TextRunHeader run;
    run.code = code;
    run.alignment = align;
    run.size = size;
    run.color = colour;
    run.styleBits = style;
    run.style = font;
    document_->WriteTextRunHeader(run);
}

void ReportInterpreter::NewPage()
{
    WriteByte(RecordNewPage);
}

void ReportInterpreter::NewLine()
{
    WriteByte(RecordNewLine);
}

void ReportInterpreter::NewParagraph()
{
    WriteByte(RecordNewParagraph);
}

void ReportInterpreter::WriteText(const char* text)
{
    // A null text becomes an empty one, so the run is still closed by the end the writer appends.
    document_->WriteTextAndEnd(text != nullptr ? text : "");
}

// Splits the text at carriage returns into runs separated by paragraph records. For example,
// "a\r\nb" writes "a" and its end, a new paragraph, then "b" and its end. "a\r" ends with an empty
// run.
void ReportInterpreter::WriteTextLines(const char* text)
{
    if (text == nullptr)
        text = "";
    for (;;) {
        const char* end = std::strchr(text, '\r');
        if (end == nullptr) {
            WriteText(text);
            return;
        }
        // Only the characters before the CR go into this run.
        document_->WriteTextAndEnd(std::string_view(text, static_cast<std::size_t>(end - text)));
        WriteByte(RecordNewParagraph);
        text = end + 1;
        // CR LF counts as one break. A lone LF is not a split point and stays in the text.
        if (*text == '\n')
            ++text;
    }
}

void ReportInterpreter::Print(const char* text)
{
    // PRINT is refused in graphics reports, and nothing is written.
    if (context_->graphics) {
        Fail(ReportErrorGraphicsOnly);
        return;
    }
    // The style words are tried in table order, each at most once. "BOLD ITALIC x" sets both bits.
    // In "ITALIC BOLD x" the BOLD entry has already been passed, so "BOLD x" is left as the
    // expression.
    static const struct {
        const char* prefix;
        std::uint8_t bit;
    } prefixes[] = {{"BOLD ", StyleBold}, {"ITALIC ", StyleItalic}, {"UNDERLINE ", StyleUnderline},
                    {"STRIKEOUT ", StyleStrikeOut}};
    std::uint8_t style = 0;
    for (const auto& p : prefixes) {
        std::size_t n = std::strlen(p.prefix);
        bool match = true;
        for (std::size_t i = 0; i < n && match; ++i)
            match = std::toupper(static_cast<unsigned char>(text[i])) == p.prefix[i];
        if (match) {
            style |= p.bit;
            text += n;
        }
    }
    // Evaluated before anything is written, so a failed PRINT writes nothing.
    ReportValue value;
    if (!Evaluate(text, 0, value, ReportString))
        return;
    // Always left-aligned, with size 0 and the host's normal colour; only the style bits come from
    // the prefixes.
    WriteRunHeader(RecordTextRun, ReportAlignLeft, 0, context_->Host().NormalFontColor(), style, FontNormal);
    WriteTextLines(value.TextOrEmpty());
}

void ReportInterpreter::PrintParagraph(const ReportValue& value)
{
    if (context_->graphics) {
        Fail(ReportErrorGraphicsOnly);
        return;
    }
    const ReportParagraph* paragraph = value.Paragraph();
    // A value that holds no paragraph writes nothing and raises no error.
    if (paragraph == nullptr)
        return;
    WriteRunHeader(RecordParagraphText, paragraph->align, 0, context_->Host().NormalFontColor(), paragraph->style,
                   paragraph->font);
    // A paragraph that never got a text is an empty text: its run ends with its zero like any other, so
    // that a reader takes what follows as the next records and not as the paragraph's text.
    WriteTextLines(paragraph->Text());
}

void ReportInterpreter::PrintPicture(const ReportValue& value)
{
    const ReportPicture* picture = value.Picture();
    // A picture without image data writes nothing at all, not even its caption.
    if (picture == nullptr || !picture->HasImage() || picture->ImageSize() == 0)
        return;
    PictureHeader header;
    header.largestWidth = picture->maxWidth;
    header.largestHeight = picture->maxHeight;
    header.alignment = picture->align;
    header.frameWidth = picture->border;
    header.frameColor = picture->borderColour;
    header.resize = picture->resize;
    header.imageSize = picture->ImageSize();
    document_->WritePicture(header, picture->Extension(), picture->Image());
    // The caption run is written only for a non-empty caption. The end record follows in both
    // cases.
    if (picture->Caption() != nullptr && picture->Caption()[0] != '\0') {
        // The caption in the title's face at the size of normal text, in the colour of picture texts.
        const ReportHost& host = context_->Host();
        WriteRunHeader(RecordTextRun, ReportAlignLeft, static_cast<std::uint8_t>(host.NormalFontSize()),
                       host.PictureFontColor(), 0, FontTitle);
        WriteText(picture->Caption());
    }
    WriteByte(RecordPictureEnd);
}

void ReportInterpreter::PrintTable(const ReportValue& value)
{
    if (context_->graphics) {
        Fail(ReportErrorGraphicsOnly);
        return;
    }
    const ReportTable* table = value.Table();
    // An invalid table, or one with no columns or rows, writes nothing.
    if (table == nullptr || !table->Valid() || table->Columns() == 0 || table->Rows() == 0)
        return;
    TableHeader header;
    header.alignment = table->align;
    header.borderWidth = table->border;
    header.columns = table->Columns();
    header.leftMargin = table->marginLeft;
    header.topMargin = table->marginTop;
    header.rightMargin = table->marginRight;
    header.bottomMargin = table->marginBottom;
    // The counters are wider than the table's 16-bit sizes, which a table of 65535 rows reaches.
    for (int column = 1; column <= table->Columns(); ++column)
        header.widths[column - 1] = table->ColumnWidth(static_cast<std::uint16_t>(column));
    document_->WriteTable(header);
    // The colour is read once and used for every cell.
    std::uint32_t colour = context_->Host().NormalFontColor();
    // Cells are written row by row, with 1-based indices. Each cell record is followed by one text
    // run.
    for (int row = 1; row <= table->Rows(); ++row) {
        for (int column = 1; column <= table->Columns(); ++column) {
            const ReportTable::Cell* cell =
                table->CellAt(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row));
            document_->WriteCell(static_cast<std::uint32_t>(cell->background));
            WriteRunHeader(RecordTextRun, cell->align, cell->fontSize, colour, cell->style, FontNormal);
            // A cell without a value still gets an empty run, so every cell has exactly one.
            WriteText(cell->value ? cell->value->TextOrEmpty() : "");
        }
    }
    WriteByte(RecordTableEnd);
}

void ReportInterpreter::PrintChart(const ReportValue& value)
{
    const Chart* chart = value.ChartObject();
    // A value that holds no chart writes nothing.
    if (chart == nullptr)
        return;
    ChartHeader header;
    header.type = static_cast<std::uint8_t>(chart->type);
    header.width = static_cast<std::uint16_t>(chart->width);
    header.height = static_cast<std::uint16_t>(chart->height);
    header.alignment = static_cast<std::uint8_t>(chart->align);
    header.border = static_cast<std::uint8_t>(chart->border);
    header.borderColor = chart->borderColour;
    header.color = chart->colour;
    header.showValues = static_cast<std::uint8_t>(chart->showValues);
    header.showLabels = static_cast<std::uint8_t>(chart->showLabels);
    header.showXGrid = static_cast<std::uint8_t>(chart->showXGrid);
    header.showYGrid = static_cast<std::uint8_t>(chart->showYGrid);
    header.fontSize = static_cast<std::uint8_t>(chart->fontSize);
    header.points = static_cast<std::uint8_t>(chart->Count());
    document_->WriteChartHeader(header);
    // One point record follows the header for each item of the chart, in item order.
    for (int i = 0; i < chart->Count(); ++i) {
        ChartPoint point;
        // Copies at most MaxLabel characters of the label.
        std::strncpy(point.label, chart->At(i).label, Chart::MaxLabel);
        point.value = chart->At(i).value;
        document_->WriteChartPoint(point);
    }
    WriteByte(RecordChartEnd);
}

namespace {

// The fields text boxes and sectors share.
void FillFramed(DrawingRecord& drawing, const ReportFramedText& framed)
{
    // Copies the frame, colours, alignment, font and margins that text boxes and sectors share.
    // Only the geometry differs between the two.
    drawing.borderWidth = framed.border;
    drawing.borderColor = framed.borderColour;
    drawing.background = static_cast<std::uint32_t>(framed.backgroundColour);
    drawing.alignment = framed.align;
    drawing.size = framed.fontSize;
    drawing.textColor = framed.textColour;
    drawing.styleBits = framed.style;
    drawing.leftMargin = framed.marginLeft;
    drawing.topMargin = framed.marginTop;
    drawing.rightMargin = framed.marginRight;
    drawing.bottomMargin = framed.marginBottom;
}

std::string_view TextOf(const ReportFramedText& framed)
{
    // A framed text without a text is written with an empty one.
    return framed.Text() != nullptr ? framed.Text() : "";
}

} // namespace

void ReportInterpreter::PrintTextBox(const ReportValue& value)
{
    // Text boxes exist only in graphics reports.
    if (!context_->graphics) {
        Fail(ReportErrorNotInGraphics);
        return;
    }
    const ReportTextBox* box = value.TextBox();
    // A box with zero width or height writes nothing.
    if (box == nullptr || box->width == 0 || box->height == 0)
        return;
    DrawingRecord drawing;
    drawing.kind = DrawTextBox;
    drawing.width = box->width;
    drawing.height = box->height;
    drawing.angle = box->angle;
    FillFramed(drawing, *box);
    document_->WriteDrawing(drawing, TextOf(*box));
}

void ReportInterpreter::PrintSector(const ReportValue& value)
{
    // Sectors exist only in graphics reports.
    if (!context_->graphics) {
        Fail(ReportErrorNotInGraphics);
        return;
    }
    const ReportSector* sector = value.Sector();
    // A sector with a zero outer radius writes nothing, whatever its angles.
    if (sector == nullptr || sector->outerRadius == 0)
        return;
    DrawingRecord drawing;
    drawing.kind = DrawSector;
    drawing.positionAngle = sector->positionAngle;
    drawing.widthAngle = sector->widthAngle;
    drawing.innerRadius = sector->innerRadius;
    drawing.outerRadius = sector->outerRadius;
    FillFramed(drawing, *sector);
    document_->WriteDrawing(drawing, TextOf(*sector));
}

void ReportInterpreter::AddIndex(const char* text)
{
    // Without a person index the statement is skipped before its arguments are evaluated.
    if (!context_->personIndex)
        return;
    ExpressionReader reader(*context_);
    reader.SetText(text, 0);
    ReportValue entry;
    entry.Init(ReportString);
    // The arguments are an entry text, a comma, a page number, and optionally a comma and a group
    // number.
    if (!reader.Evaluate(entry))
        return;
    if (reader.Current() != ',') {
        Fail(ReportErrorNoComma);
        return;
    }
    reader.SetPosition(reader.Position() + 1);
    ReportValue page;
    page.Init(ReportInteger);
    if (!reader.Evaluate(page))
        return;
    // Without a third argument the group keeps IndexEntry's default.
    IndexEntry index;
    index.page = static_cast<std::uint32_t>(page.Integer());
    if (reader.Current() == ',') {
        reader.SetPosition(reader.Position() + 1);
        ReportValue group;
        group.Init(ReportInteger);
        if (!reader.Evaluate(group))
            return;
        index.group = static_cast<std::uint32_t>(group.Integer());
    }
    document_->WriteIndexEntry(index, entry.TextOrEmpty());
}

void ReportInterpreter::Move(const char* text)
{
    // MOVE, DRAW, CIRCLE and RECTANGLE all fail in non-graphics reports with the same error.
    if (!context_->graphics) {
        Fail(ReportErrorNotInGraphics);
        return;
    }
    std::int32_t v[2];
    if (DrawingArguments(*context_, text, v, 2, 2) < 0)
        return;
    DrawingRecord drawing;
    drawing.kind = DrawMove;
    // Negative coordinates are raised to 0, so MOVE -5, 30 moves to (0, 30).
    drawing.x = v[0] < 0 ? 0 : v[0];
    drawing.y = v[1] < 0 ? 0 : v[1];
    document_->WriteDrawing(drawing);
}

void ReportInterpreter::Draw(const char* text)
{
    if (!context_->graphics) {
        Fail(ReportErrorNotInGraphics);
        return;
    }
    std::int32_t v[3];
    int n = DrawingArguments(*context_, text, v, 2, 3);
    if (n < 0)
        return;
    DrawingRecord drawing;
    drawing.kind = DrawLine;
    // Draw passes its coordinates through without clamping.
    drawing.x = v[0];
    drawing.y = v[1];
    // The colour is used only when a third argument was read. Otherwise it is NoColor.
    drawing.color = n > 2 ? static_cast<std::uint32_t>(v[2]) : NoColor;
    document_->WriteDrawing(drawing);
}

void ReportInterpreter::Circle(const char* text)
{
    if (!context_->graphics) {
        Fail(ReportErrorNotInGraphics);
        return;
    }
    std::int32_t v[2];
    int n = DrawingArguments(*context_, text, v, 1, 2);
    if (n < 0)
        return;
    DrawingRecord drawing;
    drawing.kind = DrawCircle;
    // The radius is the first argument, and the optional second argument is the colour.
    drawing.radius = static_cast<std::uint16_t>(v[0]);
    drawing.color = n > 1 ? static_cast<std::uint32_t>(v[1]) : NoColor;
    document_->WriteDrawing(drawing);
}

void ReportInterpreter::Rectangle(const char* text)
{
    if (!context_->graphics) {
        Fail(ReportErrorNotInGraphics);
        return;
    }
    std::int32_t v[4];
    int n = DrawingArguments(*context_, text, v, 2, 4);
    if (n < 0)
        return;
    DrawingRecord drawing;
    drawing.kind = DrawRectangle;
    drawing.width = static_cast<std::uint16_t>(v[0]);
    drawing.height = static_cast<std::uint16_t>(v[1]);
    drawing.color = n > 2 ? static_cast<std::uint32_t>(v[2]) : NoColor;
    // Without a fourth argument the shape is RectPlain.
    drawing.shape = n > 3 ? static_cast<std::uint8_t>(v[3]) : static_cast<std::uint8_t>(RectPlain);
    document_->WriteDrawing(drawing);
}
