/*
 * Reads an image's pixel width and height straight from its header bytes. ReadImageSize tells the
 * format by its leading signature, trying PNG, GIF, BMP and then JPEG, and reads the two numbers
 * in that format's byte order. Each result passes through Sized, which accepts only sizes from 1
 * up to the largest int32. A JPEG needs a walk over its marker segments up to the first frame
 * header.
 */
#include "report/output/image_size.h"

#include <cstring>

namespace {

std::uint32_t Big16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
}

std::uint32_t Big32(const std::uint8_t* p)
{
    return Big16(p) << 16 | Big16(p + 2);
}

std::uint32_t Little16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

std::uint32_t Little32(const std::uint8_t* p)
{
    return Little16(p + 2) << 16 | Little16(p);
}

// Takes 64-bit values so that an unsigned 32-bit PNG size above 0x7FFFFFFF is refused rather than
// turned negative; on false, width and height are left untouched.
bool Sized(std::int64_t w, std::int64_t h, std::int32_t& width, std::int32_t& height)
{
    if (w <= 0 || h <= 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return false;
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    return true;
}

bool JpegSize(const std::uint8_t* image, std::size_t size, std::int32_t& width, std::int32_t& height)
{
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (image[at] != 0xFF)
            return false;
        const std::uint8_t marker = image[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker, hence the step of 2 + length
        // below; a length under 2 could not move the walk forward.
        const std::size_t length = Big16(image + at + 2);
        if (length < 2)
            return false;
        // The start-of-frame markers carry the size; 0xC4, 0xC8 and 0xCC are other tables.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > size)
                return false;
            // A frame header holds a precision byte at at + 4, then the height and the width: with
            // at = 20 the height is bytes 25-26 and the width bytes 27-28.
            return Sized(Big16(image + at + 7), Big16(image + at + 5), width, height);
        }
        at += 2 + length;
    }
    return false;
}

} // namespace

bool ReadImageSize(const std::uint8_t* image, std::size_t size, std::int32_t& width, std::int32_t& height)
{
    if (image == nullptr)
        return false;
    static const std::uint8_t Png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 24 && std::memcmp(image, Png, sizeof Png) == 0 && std::memcmp(image + 12, "IHDR", 4) == 0)
        return Sized(Big32(image + 16), Big32(image + 20), width, height);
    if (size >= 10 && (std::memcmp(image, "GIF87a", 6) == 0 || std::memcmp(image, "GIF89a", 6) == 0))
        return Sized(Little16(image + 6), Little16(image + 8), width, height);
    if (size >= 26 && image[0] == 'B' && image[1] == 'M') {
        const std::uint32_t header = Little32(image + 14);
        if (header == 12)
            return Sized(Little16(image + 18), Little16(image + 20), width, height);
        const auto w = static_cast<std::int32_t>(Little32(image + 18));
        const auto h = static_cast<std::int32_t>(Little32(image + 22));
        // A top-down bitmap gives its height negative.
        return Sized(w, h < 0 ? -static_cast<std::int64_t>(h) : h, width, height);
    }
    if (size >= 4 && image[0] == 0xFF && image[1] == 0xD8)
        return JpegSize(image, size, width, height);
    return false;
}
