// Report documents as a damaged disk or a hand-edited file may leave them: the reader walks every record
// and may never step outside the document, nor backwards; the page layout lays out what it can read, ends,
// and draws each page it counted again from its checkpoint.
#include "report/output/fixed_page_canvas.h"
#include "report/output/page_layout.h"
#include "report/output/report_document_reader.h"
#include "settings/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "report_document_fuzz: %s\n", what);
    std::abort();
}

bool Inside(const std::uint8_t* begin, std::size_t size, const void* at, std::size_t length)
{
    const auto* p = static_cast<const std::uint8_t*>(at);
    return length == 0 || (p >= begin && p <= begin + size && length <= static_cast<std::size_t>(begin + size - p));
}

// Counts what is drawn, and checks that it is drawn on a page.
class CountingCanvas : public PageCanvas {
public:
    bool BeginPage(const PageFrame&) override
    {
        if (open_)
            Fail("a page begun inside another");
        open_ = true;
        ++pages;
        return true;
    }
    void EndPage() override { open_ = false; }
    void Text(const PageFont&, std::uint32_t, std::int32_t, std::int32_t, TextAnchor, std::string_view) override
    {
        Drawn();
    }
    void Line(PagePoint, PagePoint, const PagePen&) override { Drawn(); }
    void Rectangle(PagePoint, PagePoint, const PagePen*, std::uint32_t, std::int32_t) override { Drawn(); }
    void Ellipse(PagePoint, PagePoint, const PagePen&) override { Drawn(); }
    void Polygon(const PagePoint*, std::size_t, const PagePen*, std::uint32_t) override { Drawn(); }
    void Picture(const std::uint8_t*, std::size_t, std::string_view, PagePoint, PagePoint) override { Drawn(); }
    void DrawChart(const Chart&, PagePoint, const ReportStyle&) override { Drawn(); }

    int pages = 0;

private:
    void Drawn()
    {
        if (!open_)
            Fail("something drawn outside a page");
    }
    bool open_ = false;
};

ReportSettings LayoutSettings()
{
    ReportSettings settings{};
    for (int n = 0; n < ReportFontCount; ++n) {
        std::strcpy(settings.Fonts[n].faceName, "Arial");
        settings.FontSizes[n] = 12;
    }
    settings.LeftMargin = settings.TopMargin = settings.RightMargin = settings.BottomMargin = 200;
    return settings;
}

// The layout of the document on a page chosen by its length: A4, a page smaller than its margins, and a
// page a single unit wide.
void LayOut(const std::vector<std::uint8_t>& bytes)
{
    static const ReportSettings settings = LayoutSettings();
    FixedPageMetrics metrics;
    ReportPageLayout layout(bytes.data(), bytes.size(), settings, metrics);
    if (layout.Check() != ReportDocumentCheck::Valid)
        return;
    PageSetup setup;
    switch (bytes.size() % 3) {
    case 0:
        setup.printable = PrintableArea(layout.Header(), setup.width, setup.height, settings);
        break;
    case 1:
        setup.width = setup.height = 300;
        setup.printable = PrintableArea(layout.Header(), setup.width, setup.height, settings);
        break;
    default:
        setup.width = 1;
        setup.printable = PageArea{0, 0, 1, -setup.height};
        break;
    }
    layout.Start(setup);
    // Every step moves on: through the document, onto a new page, or to the next line of a text.
    const std::size_t budget = 16 * bytes.size() + 100000;
    std::size_t steps = 0;
    while (layout.Step(1))
        if (++steps > budget)
            Fail("the layout made no progress");
    if (!layout.Finished() || layout.PageCount() < 1)
        Fail("a readable document laid out to no page");
    CountingCanvas canvas;
    const int shown = std::min(layout.PageCount(), 64);
    for (int page = 0; page < shown; ++page)
        if (!layout.RenderPage(page, canvas))
            Fail("a page counted could not be drawn again");
    if (canvas.pages != shown)
        Fail("a page drawn again began another");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's length, so that the sanitizer sees any read past it.
    const std::vector<std::uint8_t> bytes(data, data + size);
    ReportDocumentReader reader(bytes.data(), bytes.size());
    if (reader.Check() != ReportDocumentCheck::Valid)
        return 0;
    for (std::uint8_t style = 0; style < ReportStyleCount; ++style)
        if (reader.Style(style).faceName[ReportFaceNameSize - 1] != '\0')
            Fail("a face name without its zero");
    ReportRecord record;
    std::size_t last = reader.Position();
    while (reader.Next(record)) {
        if (reader.Position() <= last || reader.Position() > bytes.size())
            Fail("the reader did not move forward within the document");
        if (!Inside(bytes.data(), bytes.size(), record.text.data(), record.text.size()))
            Fail("a text outside the document");
        if (record.kind == ReportRecordKind::Picture &&
            !Inside(bytes.data(), bytes.size(), record.image, record.picture.imageSize))
            Fail("a picture's image outside the document");
        if (record.kind == ReportRecordKind::Table &&
            (record.table.columns == 0 || record.table.columns > TableColumnCapacity))
            Fail("a table of a column count no reader can lay out");
        last = reader.Position();
    }
    LayOut(bytes);
    return 0;
}
