#include "report/ui/report_pages.h"

#include <algorithm>

ReportPageCache::ReportPageCache(ReportPageLayout& layout, GdiPageMetrics& metrics, std::size_t capacity)
    : layout_(&layout), metrics_(&metrics), capacity_(std::max<std::size_t>(capacity, 2))
{
}

HENHMETAFILE ReportPageCache::Page(int index)
{
    if (index < 0 || index >= layout_->PageCount())
        return nullptr;
    ++clock_;
    for (Kept& held : pictures_)
        if (held.page == index) {
            held.used = clock_;
            return held.picture;
        }
    MetafilePageCanvas canvas(*metrics_);
    if (!layout_->RenderPage(index, canvas))
        return nullptr;
    HENHMETAFILE picture = canvas.TakePicture();
    if (picture == nullptr)
        return nullptr;
    if (pictures_.size() >= capacity_) {
        auto oldest = std::min_element(pictures_.begin(), pictures_.end(),
                                       [](const Kept& a, const Kept& b) { return a.used < b.used; });
        DeleteEnhMetaFile(oldest->picture);
        pictures_.erase(oldest);
    }
    pictures_.push_back(Kept{index, picture, clock_});
    return picture;
}

void ReportPageCache::Clear()
{
    for (Kept& held : pictures_)
        DeleteEnhMetaFile(held.picture);
    pictures_.clear();
}
