// The page layout: turns a report document into pages. It walks the document's body record by record and
// makes every decision of the layout itself: where lines break, where a paragraph or a table continues on
// the next page, where pictures, charts and titles go, the page numbers and the index pages at the end. It
// measures with a PageMetrics and draws on a PageCanvas (page_canvas.h).
//
// A layout pass walks the whole document once without drawing anything: it counts the pages and keeps, for
// each page, the state of the walk at the start of the step in which the page began. A page is drawn later,
// when someone needs it, by walking again from its checkpoint with drawing switched on for that page alone.
// So a document of ten thousand pages holds ten thousand small checkpoints, not ten thousand pictures, and
// any page is drawn in the time that one page takes.
//
// The pass runs in steps, each handling one item of the document (a record, a row of a table, a line piece
// of a text), so that the window can show progress between them and the user can cancel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/output/page_canvas.h"
#include "report/output/report_document_reader.h"

struct ReportSettings;

// An area of a page in page units; top and bottom are zero or negative.
struct PageArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const PageArea&) const = default;
};

// The page the layout fills: its size in tenths of a millimetre and the area it lays text out in.
struct PageSetup {
    std::int32_t width = 2100;
    std::int32_t height = 2970;
    PageArea printable;
};

// The printable area of a page of the document: the whole page for a graphics report whose type switches
// margins off, otherwise the page less the margins of the Report settings.
PageArea PrintableArea(const ReportDocumentHeader& header, std::int32_t width, std::int32_t height,
                       const ReportSettings& settings);

// Whether the document's pages are as large as what is drawn on them (a graphics report of the page size
// "Unlimited").
bool HasUnlimitedPages(const ReportDocumentHeader& header);

// One line of the index: an entry's text and the pages it stands on.
struct IndexEntryAt {
    std::string_view key; // spaces and commas cut from both ends; points into the document
    std::uint32_t group;
    std::uint32_t page;
};

class ReportPageLayout {
public:
    // More pages than any report needs: a document that asks for more is damaged or hostile, and the layout
    // stops there rather than exhaust the memory.
    static constexpr int MaxPages = 200000;

    // The document's bytes stay valid and unchanged while the layout lives; so do the settings (the fonts of
    // the title) and the metrics.
    ReportPageLayout(const std::uint8_t* data, std::size_t size, const ReportSettings& settings,
                     PageMetrics& metrics);
    ReportPageLayout(const ReportPageLayout&) = delete;
    ReportPageLayout& operator=(const ReportPageLayout&) = delete;

    // Checks the document's header and reads its styles; a pass needs a valid document.
    ReportDocumentCheck Check();
    const ReportDocumentHeader& Header() const { return reader_.Header(); }

    // Begins a pass over the document for pages of this setup, forgetting any earlier one.
    void Start(const PageSetup& setup);
    // Handles up to `items` items; true while the pass has more to do.
    bool Step(int items);
    // The whole pass at once.
    void Run();
    // Ends the pass at the next step: the page being laid out is closed, no index pages follow.
    void Cancel() { cancelRequested_ = true; }

    bool Finished() const { return finished_; }
    // The pass ended by Cancel before the end of the document.
    bool Cancelled() const { return cancelled_; }
    // The document ended in a record cut short: what came before it was laid out, the rest could not be read.
    bool Damaged() const { return damaged_; }
    // The document asked for more than MaxPages pages; the layout stopped there.
    bool Stopped() const { return stopped_; }
    // How far the pass has come, in bytes of the document.
    std::size_t Position() const;
    std::size_t Size() const { return size_; }

    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The frame of a page in hundredths of a millimetre: the page size, or for an unlimited page the bounds
    // of what is drawn on it.
    PageFrame Frame(int page) const;
    const PageSetup& Setup() const { return setup_; }
    // The memory the layout holds for its pages, checkpoints and index, in bytes.
    std::size_t MemoryHeld() const;
    // The index's entries in the order of the index pages (once the pass has finished).
    const std::vector<IndexEntryAt>& IndexEntries() const { return index_; }

    // Draws one page of a finished pass on the canvas, from BeginPage to EndPage; false when there is no
    // such page or the canvas could not begin it.
    bool RenderPage(int page, PageCanvas& canvas);

private:
    enum class Phase : std::uint8_t { Open, Body, Flow, Table, Index, Close, Done };
    enum class Source : std::uint8_t { Document, IndexLine };

    // Everything of the walk that a later step depends on. A copy of it, taken at the start of a step,
    // lets the walk go on from there.
    struct State {
        Phase phase = Phase::Open;
        std::size_t position = 0; // in the document, or in the index line while a flow reads one
        std::int32_t x = 0;
        std::int32_t y = 0;       // the bottom of the last line laid out
        std::int32_t pages = 0;   // pages begun
        bool pageOpen = false;
        bool titleSeen = false;
        bool indexStarted = false;
        std::uint16_t font = 0;   // the font selected, an index into fonts_ (0: the device's own)
        std::uint32_t color = 0;
        std::uint16_t runFont = 0; // the font and colour of the last text run with text
        std::uint32_t runColor = 0;
        std::uint8_t alignment = ReportAlignLeft; // of the last text run
        std::int32_t penX = 0;
        std::int32_t penY = 0;
        PagePen pen;
        // The text flow being laid out.
        Source source = Source::Document;
        bool paragraph = false; // it began with paragraph text (code 22)
        bool firstItem = false;
        std::int32_t lineHeight = 0;
        std::int32_t flowLeft = 0;
        std::int32_t flowRight = 0;
        // The table being laid out: where its header is and its left edge.
        std::size_t tableAt = 0;
        std::int32_t tableLeft = 0;
        std::uint32_t indexLine = 0; // the first entry of the index line being laid out
    };

    struct PageRecord {
        State checkpoint;
        PageFrame frame;
        bool unlimited = false;
        // A pass cancelled on this page: how many steps from the checkpoint's it ended after.
        std::uint32_t stepsToClose = 0;
    };

    struct Bounds {
        bool any = false;
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        void Add(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    };

    // A table's header and the left edges of its columns (columns + 1 boundaries).
    struct TableShape {
        TableHeader header;
        std::int32_t edges[TableColumnCapacity + 1] = {};
        std::int32_t total = 0;
    };

    // A line of text broken to fit a width: [begin, end) is drawn, the next line begins at `next`.
    struct BrokenLine {
        std::size_t begin;
        std::size_t end;
        std::size_t next;
        std::int32_t width;
    };

    void OneStep();
    void BodyStep();
    void EndBody();

    // Pages
    bool OpenPage();
    void ClosePage();
    bool NewLine(bool inFlow);
    void SelectRunFont();

    // Fonts
    std::uint16_t FontIndex(const PageFont& font);
    const FontMetrics& MetricsOf(std::uint16_t font);
    PageFont RunFont(const TextRunHeader& run) const;
    PageFont StyleFont(std::uint8_t style, std::uint8_t size, std::uint8_t bits) const;
    PageFont SettingsFont(int which, std::int32_t points) const;

    // Text flows
    struct Bytes {
        const std::uint8_t* data;
        std::size_t size;
    };
    // The bytes the flow reads: the document, or the index line being laid out.
    Bytes FlowBytes();
    void BeginFlow(Source source, std::int32_t left, std::int32_t right);
    void FlowStep();
    void EndFlow();
    void LinePiece(Bytes bytes);
    bool ReadRunHeader(Bytes bytes, TextRunHeader& run);

    // Records
    void BeginTable();
    bool ReadTableShape(std::size_t at, TableShape& shape);
    void TableRow();
    void EndTable();
    void DrawShape();
    void DrawTextBox(const DrawingRecord& box, std::string_view text);
    void DrawSector(const DrawingRecord& sector, std::string_view text);
    void DrawPicture();
    void DrawChart();
    void DrawTitle();
    void ReadIndexEntry();
    // A box of this size placed on the page below the last line by its alignment, a new page started when
    // it does not fit; its top left corner, y moved below it. False when no new page could be started.
    bool PlaceBox(std::int32_t width, std::int32_t height, std::uint8_t alignment, PagePoint& at);

    // The index pages
    void IndexStep();
    void BuildIndexLine(std::uint32_t first);

    // Lines broken to fit a width, as cells, titles, text boxes and sectors break them: at spaces, words
    // wider than the width by characters, the bytes 11 and 14 ending a line.
    static BrokenLine BreakLine(const FontMetrics& metrics, std::string_view text, std::size_t begin,
                                std::int32_t width);
    std::vector<BrokenLine> BreakLines(const FontMetrics& metrics, std::string_view text, std::int32_t width) const;

    // Drawing, counted into the bounds of an unlimited page and passed on while a page is drawn.
    void Draw(const PageFont& font, std::uint32_t color, std::int32_t x, std::int32_t y, TextAnchor anchor,
              std::string_view text);
    void StrokeLine(PagePoint from, PagePoint to, const PagePen& pen);
    void PaintRectangle(PagePoint topLeft, PagePoint bottomRight, const PagePen* pen, std::uint32_t fill,
                       std::int32_t corner = 0);
    void PaintPolygon(const std::vector<PagePoint>& points, const PagePen* pen, std::uint32_t fill);
    bool Drawing() const { return canvas_ != nullptr; }
    bool Tracking() const { return !rendering_ && pages_.size() > 0 && pages_.back().unlimited; }
    void Track(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

    std::uint8_t ByteAt(Bytes bytes, std::size_t at) const { return at < bytes.size ? bytes.data[at] : 0; }

    const std::uint8_t* data_;
    std::size_t size_;
    const ReportSettings* settings_;
    PageMetrics* metrics_;
    ReportDocumentReader reader_;
    bool valid_ = false;
    PageSetup setup_;
    bool graphics_ = false;
    bool unlimited_ = false;
    bool titleFirst_ = false; // the document's first record is a title

    // The table whose shape was read last, and its shape.
    static constexpr std::size_t NoTable = static_cast<std::size_t>(-1);
    std::size_t shapeAt_ = NoTable;
    TableShape shape_;

    State state_;
    State stepStart_;
    std::vector<PageRecord> pages_;
    std::vector<PageFont> fonts_;
    std::vector<const FontMetrics*> fontMetrics_;
    std::vector<IndexEntryAt> index_;
    Bounds bounds_;
    std::uint32_t stepsSinceCheckpoint_ = 0;

    // The index line the flow reads: a text run of its own.
    std::vector<std::uint8_t> line_;
    std::uint32_t lineFirst_ = 0;
    std::uint32_t lineNext_ = 0;
    bool lineBuilt_ = false;

    bool finished_ = false;
    bool cancelRequested_ = false;
    bool cancelled_ = false;
    bool damaged_ = false;
    bool stopped_ = false;

    // While a page is drawn again: the page, the canvas while that page is being drawn, and whether it is done.
    bool rendering_ = false;
    int target_ = -1;
    PageCanvas* targetCanvas_ = nullptr;
    PageCanvas* canvas_ = nullptr;
    bool targetClosed_ = false;
    bool targetFailed_ = false;
};
