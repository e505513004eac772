// The pages of a report as the window shows, prints and saves them: the page layout's pages recorded as
// enhanced metafiles when first asked for, the last few kept. A report of ten thousand pages holds a few
// pictures, not ten thousand.
#pragma once

#include "report/output/page_layout.h"
#include "report/output/report_view.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "report/ui/gdi_page_canvas.h"

// What a writer of a report's pages (as RTF, say) needs of them.
class ReportPagePictures {
public:
    virtual ~ReportPagePictures() = default;
    virtual int Count() const = 0;
    // Page `index` (from 0) as a picture that stays the pages' own: valid until a later call has asked for
    // as many other pages as the pages keep. Null when there is no such page or it could not be recorded.
    virtual HENHMETAFILE Page(int index) = 0;
};

class ReportPageCache : public ReportPagePictures {
public:
    static constexpr std::size_t DefaultCapacity = 8;

    ReportPageCache(ReportPageLayout& layout, GdiPageMetrics& metrics, std::size_t capacity = DefaultCapacity);
    ReportPageCache(const ReportPageCache&) = delete;
    ReportPageCache& operator=(const ReportPageCache&) = delete;
    ~ReportPageCache() override { Clear(); }

    int Count() const override { return layout_->PageCount(); }
    HENHMETAFILE Page(int index) override;
    // Deletes every picture (after a new layout).
    void Clear();
    std::size_t Held() const { return pictures_.size(); }

private:
    struct Kept {
        int page;
        HENHMETAFILE picture;
        std::uint64_t used;
    };

    ReportPageLayout* layout_;
    GdiPageMetrics* metrics_;
    std::size_t capacity_;
    std::vector<Kept> pictures_;
    std::uint64_t clock_ = 0;
};

// Draws the part `shown` of a page picture whose top left corner stands at `corner` (both in the logical units
// of `dc`, which maps them one to one onto pixels), the page `size` tenths of a millimetre large, `zoom` tenths
// of a millimetre to a pixel. Drawn at that size, a page's text is a few pixels high, and the system draws it
// with gaps in its words, blanks lost and no bold: the text is drawn at a pixel per tenth of a millimetre and
// reduced, each pixel the mean of those it stands for, over the lines, shapes and pictures drawn at the
// screen's size, where the finest line keeps a pixel's width.
void PaintReducedPage(HDC dc, HENHMETAFILE picture, POINT corner, PageSize size, const RECT& shown, int zoom);
