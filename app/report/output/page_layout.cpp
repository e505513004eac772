#include "report/output/page_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "report/output/chart_geometry.h"
#include "report/output/table_widths.h"
#include "settings/settings.h"

namespace {

// The page number stands with its bottom this far below the printable area.
constexpr std::int32_t PageNumberDrop = 65;
// Corner size handed to the canvas for rounded rectangles of drawings.
constexpr std::int32_t RoundedCorner = 40;
// Offset and thickness of the two shadow strips drawn along the bottom and right of a shadowed
// rectangle.
constexpr std::int32_t ShadowWidth = 6;
// An index entry's text is kept to this many characters.
constexpr std::size_t IndexKeyLimit = 127;
// Point size of a title's second text, fixed rather than taken from the settings.
constexpr std::int32_t TitleSecondTextPoints = 10;
// Points of an arc of a sector: one every this many tenths of a degree.
constexpr int ArcStep = 20;
constexpr double Pi = 3.14159265358979323846;
// No page reaches further than 100 metres: lengths of a damaged document beyond it are taken as this far, so
// that no sum of them overflows.
constexpr std::int32_t Farthest = 1000000;

// Clamps a length into [-Farthest, Farthest]; for example 5000000 becomes 1000000, so that adding
// two clamped values can never leave the int32 range.
std::int32_t Limited(std::int64_t length)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(length, -Farthest, Farthest));
}

// Whether x plus a width in sixteenths of a unit stays within `right`, without overflow for any text.
bool Fits(std::int32_t x, std::int64_t scaledWidth, std::int32_t right)
{
    // Both sides are compared in scaled units, and the right edge gets half a unit minus one of
    // slack, so a width that Unscale rounds to fit is accepted. With a scale of 16, x = 0 and
    // right = 10, the limit is 167: 167 unscales to 10 and fits, while 168 unscales to 11 and does
    // not.
    return static_cast<std::int64_t>(x) * FontMetrics::WidthScale + scaledWidth <=
           static_cast<std::int64_t>(right) * FontMetrics::WidthScale + FontMetrics::WidthScale / 2 - 1;
}

bool IsLineBreak(char c)
{
    // Both a new line and a new paragraph end a line in cell, title, text box and sector text.
    return c == static_cast<char>(RecordNewLine) || c == static_cast<char>(RecordNewParagraph);
}

std::int32_t Unscale(std::int64_t scaled)
{
    // Rounds a scaled width to whole units, half up for positive values; with a scale of 16, 24
    // gives 2 and 23 gives 1.
    return static_cast<std::int32_t>((scaled + FontMetrics::WidthScale / 2) / FontMetrics::WidthScale);
}

std::int32_t Round(double value)
{
    // std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return static_cast<std::int32_t>(std::lround(value));
}

// The x of a line of this width placed in [left, right] by an alignment of the document: 0 centred,
// 2 right, any other left.
std::int32_t Aligned(std::uint8_t alignment, std::int32_t left, std::int32_t right, std::int32_t width)
{
    if (alignment == ReportAlignCentre)
        return left + (right - left - width) / 2;
    if (alignment == ReportAlignRight)
        return right - width;
    return left;
}

// Cuts the key to IndexKeyLimit characters first, then strips spaces and commas from both ends, so
// " ,Smith, " becomes "Smith"; a key made only of these characters becomes empty. The result is a
// view into the same characters as the input.
std::string_view TrimIndexKey(std::string_view key)
{
    if (key.size() > IndexKeyLimit)
        key = key.substr(0, IndexKeyLimit);
    const auto cut = [](char c) { return c == ' ' || c == ','; };
    while (!key.empty() && cut(key.front()))
        key.remove_prefix(1);
    while (!key.empty() && cut(key.back()))
        key.remove_suffix(1);
    return key;
}

void CopyFace(char (&to)[ReportFaceNameSize], const char* from, std::size_t size)
{
    // The whole array is zeroed first, so the copied name always ends in a zero byte and never
    // carries leftover bytes.
    std::memset(to, 0, sizeof to);
    // At most one byte less than the array holds is copied, and copying stops at the source's
    // first zero byte within `size`, so a source without a terminator is still read only up to
    // `size` bytes.
    std::memcpy(to, from, strnlen(from, std::min(size, sizeof to - 1)));
}

} // namespace

// Returns left, top, right, bottom with y negative downwards: the top edge is -TopMargin and the
// bottom edge is BottomMargin - height. For example width 2100, height 2970 and all margins 100
// give {100, -100, 2000, -2870}. A graphics report that asks for no margins gets the whole page.
PageArea PrintableArea(const ReportDocumentHeader& header, std::int32_t width, std::int32_t height,
                       const ReportSettings& settings)
{
    if (header.graphics != 0 && header.margins == 0)
        return PageArea{0, 0, width, -height};
    return PageArea{settings.LeftMargin, -settings.TopMargin, width - settings.RightMargin,
                    settings.BottomMargin - height};
}

bool HasUnlimitedPages(const ReportDocumentHeader& header)
{
    // Only graphics reports with a page format set and a page size equal to the count of known
    // sizes get pages whose frame grows to fit their content.
    return header.graphics != 0 && header.pageFormat != 0 && header.pageSize == ReportPageSizeCount;
}

void ReportPageLayout::Bounds::Add(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    // Corners may come in either order; they are normalised first, and since y grows upwards, top
    // is the larger y and bottom the smaller one.
    const std::int32_t l = std::min(x1, x2), r = std::max(x1, x2), t = std::max(y1, y2), b = std::min(y1, y2);
    // The first rectangle sets the bounds outright, because bounds that were never set hold no
    // meaningful edges to compare against.
    if (!any) {
        any = true;
        left = l, right = r, top = t, bottom = b;
        return;
    }
    left = std::min(left, l);
    right = std::max(right, r);
    top = std::max(top, t);
    bottom = std::min(bottom, b);
}

// Only addresses of settings and metrics are kept, so both must outlive the layout; fonts and
// their metrics are looked up through metrics for as long as the layout is used.
ReportPageLayout::ReportPageLayout(const std::uint8_t* data, std::size_t size, const ReportSettings& settings,
                                   PageMetrics& metrics)
    : data_(data), size_(size), settings_(&settings), metrics_(&metrics), reader_(data, size)
{
}

ReportDocumentCheck ReportPageLayout::Check()
{
    const ReportDocumentCheck check = reader_.Check();
    // Start reads valid_ to decide whether there is a body to lay out at all, so Check has to run
    // before Start.
    valid_ = check == ReportDocumentCheck::Valid;
    return check;
}

void ReportPageLayout::Start(const PageSetup& setup)
{
    setup_ = setup;
    // Everything from an earlier pass is dropped, including pages, index entries, the cached table
    // shape and the built index line, so the layout can be started again with a new setup.
    state_ = State();
    shapeAt_ = NoTable;
    pages_.clear();
    index_.clear();
    lineBuilt_ = false;
    finished_ = cancelRequested_ = cancelled_ = damaged_ = stopped_ = false;
    rendering_ = false;
    canvas_ = nullptr;
    fonts_.clear();
    fontMetrics_.clear();
    // The system font is registered first, so it gets index 0, which is what OpenPage resets to
    // and what MetricsOf and FontIndex fall back to.
    PageFont system;
    system.system = true;
    FontIndex(system);
    // A document that failed Check finishes at once with no pages; PageCount stays zero and
    // RenderPage refuses every page.
    if (!valid_) {
        finished_ = true;
        state_.phase = Phase::Done;
        return;
    }
    graphics_ = Header().graphics != 0;
    unlimited_ = HasUnlimitedPages(Header());
    state_.position = reader_.BodyStart();
    // A title as the very first record takes the first page, which is then never given an
    // unlimited frame (see OpenPage).
    titleFirst_ = state_.position < size_ && data_[state_.position] == RecordTitle;
}

bool ReportPageLayout::Step(int items)
{
    // Runs at most `items` steps and returns true while work remains, so a caller can interleave
    // layout with other work.
    while (!finished_ && items-- > 0) {
        // A cancel request is acted on once, at the start of a step: the open page records how
        // many steps it took until now, so RenderPage can cut the replay of that page at the same
        // point, and layout moves straight to Close.
        if (cancelRequested_ && !cancelled_) {
            cancelled_ = true;
            if (!pages_.empty())
                pages_.back().stepsToClose = stepsSinceCheckpoint_;
            state_.phase = Phase::Close;
        }
        // The state before the step is kept, because a page opened during the step stores it as
        // its checkpoint; replaying from there re-runs the step that opened the page.
        stepStart_ = state_;
        OneStep();
        ++stepsSinceCheckpoint_;
        if (state_.phase == Phase::Done)
            finished_ = true;
    }
    return !finished_;
}

void ReportPageLayout::Run()
{
    // Runs to the end in batches of 4096 steps.
    while (Step(4096)) {
    }
}

std::size_t ReportPageLayout::Position() const
{
    // Progress through the document as a byte offset: once the body is done, including while index
    // lines are laid out from line_, it reports the full size.
    if (finished_ || state_.phase == Phase::Index || state_.source == Source::IndexLine)
        return size_;
    return std::min(state_.position, size_);
}

std::size_t ReportPageLayout::MemoryHeld() const
{
    // An estimate built from vector capacities plus the object itself; it leaves out the memory
    // held by the metrics each font points to.
    return sizeof *this + pages_.capacity() * sizeof(PageRecord) + index_.capacity() * sizeof(IndexEntryAt) +
           fonts_.capacity() * (sizeof(PageFont) + sizeof(const FontMetrics*)) + line_.capacity();
}

PageFrame ReportPageLayout::Frame(int page) const
{
    // An out-of-range page gives an empty default frame instead of failing.
    if (page < 0 || page >= PageCount())
        return PageFrame{};
    return pages_[static_cast<std::size_t>(page)].frame;
}

void ReportPageLayout::OneStep()
{
    switch (state_.phase) {
    case Phase::Open:
        // OpenPage may itself move to Close when the page limit is reached, so the phase changes
        // to Body only while it is still Open.
        if (OpenPage() && state_.phase == Phase::Open)
            state_.phase = Phase::Body;
        break;
    case Phase::Body:
        BodyStep();
        break;
    case Phase::Flow:
        FlowStep();
        break;
    case Phase::Table:
        TableRow();
        break;
    case Phase::Index:
        IndexStep();
        break;
    case Phase::Close:
        ClosePage();
        state_.phase = Phase::Done;
        break;
    case Phase::Done:
        break;
    }
}

void ReportPageLayout::BodyStep()
{
    std::size_t& position = state_.position;
    // Running off the data and an end record end the body in the same way.
    if (position >= size_ || data_[position] == RecordEnd) {
        EndBody();
        return;
    }
    const std::uint8_t code = data_[position];
    // Bare text bytes start a flow at this very byte, with no run header, so they are drawn in the
    // current font.
    if (code >= FirstTextByte) {
        BeginFlow(Source::Document, setup_.printable.left, setup_.printable.right);
        return;
    }
    switch (code) {
    case RecordTable:
        BeginTable();
        break;
    case RecordDrawing:
        DrawShape();
        break;
    case RecordTextRun:
    case RecordParagraphText:
        BeginFlow(Source::Document, setup_.printable.left, setup_.printable.right);
        break;
    case RecordPicture:
        DrawPicture();
        break;
    case RecordTitle:
        state_.titleSeen = true;
        DrawTitle();
        break;
    case RecordNewLine:
    case RecordNewParagraph:
        // Outside a flow a line break only moves y down; if it opens a new page, y stays at that
        // page's top.
        ++position;
        NewLine(false);
        break;
    case RecordNewPage:
        // The record is consumed only when the page opened; otherwise the phase is already Close
        // and the record is never read again.
        if (OpenPage())
            ++position;
        break;
    case RecordCarriageReturn:
        // A carriage return, with a line feed right after it, is skipped without moving the line.
        ++position;
        if (position < size_ && data_[position] == RecordLineFeed)
            ++position;
        break;
    case RecordIndexEntry:
        ReadIndexEntry();
        break;
    case RecordChart:
        DrawChart();
        break;
    default:
        // Unknown record bytes are skipped one at a time.
        ++position;
        break;
    }
}

void ReportPageLayout::EndBody()
{
    state_.position = size_;
    // Entries are sorted only in the first pass; a replay finds index_ already sorted and must not
    // disturb the order that page numbers were laid out in. The sort is stable, so equal keys of
    // the same group keep document order.
    if (!rendering_)
        std::stable_sort(index_.begin(), index_.end(), [](const IndexEntryAt& a, const IndexEntryAt& b) {
            return IndexEntryBefore(a.key, a.group, b.key, b.group);
        });
    // The index is laid out only when there are entries and layout was neither cancelled nor
    // stopped at the page limit.
    state_.phase = !index_.empty() && !cancelled_ && !stopped_ ? Phase::Index : Phase::Close;
}

// Pages

bool ReportPageLayout::OpenPage()
{
    // At MaxPages layout stops, and the close phase then closes the page still open.
    if (state_.pages >= MaxPages) {
        stopped_ = true;
        state_.phase = Phase::Close;
        return false;
    }
    // Closing the previous page first draws its number and, for unlimited pages, fixes its frame.
    if (state_.pageOpen)
        ClosePage();
    // Pages are indexed from 0, while state_.pages counts pages opened so far, so it is also the
    // one-based number of the page now open.
    const int page = state_.pages++;
    state_.pageOpen = true;
    state_.y = setup_.printable.top;
    state_.x = setup_.printable.left;
    state_.font = 0;
    // In graphics reports the drawing pen starts each page at the origin.
    if (graphics_) {
        state_.penX = 0;
        state_.penY = 0;
    }
    if (!rendering_) {
        PageRecord record;
        // Replaying from this checkpoint reopens this very page, because the checkpoint holds a
        // page count equal to this page's index.
        record.checkpoint = stepStart_;
        record.unlimited = unlimited_ && !(page == 0 && titleFirst_);
        // The frame is the page size scaled by ten; for unlimited pages ClosePage replaces it with
        // the tracked bounds.
        record.frame = PageFrame{0, 0, setup_.width * 10, setup_.height * 10};
        pages_.push_back(record);
        stepsSinceCheckpoint_ = 0;
        // Bounds start empty on each page, so they hold only what this page draws.
        bounds_ = Bounds();
    } else if (page == target_) {
        canvas_ = targetCanvas_;
        // If the canvas refuses the page, the replay is ended as if the page had closed, and
        // RenderPage reports failure.
        if (!canvas_->BeginPage(pages_[static_cast<std::size_t>(page)].frame)) {
            canvas_ = nullptr;
            targetFailed_ = true;
            targetClosed_ = true;
        }
    }
    return true;
}

void ReportPageLayout::ClosePage()
{
    if (!state_.pageOpen)
        return;
    const ReportDocumentHeader& header = Header();
    // Every page is numbered when the header asks for it, except a title that stands on the first
    // page.
    if (header.pageNumbering != 0 && !(state_.titleSeen && state_.pages == 1)) {
        const std::string number = std::to_string(state_.pages);
        const std::int32_t width = MetricsOf(state_.font).Width(number);
        const PageArea& area = setup_.printable;
        std::int32_t x = (area.left + area.right - width) / 2;
        // Alignment 1 puts the number flush right, 2 flush left, and any other value centres it.
        if (header.pageNumberAlignment == 1)
            x = area.right - width;
        else if (header.pageNumberAlignment == 2)
            x = area.left;
        Draw(fonts_[state_.font], state_.color, x, area.bottom - PageNumberDrop, TextAnchor::Bottom, number);
    }
    state_.font = 0;
    // An unlimited page's frame becomes its tracked content bounds, scaled by ten and with y
    // negated. For example bounds left 100, top -100, right 500, bottom -400 give the frame {1000,
    // 1000, 5000, 4000}.
    if (!rendering_ && !pages_.empty() && pages_.back().unlimited && bounds_.any)
        pages_.back().frame = PageFrame{bounds_.left * 10, -bounds_.top * 10, bounds_.right * 10, -bounds_.bottom * 10};
    // Closing the target page ends its canvas page and sets targetClosed_, which stops the replay
    // in RenderPage.
    if (canvas_ != nullptr) {
        canvas_->EndPage();
        canvas_ = nullptr;
        targetClosed_ = true;
    }
    state_.pageOpen = false;
}

bool ReportPageLayout::NewLine(bool inFlow)
{
    // y marks the bottom of the line being written, so moving down by one line height starts the
    // next line; the line still fits if its bottom stays at or above the printable bottom.
    state_.y -= MetricsOf(state_.font).lineHeight;
    if (state_.y >= setup_.printable.bottom)
        return true;
    // Returns false only when no page could be opened because the page limit was hit; callers then
    // stop the step.
    if (!OpenPage())
        return false;
    if (inFlow) {
        // The line that made the page break is the first line of the new page.
        SelectRunFont();
        state_.y -= MetricsOf(state_.font).lineHeight;
    }
    return true;
}

void ReportPageLayout::SelectRunFont()
{
    // runFont and runColor persist across page breaks, which reset state_.font to the system font.
    state_.font = state_.runFont;
    state_.color = state_.runColor;
}

// Fonts

std::uint16_t ReportPageLayout::FontIndex(const PageFont& font)
{
    // Fonts are matched by value, so each distinct font is stored once and its index stays stable
    // for the whole pass and the replays.
    for (std::size_t n = 0; n < fonts_.size(); ++n)
        if (fonts_[n] == font)
            return static_cast<std::uint16_t>(n);
    // Indices are 16 bits; when the list is full, any new font falls back to the system font at
    // index 0.
    if (fonts_.size() >= 0xFFFF)
        return 0;
    fonts_.push_back(font);
    // fontMetrics_ is kept parallel to fonts_, holding the address of the metrics that metrics_
    // returns, so metrics_ must keep them alive.
    fontMetrics_.push_back(&metrics_->Metrics(font));
    return static_cast<std::uint16_t>(fonts_.size() - 1);
}

const FontMetrics& ReportPageLayout::MetricsOf(std::uint16_t font)
{
    // An index outside the list falls back to the system font's metrics instead of reading past
    // the end.
    return *fontMetrics_[font < fontMetrics_.size() ? font : 0];
}

PageFont ReportPageLayout::StyleFont(std::uint8_t style, std::uint8_t size, std::uint8_t bits) const
{
    const ReportStyle& record = reader_.Style(style);
    PageFont font;
    CopyFace(font.face, record.faceName, sizeof record.faceName);
    // Each style flag is set by either the style record or the run's own bits; bold gives weight
    // 700 and otherwise 400.
    font.weight = record.bold != 0 || (bits & StyleBold) != 0 ? 700 : 400;
    font.italic = record.italic != 0 || (bits & StyleItalic) != 0;
    font.underline = record.underline != 0 || (bits & StyleUnderline) != 0;
    font.strikeOut = record.strikeOut != 0 || (bits & StyleStrikeOut) != 0;
    // A run size of zero means the style record's size.
    font.height = PointsToPageUnits(size != 0 ? size : record.size);
    return font;
}

PageFont ReportPageLayout::RunFont(const TextRunHeader& run) const
{
    return StyleFont(run.style, run.size, run.styleBits);
}

PageFont ReportPageLayout::SettingsFont(int which, std::int32_t points) const
{
    const LogFont& log = settings_->Fonts[which];
    PageFont font;
    CopyFace(font.face, log.faceName, sizeof log.faceName);
    // A weight of zero in the settings means normal weight 400.
    font.weight = log.weight != 0 ? log.weight : 400;
    font.italic = log.italic != 0;
    font.underline = log.underline != 0;
    font.strikeOut = log.strikeOut != 0;
    font.height = PointsToPageUnits(points);
    return font;
}

// Text flows

ReportPageLayout::Bytes ReportPageLayout::FlowBytes()
{
    // Index lines are built into line_ and flowed like document text, so within a flow
    // state_.position indexes either data_ or line_, depending on the source.
    if (state_.source == Source::IndexLine) {
        BuildIndexLine(state_.indexLine);
        return Bytes{line_.data(), line_.size()};
    }
    return Bytes{data_, size_};
}

bool ReportPageLayout::ReadRunHeader(Bytes bytes, TextRunHeader& run)
{
    // The first test rules out an offset past the end, so the subtraction after it cannot wrap
    // around.
    if (state_.position > bytes.size || bytes.size - state_.position < TextRunHeaderSize)
        return false;
    DecodeTextRunHeader(bytes.data + state_.position, run);
    return true;
}

void ReportPageLayout::BeginFlow(Source source, std::int32_t left, std::int32_t right)
{
    state_.source = source;
    const Bytes bytes = FlowBytes();
    // The run header is read ahead here so the first line's height comes from the run's font,
    // since that line is moved into place before any of its text is read.
    const std::uint8_t first = ByteAt(bytes, state_.position);
    // A paragraph flow accepts its run header only as its first item; FlowStep ends the flow at
    // any later run header.
    state_.paragraph = first == RecordParagraphText;
    state_.firstItem = true;
    state_.flowLeft = left;
    state_.flowRight = right;
    std::uint16_t font = state_.font;
    TextRunHeader run;
    if ((first == RecordTextRun || first == RecordParagraphText) && ReadRunHeader(bytes, run))
        font = FontIndex(RunFont(run));
    const std::int32_t height = MetricsOf(font).lineHeight;
    state_.lineHeight = height;
    state_.phase = Phase::Flow;
    // Text is drawn anchored at its bottom, so y moves down one line before the first piece; if
    // that leaves the page, the line goes to a new page instead.
    state_.y -= height;
    if (state_.y < setup_.printable.bottom) {
        if (!OpenPage())
            return;
        SelectRunFont();
        state_.y -= height;
    }
    state_.x = left;
}

void ReportPageLayout::EndFlow()
{
    if (state_.source == Source::IndexLine) {
        BuildIndexLine(state_.indexLine);
        state_.indexLine = lineNext_;
        state_.source = Source::Document;
        state_.position = size_;
        state_.phase = Phase::Index;
        return;
    }
    state_.phase = Phase::Body;
}

void ReportPageLayout::FlowStep()
{
    const Bytes bytes = FlowBytes();
    std::size_t& position = state_.position;
    // The end of the bytes, document or index line, ends the flow.
    if (position >= bytes.size) {
        EndFlow();
        return;
    }
    const std::uint8_t code = bytes.data[position];
    const bool first = state_.firstItem;
    state_.firstItem = false;
    if (code >= FirstTextByte) {
        LinePiece(bytes);
    } else if ((code == RecordTextRun && !state_.paragraph) || (code == RecordParagraphText && first)) {
        TextRunHeader run;
        // A header cut short by the end of the data marks the document damaged and ends the flow
        // at the end of the bytes.
        if (!ReadRunHeader(bytes, run)) {
            damaged_ = true;
            position = bytes.size;
            EndFlow();
            return;
        }
        position += TextRunHeaderSize;
        state_.alignment = run.alignment;
        // A run with no text before its end byte keeps the current font and colour, but its
        // alignment still applies.
        if (ByteAt(bytes, position) != RecordEnd) {
            state_.runFont = FontIndex(RunFont(run));
            state_.runColor = run.color;
            SelectRunFont();
        }
    } else if (code == RecordNewLine || code == RecordNewParagraph) {
        ++position;
        // A page-limit stop leaves the step at once, with the phase already Close.
        if (!NewLine(true))
            return;
        state_.x = state_.flowLeft;
    } else if (code == RecordNewPage) {
        ++position;
        if (!OpenPage())
            return;
        SelectRunFont();
        state_.y -= state_.lineHeight;
        state_.x = state_.flowLeft;
    } else if (code == RecordIndexEntry && state_.source == Source::Document) {
        ReadIndexEntry();
    } else {
        EndFlow();
        return;
    }
    // The zero that ends a text.
    if (state_.phase == Phase::Flow && position < bytes.size && bytes.data[position] == RecordEnd)
        ++position;
}

void ReportPageLayout::LinePiece(Bytes bytes)
{
    const std::size_t position = state_.position;
    // A piece is the longest stretch of text bytes, ending at the next record byte or the end.
    std::size_t end = position;
    while (end < bytes.size && bytes.data[end] >= FirstTextByte)
        ++end;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data + position), end - position);
    const FontMetrics& metrics = MetricsOf(state_.font);
    const std::int32_t left = state_.flowLeft;
    const std::int32_t right = state_.flowRight;
    const std::int32_t x = state_.x;

    // Whole words, each a run of spaces and the characters after them, while they fit.
    std::size_t fit = 0;
    std::int64_t fitWidth = 0;
    // Greedy word fitting from the current x. For "ab cd" the words tried are "ab", then " cd";
    // the loop stops at the first word whose added width would pass `right`.
    while (fit < text.size()) {
        std::size_t word = fit;
        while (word < text.size() && text[word] == ' ')
            ++word;
        while (word < text.size() && text[word] != ' ')
            ++word;
        const std::int64_t width = fitWidth + metrics.ScaledWidth(text.substr(fit, word - fit));
        if (!Fits(x, width, right))
            break;
        fitWidth = width;
        fit = word;
    }

    const PageFont& font = fonts_[state_.font];
    if (fit > 0) {
        // Spaces after the fitted words are drawn and consumed with them, so the next piece or
        // line starts at a word.
        std::size_t piece = fit;
        while (piece < text.size() && text[piece] == ' ')
            ++piece;
        std::int32_t placed = x;
        // Centred and right pieces are placed by the width of their words alone, without trailing
        // spaces; each piece is aligned on its own.
        if (state_.alignment == ReportAlignCentre || state_.alignment == ReportAlignRight)
            placed = Aligned(state_.alignment, left, right, Unscale(fitWidth));
        const std::string_view drawn = text.substr(0, piece);
        Draw(font, state_.color, placed, state_.y, TextAnchor::Bottom, drawn);
        // The next piece starts where this one's drawn width, trailing spaces included, ends, less
        // the font's overhang.
        state_.x = Limited(static_cast<std::int64_t>(placed) + metrics.Width(drawn) - metrics.overhang);
        state_.position = position + piece;
        return;
    }
    // At the line's start even one word does not fit, so it is broken between characters; taking
    // at least one character means every step moves forward.
    if (x <= left) {
        // A word wider than the line: as many of its characters as fit, and at least one.
        std::size_t word = 0;
        while (word < text.size() && text[word] == ' ')
            ++word;
        while (word < text.size() && text[word] != ' ')
            ++word;
        std::size_t taken = 0;
        std::int64_t width = 0;
        while (taken < word) {
            const std::int64_t next = width + metrics.widths[static_cast<std::uint8_t>(text[taken])];
            // The first character is taken even when it alone is too wide.
            if (taken > 0 && !Fits(x, next, right))
                break;
            width = next;
            ++taken;
        }
        Draw(font, state_.color, x, state_.y, TextAnchor::Bottom, text.substr(0, taken));
        state_.x = Limited(static_cast<std::int64_t>(x) + Unscale(width) - metrics.overhang);
        state_.position = position + taken;
        return;
    }
    // Nothing fits after what stands on the line: the piece goes to the next line.
    if (NewLine(true))
        state_.x = left;
}

// Lines of cells, titles, text boxes and sectors

ReportPageLayout::BrokenLine ReportPageLayout::BreakLine(const FontMetrics& metrics, std::string_view text,
                                                         std::size_t begin, std::int32_t width)
{
    // Returns the line's start, its end without trailing spaces, where the next line starts past
    // those spaces and one line break, and its width rounded from scaled units. A text starting
    // with a break gives an empty line whose next is one past the break.
    const std::size_t size = text.size();
    std::size_t end = begin;
    std::int64_t fitWidth = 0;
    while (end < size && !IsLineBreak(text[end])) {
        std::size_t word = end;
        while (word < size && text[word] == ' ')
            ++word;
        while (word < size && text[word] != ' ' && !IsLineBreak(text[word]))
            ++word;
        // Each word carries the spaces before it, so the spaces between words count towards the
        // width only once a following word also fits.
        const std::int64_t wider = fitWidth + metrics.ScaledWidth(text.substr(end, word - end));
        if (Fits(0, wider, width)) {
            fitWidth = wider;
            end = word;
            continue;
        }
        if (end == begin) {
            // The first word is wider than the line: its characters while they fit, at least one.
            std::size_t taken = end;
            while (taken < word) {
                const std::int64_t next = fitWidth + metrics.widths[static_cast<std::uint8_t>(text[taken])];
                // As in LinePiece, the first character is always taken, so a line never stays
                // empty when text is left.
                if (taken > end && !Fits(0, next, width))
                    break;
                fitWidth = next;
                ++taken;
            }
            end = taken;
        }
        break;
    }
    std::size_t next = end;
    while (next < size && text[next] == ' ')
        ++next;
    if (next < size && IsLineBreak(text[next]))
        ++next;
    return BrokenLine{begin, end, next, Unscale(fitWidth)};
}

std::vector<ReportPageLayout::BrokenLine> ReportPageLayout::BreakLines(const FontMetrics& metrics,
                                                                       std::string_view text,
                                                                       std::int32_t width) const
{
    std::vector<BrokenLine> lines;
    std::size_t at = 0;
    while (true) {
        const BrokenLine line = BreakLine(metrics, text, at, width);
        lines.push_back(line);
        // Stops once the text is used up or a line makes no progress, so every text gives at least
        // one line, an empty text exactly one empty line.
        if (line.next <= at || line.next >= text.size()) {
            // A text that ends in a line break has an empty line after it.
            if (line.next > at && line.next == text.size() && IsLineBreak(text[line.next - 1]))
                lines.push_back(BrokenLine{text.size(), text.size(), text.size(), 0});
            break;
        }
        at = line.next;
    }
    return lines;
}

// Tables

bool ReportPageLayout::ReadTableShape(std::size_t at, TableShape& shape)
{
    // The table record is always read again, so on return reader_ stands at the first cell,
    // whether or not the shape comes from the cache.
    reader_.Seek(at);
    ReportRecord record;
    if (!reader_.Next(record) || record.kind != ReportRecordKind::Table) {
        damaged_ = damaged_ || reader_.Damaged();
        return false;
    }
    // The shape of the table laid out last: its rows are laid out one a step, and its open columns take their
    // widths from all its cells.
    const std::size_t cells = reader_.Position();
    // Rows are laid out one per step, and each calls this again; the cache keyed on the table's
    // offset keeps open columns from being measured again for every row.
    if (at == shapeAt_) {
        shape = shape_;
        return true;
    }
    shape.header = record.table;
    // The cell margins come from the document and are clamped, so sums of them with positions
    // cannot overflow.
    for (std::int32_t* margin : {&shape.header.leftMargin, &shape.header.topMargin, &shape.header.rightMargin,
                                 &shape.header.bottomMargin})
        *margin = Limited(*margin);
    const PageArea& area = setup_.printable;
    std::int32_t widths[TableColumnCapacity] = {};
    ColumnNeed needs[TableColumnCapacity] = {};
    if (HasOpenColumns(shape.header)) {
        // Measuring reads every cell of the table, so the reader is sent back to the first cell
        // afterwards.
        MeasureColumns(reader_, shape.header,
                       [this](const TextRunHeader& run) -> const FontMetrics& {
                           return MetricsOf(FontIndex(RunFont(run)));
                       },
                       needs);
        reader_.Seek(cells);
    }
    ShareColumnWidths(shape.header, needs, area.right - area.left, widths);
    shape.total = 0;
    for (int n = 0; n < shape.header.columns; ++n)
        shape.total += widths[n];
    std::int32_t left = area.left;
    // A right-aligned table is flush with the right edge even if it is wider than the area; any
    // other alignment except left centres it, but only when it is narrower.
    if (shape.header.alignment == ReportAlignRight)
        left = area.right - shape.total;
    else if (shape.header.alignment != ReportAlignLeft && shape.total < area.right - area.left)
        left = area.left + (area.right - area.left - shape.total) / 2;
    shape.edges[0] = left;
    // Column edges are running sums of the widths, so edges[n] and edges[n + 1] bound column n.
    for (int n = 0; n < shape.header.columns; ++n)
        shape.edges[n + 1] = shape.edges[n] + widths[n];
    shapeAt_ = at;
    shape_ = shape;
    return true;
}

void ReportPageLayout::BeginTable()
{
    TableShape shape;
    // A table that cannot be read ends the body, since the position moves to the end.
    if (!ReadTableShape(state_.position, shape)) {
        state_.position = size_;
        return;
    }
    // The table's own offset is kept so each row can reach its shape again through the cache.
    state_.tableAt = state_.position;
    state_.tableLeft = shape.edges[0];
    state_.position = reader_.Position();
    state_.phase = Phase::Table;
}

void ReportPageLayout::TableRow()
{
    // The table ends at the first byte that does not start a cell.
    if (state_.position >= size_ || data_[state_.position] != RecordCell) {
        EndTable();
        return;
    }
    TableShape shape;
    if (!ReadTableShape(state_.tableAt, shape)) {
        state_.position = size_;
        state_.phase = Phase::Body;
        return;
    }
    const TableHeader& table = shape.header;

    struct Cell {
        std::uint32_t background = NoColor;
        TextRunHeader run;
        std::string_view text;
        std::uint16_t font = 0;
        std::vector<BrokenLine> lines;
    };
    Cell cells[TableColumnCapacity];
    int count = 0;
    reader_.Seek(state_.position);
    bool cut = false;
    // A row takes at most as many cells as the table has columns; each cell may be followed by one
    // text run, and a cell without one keeps the default run and empty text.
    while (count < table.columns && reader_.Position() < size_ && data_[reader_.Position()] == RecordCell) {
        ReportRecord record;
        if (!reader_.Next(record)) {
            cut = true;
            break;
        }
        Cell& cell = cells[count++];
        cell.background = record.background;
        if (reader_.Position() < size_ && data_[reader_.Position()] == RecordTextRun) {
            if (!reader_.Next(record)) {
                cut = true;
                break;
            }
            cell.run = record.run;
            cell.text = record.text;
        }
    }
    damaged_ = damaged_ || reader_.Damaged();
    // A record that fails to read ends the table and the body after this row, through the position
    // at the end.
    state_.position = cut ? size_ : reader_.Position();

    std::int64_t textHeight = 0;
    for (int n = 0; n < count; ++n) {
        Cell& cell = cells[n];
        cell.font = FontIndex(RunFont(cell.run));
        const FontMetrics& metrics = MetricsOf(cell.font);
        const std::int32_t width = shape.edges[n + 1] - shape.edges[n] - table.leftMargin - table.rightMargin;
        cell.lines = BreakLines(metrics, cell.text, width);
        // The row's text height is that of its tallest cell: with one cell of 3 lines of 40 and
        // another of 1 line of 60 it is 120, and with top and bottom margins of 10 the row is 140
        // high.
        textHeight = std::max(textHeight, static_cast<std::int64_t>(cell.lines.size()) * metrics.lineHeight);
    }
    const std::int32_t rowHeight = Limited(textHeight + table.topMargin + table.bottomMargin);
    // A row that does not fit goes to the next page, unless the page holds nothing yet; the frame of the
    // table is closed under the last row of the page it leaves.
    if (state_.y - rowHeight < setup_.printable.bottom && state_.y != setup_.printable.top) {
        if (table.borderWidth > 0)
            StrokeLine({shape.edges[0], state_.y}, {shape.edges[table.columns], state_.y},
                       PagePen{0, table.borderWidth, 0});
        if (!OpenPage())
            return;
    }

    const std::int32_t top = state_.y;
    const std::int32_t bottom = top - rowHeight;
    for (int n = 0; n < count; ++n) {
        const Cell& cell = cells[n];
        const std::int32_t left = shape.edges[n], right = shape.edges[n + 1];
        // Cell backgrounds start below the top border line, so the border drawn after them stays
        // visible.
        if (cell.background != NoColor)
            PaintRectangle({left, top - table.borderWidth}, {right, bottom}, nullptr, cell.background);
        const FontMetrics& metrics = MetricsOf(cell.font);
        std::int32_t y = top - table.topMargin;
        for (const BrokenLine& line : cell.lines) {
            y -= metrics.lineHeight;
            // Empty lines draw nothing but still take their height.
            if (line.end == line.begin)
                continue;
            const std::int32_t width = line.width - metrics.overhang;
            const std::int32_t x =
                Aligned(cell.run.alignment, left + table.leftMargin, right - table.rightMargin, width);
            Draw(fonts_[cell.font], cell.run.color, x, y, TextAnchor::Bottom,
                 cell.text.substr(line.begin, line.end - line.begin));
        }
    }
    state_.y = bottom;
    // Each row draws its top line and all vertical lines; the line below the last row is drawn
    // only when the table leaves the page or ends, because each next row's top line draws it
    // otherwise.
    if (table.borderWidth > 0) {
        const PagePen pen{0, table.borderWidth, 0};
        StrokeLine({shape.edges[0], top}, {shape.edges[table.columns], top}, pen);
        for (int n = 0; n <= table.columns; ++n)
            StrokeLine({shape.edges[n], top}, {shape.edges[n], bottom}, pen);
    }
}

void ReportPageLayout::EndTable()
{
    TableShape shape;
    // Closes the table's frame under its last row.
    if (ReadTableShape(state_.tableAt, shape) && shape.header.borderWidth > 0)
        StrokeLine({shape.edges[0], state_.y}, {shape.edges[shape.header.columns], state_.y},
                 PagePen{0, shape.header.borderWidth, 0});
    state_.phase = Phase::Body;
}

// Drawings of graphics reports

void ReportPageLayout::DrawShape()
{
    // A record that fails to read marks the document damaged and ends the body.
    reader_.Seek(state_.position);
    ReportRecord record;
    if (!reader_.Next(record)) {
        damaged_ = damaged_ || reader_.Damaged();
        state_.position = size_;
        return;
    }
    state_.position = reader_.Position();
    if (record.kind != ReportRecordKind::Drawing)
        return; // a kind of no known length: skipped a byte at a time
    DrawingRecord d = record.drawing;
    // Offsets and margins are clamped so that adding them to the pen position below cannot
    // overflow.
    for (std::int32_t* length : {&d.x, &d.y, &d.leftMargin, &d.topMargin, &d.rightMargin, &d.bottomMargin})
        *length = Limited(*length);
    const PageArea& area = setup_.printable;
    PagePen pen = state_.pen;
    // A colour on the record applies to this shape only; the stored pen keeps its own colour.
    if (d.color != NoColor)
        pen.color = d.color;
    const PagePoint at{state_.penX, state_.penY};
    switch (d.kind) {
    case ::DrawMove:
        // A move is absolute from the printable top-left, with the record's y counted downwards.
        state_.penX = Limited(static_cast<std::int64_t>(area.left) + d.x);
        state_.penY = Limited(static_cast<std::int64_t>(area.top) - d.y);
        break;
    case ::DrawLine: {
        // A line runs from the pen by the record's offsets, y again downwards, and leaves the pen
        // at its end.
        const PagePoint to{Limited(static_cast<std::int64_t>(at.x) + d.x), Limited(static_cast<std::int64_t>(at.y) - d.y)};
        StrokeLine(at, to, pen);
        state_.penX = to.x;
        state_.penY = to.y;
        break;
    }
    case ::DrawCircle: {
        // The circle is centred on the pen, and its bounding box reaches one radius each way.
        const PagePoint topLeft{at.x - d.radius, at.y + d.radius}, bottomRight{at.x + d.radius, at.y - d.radius};
        Track(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
        if (Drawing())
            canvas_->Ellipse(topLeft, bottomRight, pen);
        break;
    }
    case ::DrawRectangle: {
        const std::int32_t w = d.width, h = d.height;
        const PagePoint corner{at.x + w, at.y - h};
        // A rounded rectangle is filled white; the others are only outlined, and a shadowed one
        // gets two strips, one under it and one at its right, each offset by ShadowWidth.
        if (d.shape == RectRounded) {
            PaintRectangle(at, corner, &pen, WhiteColor, RoundedCorner);
        } else {
            PaintRectangle(at, corner, &pen, NoColor);
            if (d.shape == RectShadow) {
                PaintRectangle({at.x + ShadowWidth, at.y - h}, {at.x + w + ShadowWidth, at.y - h - ShadowWidth},
                              nullptr, ShadowColor);
                PaintRectangle({at.x + w, at.y - ShadowWidth}, {at.x + w + ShadowWidth, at.y - h - ShadowWidth},
                              nullptr, ShadowColor);
            }
        }
        break;
    }
    // These three records change the stored pen that later shapes start from.
    case ::DrawPenColor:
        state_.pen.color = d.color;
        break;
    case ::DrawPenWidth:
        state_.pen.width = Limited(d.penValue);
        break;
    case ::DrawPenStyle:
        state_.pen.style = d.penValue;
        break;
    case ::DrawTextBox:
        DrawTextBox(d, record.text);
        break;
    case ::DrawSector:
        DrawSector(d, record.text);
        break;
    default:
        break;
    }
}

void ReportPageLayout::DrawTextBox(const DrawingRecord& box, std::string_view text)
{
    const std::int32_t x = state_.penX, y = state_.penY;
    const std::int32_t w = box.width, h = box.height;
    // The box is anchored with its top-left at the pen position; its border takes the current pen
    // style.
    const PagePen border{box.borderColor, box.borderWidth, state_.pen.style};
    PageFont font = StyleFont(FontNormal, box.size, box.styleBits);
    const FontMetrics& metrics = metrics_->Metrics(font);
    const std::int32_t innerWidth = w - box.leftMargin - box.rightMargin;
    const std::int32_t innerHeight = h - box.topMargin - box.bottomMargin;
    const std::vector<BrokenLine> lines = BreakLines(metrics, text, innerWidth);

    if (box.angle == 0) {
        // A bordered box without a background colour is filled white; an unbordered box is filled
        // only when it has a colour.
        if (box.borderWidth > 0)
            PaintRectangle({x, y}, {x + w, y - h}, &border, box.background != NoColor ? box.background : WhiteColor);
        else if (box.background != NoColor)
            PaintRectangle({x, y}, {x + w, y - h}, nullptr, box.background);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const BrokenLine& line = lines[n];
            // Lines stop at the first one whose bottom would pass the inner height: with a line
            // height of 40 and an inner height of 100, two lines are drawn and the third, needing
            // 120, is not.
            if (static_cast<std::int64_t>(n + 1) * metrics.lineHeight > innerHeight)
                break;
            const std::int32_t left = Aligned(box.alignment, x + box.leftMargin, x + w - box.rightMargin,
                                              line.width - metrics.overhang);
            if (line.end > line.begin)
                Draw(font, box.textColor, left, y - box.topMargin - static_cast<std::int32_t>(n) * metrics.lineHeight,
                     TextAnchor::Top, text.substr(line.begin, line.end - line.begin));
        }
        return;
    }

    // A turned box: its edges run along the angle, counter-clockwise from the pen position.
    const double angle = box.angle * Pi / 1800.0;
    const double c = std::cos(angle), s = std::sin(angle);
    // Maps box coordinates, u along the top edge and v downwards, to the page, turned by the
    // angle; at angle 0 point(u, v) is (x + u, y - v).
    const auto point = [&](double u, double v) { return PagePoint{x + Round(u * c + v * s), y + Round(u * s - v * c)}; };
    const std::vector<PagePoint> path{point(0, 0), point(w, 0), point(w, h), point(0, h)};
    if (box.background != NoColor || box.borderWidth > 0)
        PaintPolygon(path, box.borderWidth > 0 ? &border : nullptr, box.background);
    // Text lines are laid out in box coordinates the same way, and then each is drawn at its
    // turned point in a turned font.
    font.angle = box.angle;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const BrokenLine& line = lines[n];
        if (static_cast<std::int64_t>(n + 1) * metrics.lineHeight > innerHeight)
            break;
        const std::int32_t width = line.width - metrics.overhang;
        const std::int32_t u = Aligned(box.alignment, box.leftMargin, w - box.rightMargin, width);
        const PagePoint at = point(u, box.topMargin + static_cast<double>(n) * metrics.lineHeight);
        if (line.end > line.begin)
            Draw(font, box.textColor, at.x, at.y, TextAnchor::Top, text.substr(line.begin, line.end - line.begin));
    }
}

void ReportPageLayout::DrawSector(const DrawingRecord& sector, std::string_view text)
{
    const std::int32_t outer = sector.outerRadius;
    // A sector with no outer radius draws nothing.
    if (outer == 0)
        return;
    const std::int32_t inner = std::min<std::int32_t>(sector.innerRadius, outer);
    // The pen is the top-left of the square around the outer circle, so the centre lies one outer
    // radius right of it and one below.
    const double cx = state_.penX + outer, cy = state_.penY - outer;
    // Angles as seen, counter-clockwise from the right: the ring part starts at the position angle plus a
    // quarter turn measured clockwise, and runs counter-clockwise over its width.
    const double start = -(sector.positionAngle + 900) * Pi / 1800.0;
    const double sweep = sector.widthAngle * Pi / 1800.0;
    // About one point per ArcStep of sweep, at least two: a width of 900 gives 45 steps, so 46
    // points on each arc.
    const int steps = std::max(2, (static_cast<int>(sector.widthAngle) + ArcStep - 1) / ArcStep);
    std::vector<PagePoint> path;
    const auto arc = [&](double radius, bool forward) {
        for (int n = 0; n <= steps; ++n) {
            const double a = start + sweep * (forward ? n : steps - n) / steps;
            path.push_back(PagePoint{Round(cx + radius * std::cos(a)), Round(cy + radius * std::sin(a))});
        }
    };
    // The outline runs along the outer arc, then back along the inner arc for a ring, or to the
    // centre for a pie slice.
    arc(outer, true);
    if (inner > 0)
        arc(inner, false);
    else
        path.push_back(PagePoint{Round(cx), Round(cy)});
    const PagePen border{sector.borderColor, sector.borderWidth, state_.pen.style};
    if (sector.background != NoColor || sector.borderWidth > 0)
        PaintPolygon(path, sector.borderWidth > 0 ? &border : nullptr, sector.background);

    // The text follows arcs from the outer edge inwards, read clockwise, each character turned to the arc.
    PageFont font = StyleFont(FontNormal, sector.size, sector.styleBits);
    const FontMetrics& metrics = metrics_->Metrics(font);
    // A font with no line height would never move inwards, so no text is laid out.
    if (metrics.lineHeight <= 0)
        return;
    const double end = start + sweep;
    std::size_t at = 0;
    // Line n stands with its bottom n line heights inside the outer edge less the top margin, and
    // lines stop once they would reach the inner edge plus the bottom margin, or the centre.
    for (int n = 1; at < text.size(); ++n) {
        const std::int64_t bottom = static_cast<std::int64_t>(outer) - sector.topMargin -
                                    static_cast<std::int64_t>(n) * metrics.lineHeight;
        if (bottom < static_cast<std::int64_t>(inner) + sector.bottomMargin || bottom <= 0)
            break;
        const double middle = static_cast<double>(bottom) + metrics.lineHeight / 2.0;
        // The line length is the arc length at the line's middle radius, less the side margins.
        const std::int32_t length = Round(middle * sweep) - sector.leftMargin - sector.rightMargin;
        const BrokenLine line = BreakLine(metrics, text, at, length);
        // A line that makes no progress ends the text, so the loop always finishes.
        at = line.next > at ? line.next : text.size();
        std::int64_t along = static_cast<std::int64_t>(
                                 Aligned(sector.alignment, sector.leftMargin, sector.leftMargin + length,
                                         line.width - metrics.overhang)) *
                             FontMetrics::WidthScale;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            // Each character steps clockwise from the sector's end by its arc length on the middle
            // radius.
            const double a = end - (static_cast<double>(along) / FontMetrics::WidthScale) / middle;
            // The character is turned to the arc's tangent, a quarter turn less than its direction
            // from the centre, and kept within 0 to 3599 tenths; at the top of the circle,
            // direction 90 degrees, the text stands upright at angle 0.
            font.angle = ((Round((a - Pi / 2) * 1800.0 / Pi) % 3600) + 3600) % 3600;
            const PagePoint p{Round(cx + static_cast<double>(bottom) * std::cos(a)),
                              Round(cy + static_cast<double>(bottom) * std::sin(a))};
            Draw(font, sector.textColor, p.x, p.y, TextAnchor::Bottom, text.substr(k, 1));
            along += metrics.widths[static_cast<std::uint8_t>(text[k])];
        }
    }
}

// Pictures, charts and titles

bool ReportPageLayout::PlaceBox(std::int32_t width, std::int32_t height, std::uint8_t alignment, PagePoint& at)
{
    const PageArea& area = setup_.printable;
    // In text reports a box that does not fit below goes to a new page, unless the page is still
    // empty; false means the page limit stopped layout.
    if (state_.y - height < area.bottom && state_.y != area.top && !OpenPage())
        return false;
    at = PagePoint{Aligned(alignment, area.left, area.right, width), state_.y};
    state_.y -= height;
    return true;
}

void ReportPageLayout::DrawPicture()
{
    reader_.Seek(state_.position);
    ReportRecord record;
    if (!reader_.Next(record) || record.kind != ReportRecordKind::Picture) {
        damaged_ = damaged_ || reader_.Damaged();
        state_.position = size_;
        return;
    }
    state_.position = reader_.Position();
    std::int32_t width = 0, height = 0;
    // A picture whose image size cannot be found is consumed but neither drawn nor given space.
    if (!metrics_->ImageSize(record.image, record.picture.imageSize, record.text, width, height))
        return; // left out; its caption and end byte follow as ordinary records

    const PageArea& area = setup_.printable;
    std::int32_t boxWidth = record.picture.largestWidth, boxHeight = record.picture.largestHeight;
    // The largest size the document allows is capped by the page in graphics reports and by the
    // printable area otherwise, and never goes below zero.
    if (graphics_) {
        boxWidth = std::min(boxWidth, setup_.width);
        boxHeight = std::min(boxHeight, setup_.height);
    } else {
        boxWidth = std::min(boxWidth, area.right - area.left);
        boxHeight = std::min(boxHeight, area.top - area.bottom);
    }
    boxWidth = std::max(boxWidth, 0);
    boxHeight = std::max(boxHeight, 0);
    switch (record.picture.resize) {
    case ResizeReduce:
    case ResizeAdjust:
        // Halves both sides until the image fits; 1000 by 600 in a 400 by 400 box becomes 250 by
        // 150.
        while ((width > boxWidth || height > boxHeight) && width > 0 && height > 0)
            width /= 2, height /= 2;
        // Adjust also doubles while both sides are under half the box: 100 by 50 in a 400 by 400
        // box becomes 200 by 100.
        if (record.picture.resize == ResizeAdjust)
            while (width > 0 && height > 0 && width < boxWidth / 2 && height < boxHeight / 2)
                width *= 2, height *= 2;
        break;
    case ResizeScale:
        // By the smaller of the two ratios, so that both sides fit.
        if (static_cast<std::int64_t>(boxWidth) * height <= static_cast<std::int64_t>(boxHeight) * width) {
            height = static_cast<std::int32_t>(static_cast<std::int64_t>(height) * boxWidth / width);
            width = boxWidth;
        } else {
            width = static_cast<std::int32_t>(static_cast<std::int64_t>(width) * boxHeight / height);
            height = boxHeight;
        }
        break;
    case ResizeStretch:
        width = boxWidth;
        height = boxHeight;
        break;
    default:
        break;
    }

    // Graphics reports place pictures at the pen; text reports place them in the flow below the
    // current line.
    PagePoint at{state_.penX, state_.penY};
    if (!graphics_ && !PlaceBox(width, height, record.picture.alignment, at))
        return;
    const PagePoint corner{at.x + width, at.y - height};
    if (width > 0 && height > 0) {
        Track(at.x, at.y, corner.x, corner.y);
        if (Drawing())
            canvas_->Picture(record.image, record.picture.imageSize, record.text, at, corner);
    }
    if (record.picture.frameWidth > 0) {
        const PagePen frame{record.picture.frameColor, record.picture.frameWidth, 0};
        PaintRectangle(at, corner, &frame, NoColor);
    }

    // A caption follows the picture as a text run; graphics reports consume it without drawing it.
    if (state_.position < size_ && data_[state_.position] == RecordTextRun) {
        if (!graphics_) {
            // The caption is laid out under the picture, between its edges; the end byte follows it.
            BeginFlow(Source::Document, at.x, corner.x);
            return;
        }
        reader_.Seek(state_.position);
        if (!reader_.Next(record)) {
            damaged_ = damaged_ || reader_.Damaged();
            state_.position = size_;
            return;
        }
        state_.position = reader_.Position();
    }
    if (state_.position < size_ && data_[state_.position] == RecordPictureEnd)
        ++state_.position;
}

void ReportPageLayout::DrawChart()
{
    reader_.Seek(state_.position);
    ReportRecord record;
    if (!reader_.Next(record) || record.kind != ReportRecordKind::Chart) {
        damaged_ = damaged_ || reader_.Damaged();
        state_.position = size_;
        return;
    }
    Chart chart = ChartOfRecord(record.chart);
    // All chart points are read before anything is placed, since the chart is drawn whole.
    while (reader_.Position() < size_ && data_[reader_.Position()] == RecordChartPoint) {
        if (!reader_.Next(record))
            break;
        chart.AddValue(record.point.label, record.point.value);
    }
    // A damaged point list ends the body rather than drawing a partial chart.
    if (reader_.Damaged()) {
        damaged_ = true;
        state_.position = size_;
        return;
    }
    state_.position = reader_.Position();
    if (state_.position < size_ && data_[state_.position] == RecordChartEnd)
        ++state_.position;

    PagePoint at{state_.penX, state_.penY};
    // As for pictures, text reports place the chart in the flow and graphics reports at the pen.
    if (!graphics_ && !PlaceBox(chart.width, chart.height, chart.align, at))
        return;
    Track(at.x, at.y, at.x + chart.width, at.y - chart.height);
    if (Drawing())
        canvas_->DrawChart(chart, at, reader_.Style(FontNormal));
}

void ReportPageLayout::DrawTitle()
{
    reader_.Seek(state_.position);
    ReportRecord record;
    if (!reader_.Next(record) || record.kind != ReportRecordKind::Title) {
        damaged_ = damaged_ || reader_.Damaged();
        state_.position = size_;
        return;
    }
    state_.position = reader_.Position();
    const TitleRecord& title = record.title;
    // A title whose text is empty is consumed but draws nothing.
    if (title.title[0] == '\0')
        return;
    const ReportSettings& settings = *settings_;
    const PageFont titleFont = SettingsFont(ReportFontTitle, settings.FontSizes[ReportFontTitle]);
    // The first text uses the normal font at two points below the title size, and the second a
    // fixed size at normal weight without italics.
    const PageFont firstFont = SettingsFont(ReportFontNormal, settings.FontSizes[ReportFontTitle] - 2);
    PageFont secondFont = SettingsFont(ReportFontNormal, TitleSecondTextPoints);
    secondFont.weight = 400;
    secondFont.italic = false;
    const std::uint32_t color = title.color;
    const PageArea& area = setup_.printable;
    const std::int32_t width = area.right - area.left;
    const FontMetrics& titleMetrics = metrics_->Metrics(titleFont);
    const FontMetrics& firstMetrics = metrics_->Metrics(firstFont);
    const FontMetrics& secondMetrics = metrics_->Metrics(secondFont);
    const std::string_view titleText = title.title, firstText = title.firstText, secondText = title.secondText;
    state_.color = color;

    // Text reports without a title page put the title at the top of the current page, each of the
    // three texts broken to the printable width.
    if (!graphics_ && settings.Titlepage == 0) {
        // At the top of the page, left-aligned, the rest of the page's text following below.
        std::int32_t y = area.top;
        const auto lines = [&](const PageFont& font, const FontMetrics& metrics, std::string_view text) {
            if (text.empty())
                return;
            for (const BrokenLine& line : BreakLines(metrics, text, width)) {
                y -= metrics.lineHeight;
                if (line.end > line.begin)
                    Draw(font, color, area.left, y, TextAnchor::Bottom, text.substr(line.begin, line.end - line.begin));
            }
            // The font of the last non-empty text stays current, so a page number or a later line
            // measures with it.
            state_.font = FontIndex(font);
        };
        lines(titleFont, titleMetrics, titleText);
        lines(firstFont, firstMetrics, firstText);
        lines(secondFont, secondMetrics, secondText);
        // The text that follows stands on the bottom of its lines, as on every other page: on its baseline its
        // descenders would hang into what is drawn below it, a table's lines and cells.
        state_.y = y - secondMetrics.lineHeight;
        return;
    }

    // A page of its own: the title centred above the middle, the first text below it, the second at the
    // bottom.
    const std::int32_t middle = (area.top + area.bottom) / 2;
    const std::vector<BrokenLine> titleLines = BreakLines(titleMetrics, titleText, width);
    // BreakLines always returns at least one line, so the subtraction of one cannot wrap.
    std::int32_t y = middle + static_cast<std::int32_t>(titleLines.size() - 1) * titleMetrics.lineHeight;
    for (const BrokenLine& line : titleLines) {
        Draw(titleFont, color, Aligned(ReportAlignCentre, area.left, area.right, line.width - titleMetrics.overhang), y,
             TextAnchor::Bottom, titleText.substr(line.begin, line.end - line.begin));
        y -= titleMetrics.lineHeight;
    }
    if (!firstText.empty()) {
        // One line is left empty under the middle, so the first line of the first text stands two
        // line heights below it.
        y = middle - firstMetrics.lineHeight;
        for (const BrokenLine& line : BreakLines(firstMetrics, firstText, width)) {
            y -= firstMetrics.lineHeight;
            Draw(firstFont, color,
                 Aligned(ReportAlignCentre, area.left, area.right, line.width - firstMetrics.overhang), y,
                 TextAnchor::Bottom, firstText.substr(line.begin, line.end - line.begin));
        }
    }
    if (!secondText.empty())
        Draw(secondFont, color,
             Aligned(ReportAlignCentre, area.left, area.right,
                     secondMetrics.Width(secondText) - secondMetrics.overhang),
             area.bottom, TextAnchor::Bottom, secondText);
    // The title fills its page; the body goes on on a new one, and ClosePage leaves the title page
    // unnumbered when it is the first page.
    OpenPage();
}

// The index

void ReportPageLayout::ReadIndexEntry()
{
    reader_.Seek(state_.position);
    ReportRecord record;
    if (!reader_.Next(record) || record.kind != ReportRecordKind::IndexEntry) {
        damaged_ = damaged_ || reader_.Damaged();
        state_.position = size_;
        return;
    }
    state_.position = reader_.Position();
    // Entries are always consumed, but are collected only in the first pass and only when the
    // header asks for an index, so a replay never adds them twice.
    if (rendering_ || Header().personIndex == 0)
        return;
    const std::uint32_t page =
        record.index.page == IndexEntryOwnPage ? static_cast<std::uint32_t>(state_.pages) : record.index.page;
    index_.push_back(IndexEntryAt{TrimIndexKey(record.text), record.index.group, page});
}

void ReportPageLayout::BuildIndexLine(std::uint32_t first)
{
    // FlowStep asks for the line at every step, so it is built only when a different entry starts
    // it.
    if (lineBuilt_ && lineFirst_ == first)
        return;
    lineBuilt_ = true;
    lineFirst_ = first;
    // The line is a text of its own: a left-aligned run header, the key, its page numbers and an
    // end zero, so the flow code reads it like document text.
    line_.assign(TextRunHeaderSize, 0);
    TextRunHeader run;
    run.alignment = ReportAlignLeft;
    EncodeTextRunHeader(run, line_.data());
    std::uint32_t next = first;
    if (first < index_.size()) {
        const IndexEntryAt& head = index_[first];
        // The index line is a text of its own: a control byte of the entry must not act as a code.
        for (char c : head.key)
            line_.push_back(static_cast<std::uint8_t>(c) < FirstTextByte ? ' ' : static_cast<std::uint8_t>(c));
        bool any = false;
        std::uint32_t last = 0;
        // Entries with the same key and group are adjacent after the sort and share one line; a
        // page equal to the one just written is left out. Keys Smith on pages 3, 3 and 7 give
        // "Smith, 3, 7", and the next line starts three entries on.
        while (next < index_.size() && index_[next].key == head.key && index_[next].group == head.group) {
            const std::uint32_t page = index_[next].page;
            if (!any || page != last) {
                const std::string number = ", " + std::to_string(page);
                line_.insert(line_.end(), number.begin(), number.end());
                last = page;
                any = true;
            }
            ++next;
        }
    }
    line_.push_back(0);
    // The next line starts at least one entry on, so the index always moves forward.
    lineNext_ = next > first ? next : first + 1;
}

void ReportPageLayout::IndexStep()
{
    // The index begins on a new page of its own.
    if (!state_.indexStarted) {
        state_.indexStarted = true;
        if (!OpenPage())
            return;
    }
    if (state_.indexLine >= index_.size()) {
        state_.phase = Phase::Close;
        return;
    }
    // Each index line is flowed from the start of its built bytes, run header first.
    state_.position = 0;
    BeginFlow(Source::IndexLine, setup_.printable.left, setup_.printable.right);
}

// Drawing

void ReportPageLayout::Track(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    // Bounds are gathered only while Tracking() holds; the canvas is drawn on only while Drawing()
    // holds.
    if (Tracking())
        bounds_.Add(x1, y1, x2, y2);
}

void ReportPageLayout::Draw(const PageFont& font, std::uint32_t color, std::int32_t x, std::int32_t y,
                            TextAnchor anchor, std::string_view text)
{
    if (Tracking()) {
        const FontMetrics& metrics = metrics_->Metrics(font);
        const std::int32_t width = Limited(metrics.Width(text)), height = metrics.lineHeight;
        // Turned text is tracked as a square reaching its width or height, whichever is larger,
        // every way from its anchor, since its true extent depends on the angle.
        if (font.angle != 0) {
            const std::int32_t reach = std::max(width, height);
            Track(x - reach, y + reach, x + reach, y - reach);
        } else if (anchor == TextAnchor::Bottom) {
            // A bottom anchor has the text above y, a top anchor below y, and any other anchor is
            // taken as the baseline, with the ascent above it.
            Track(x, y + height, Limited(static_cast<std::int64_t>(x) + width), y);
        } else if (anchor == TextAnchor::Top) {
            Track(x, y, Limited(static_cast<std::int64_t>(x) + width), y - height);
        } else {
            Track(x, y + metrics.ascent, Limited(static_cast<std::int64_t>(x) + width), y + metrics.ascent - height);
        }
    }
    if (Drawing())
        canvas_->Text(font, color, x, y, anchor, text);
}

void ReportPageLayout::StrokeLine(PagePoint from, PagePoint to, const PagePen& pen)
{
    Track(from.x, from.y, to.x, to.y);
    if (Drawing())
        canvas_->Line(from, to, pen);
}

void ReportPageLayout::PaintRectangle(PagePoint topLeft, PagePoint bottomRight, const PagePen* pen,
                                     std::uint32_t fill, std::int32_t corner)
{
    Track(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    if (Drawing())
        canvas_->Rectangle(topLeft, bottomRight, pen, fill, corner);
}

void ReportPageLayout::PaintPolygon(const std::vector<PagePoint>& points, const PagePen* pen, std::uint32_t fill)
{
    // A polygon is tracked by each of its points.
    for (const PagePoint& p : points)
        Track(p.x, p.y, p.x, p.y);
    if (Drawing())
        canvas_->Polygon(points.data(), points.size(), pen, fill);
}

bool ReportPageLayout::RenderPage(int page, PageCanvas& canvas)
{
    // Pages exist only once layout has finished, and the index must be in range.
    if (!finished_ || page < 0 || page >= PageCount())
        return false;
    // The replay runs through the same state as layout, so state, the step-start checkpoint and
    // the damaged and stopped flags are saved and put back afterwards.
    const State saved = state_;
    const State savedStart = stepStart_;
    const bool savedDamaged = damaged_, savedStopped = stopped_;
    const PageRecord& record = pages_[static_cast<std::size_t>(page)];
    state_ = record.checkpoint;
    rendering_ = true;
    target_ = page;
    targetCanvas_ = &canvas;
    canvas_ = nullptr;
    targetClosed_ = targetFailed_ = false;
    std::uint32_t steps = 0;
    // Steps run from the page's checkpoint until that page closes or layout ends; the steps before
    // it reopen the page, and only that page draws.
    while (!targetClosed_ && state_.phase != Phase::Done) {
        stepStart_ = state_;
        OneStep();
        ++steps;
        // The pass was cancelled while on this page: it was closed after as many steps.
        if (steps == record.stepsToClose && !targetClosed_ && state_.phase != Phase::Done)
            state_.phase = Phase::Close;
    }
    // If replay ended while the target page still had the canvas, its page is ended here.
    if (canvas_ != nullptr) {
        canvas_->EndPage();
        canvas_ = nullptr;
    }
    rendering_ = false;
    targetCanvas_ = nullptr;
    target_ = -1;
    state_ = saved;
    stepStart_ = savedStart;
    damaged_ = savedDamaged;
    stopped_ = savedStopped;
    // The index line is built again on next use rather than trusting what the replay left in
    // line_.
    lineBuilt_ = false;
    // True only when the target page was reached and closed, and the canvas accepted it.
    return targetClosed_ && !targetFailed_;
}
