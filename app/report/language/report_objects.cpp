/*
 * Builds the contents of the report script objects. A picture copies the image bytes of a media
 * record whose file name ends in an accepted image extension, and takes the record's description
 * as its caption. Framed texts start in the host's current normal text colour, and the system
 * object keeps the host's clock reading from when it was made. A chart collects up to 32 labelled
 * values and raises the top of its axis from them.
 */
#include "report/language/report_objects.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "records/media_record.h"
#include "report/language/report_host.h"

namespace {

bool EqualIgnoringCase(const std::string& a, const char* b)
{
    // When the lengths differ there is no match; equal lengths keep the loop inside b.
    if (a.size() != std::strlen(b))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        // Only a is lowered, because the accepted words are already in lower case.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

} // namespace

void ReportPicture::SetFromMedia(const MediaRecord& media)
{
    // The picture is cleared first, so a rejected media object, or one whose copy fails, leaves it
    // empty.
    image_.reset();
    imageSize_ = 0;
    caption_.clear();
    hasCaption_ = false;
    extension_[0] = '\0';

    std::string name = media.FileName();
    // The last point counts, so "a.b.PNG" gives "PNG", which matches "png".
    std::size_t point = name.rfind('.');
    if (point == std::string::npos)
        return;
    std::string extension = name.substr(point + 1);
    static const char* const accepted[] = {"bmp", "gif",  "jpg", "jpeg", "exif", "png",
                                           "tif", "tiff", "ico", "icon", "wmf",  "emf"};
    if (std::none_of(std::begin(accepted), std::end(accepted),
                     [&](const char* known) { return EqualIgnoringCase(extension, known); }))
        return;

    std::uint32_t size = media.Data() != nullptr ? media.DataSize() : 0;
    // Empty data still gets one byte, so HasImage is true while ImageSize is 0.
    std::unique_ptr<std::uint8_t[]> image(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
    if (!image)
        return;
    if (size != 0)
        std::memcpy(image.get(), media.Data(), size);
    image_ = std::move(image);
    imageSize_ = size;
    std::strncpy(extension_, extension.c_str(), 4);
    extension_[4] = '\0';
    SetCaption(media.Description().c_str());
}

void ReportPicture::SetCaption(const char* text)
{
    caption_ = text != nullptr ? text : "";
    hasCaption_ = true;
}

ReportFramedText::ReportFramedText(const ReportHost& host) : textColour(host.NormalFontColor()) {}

void ReportFramedText::SetText(const char* text)
{
    text_ = text != nullptr ? text : "";
    hasText_ = true;
}

ReportSystem::ReportSystem(const ReportHost& host) : time_(host.Now()) {}

void Chart::AddValue(const char* label, double value)
{
    if (count_ >= MaxValues)
        return;
    Value& entry = values_[count_++];
    // Filling with zeros and then copying at most 31 characters keeps the label terminated.
    std::memset(entry.label, 0, sizeof entry.label);
    if (label != nullptr)
        std::strncpy(entry.label, label, MaxLabel);
    entry.value = value;
}

double Chart::RangeMaximum() const
{
    double top = maximum;
    for (int i = 0; i < count_; ++i)
        if (values_[i].value > top)
            top = values_[i].value;
    // With maximum 0, minimum 0 and values 10 and 50, the top is 50 + 50/20 = 52.5.
    return top + (top - minimum) / 20;
}

void Chart::ComputeRange()
{
    maximum = RangeMaximum();
}
