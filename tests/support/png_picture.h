// A PNG picture read into its samples, for the tests that hold a page a browser or Poppler drew against a
// stored picture. Only what Poppler writes is read: 8 bits a sample, grey or colour, with or without alpha, not
// interlaced. Natively only (zlib inflates the image data).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "tests/support/file_contents.h"

namespace test_support {

struct PngPicture {
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t channels = 0; // 1 grey, 2 grey and alpha, 3 colour, 4 colour and alpha
    std::vector<std::uint8_t> samples; // the rows one after another, unfiltered
    std::string error; // why the file could not be read; empty when it was

    std::size_t Pixels() const { return width * height; }
    // A pixel's grey: the mean of its colour samples (its only one in a grey picture), alpha left aside.
    int Grey(std::size_t pixel) const
    {
        const std::uint8_t* at = &samples[pixel * channels];
        if (channels < 3)
            return at[0];
        return (at[0] + at[1] + at[2]) / 3;
    }
    // The largest difference of one colour sample between a pixel here and the same pixel of `other`, a
    // picture of as many channels.
    int LargestColourDifference(const PngPicture& other, std::size_t pixel) const
    {
        const std::size_t colours = channels < 3 ? 1 : 3;
        int largest = 0;
        for (std::size_t c = 0; c < colours; ++c) {
            const int difference =
                std::abs(int(samples[pixel * channels + c]) - int(other.samples[pixel * other.channels + c]));
            largest = difference > largest ? difference : largest;
        }
        return largest;
    }
};

// Why two pictures cannot be compared pixel by pixel (one could not be read, or their sizes differ); empty
// when they can.
inline std::string WhyNotComparable(const PngPicture& made, const PngPicture& stored)
{
    if (!made.error.empty())
        return made.error;
    if (!stored.error.empty())
        return stored.error;
    if (made.width != stored.width || made.height != stored.height)
        return std::to_string(made.width) + "x" + std::to_string(made.height) + " pixels against the stored " +
               std::to_string(stored.width) + "x" + std::to_string(stored.height);
    return {};
}

namespace png_detail {

inline std::uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

// Undoes a row's filter (PNG's five: none, sub, up, average, Paeth) in place, from the unfiltered row above it.
inline bool Unfilter(int kind, std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::size_t step)
{
    for (std::size_t i = 0; i < length; ++i) {
        const int left = i >= step ? row[i - step] : 0;
        const int up = above[i];
        const int corner = i >= step ? above[i - step] : 0;
        int predicted;
        switch (kind) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: {
            const int p = left + up - corner;
            const int toLeft = std::abs(p - left), toUp = std::abs(p - up), toCorner = std::abs(p - corner);
            predicted = toLeft <= toUp && toLeft <= toCorner ? left : toUp <= toCorner ? up : corner;
            break;
        }
        default: return false;
        }
        row[i] = static_cast<std::uint8_t>(row[i] + predicted);
    }
    return true;
}

} // namespace png_detail

inline PngPicture ReadPng(const std::string& path)
{
    PngPicture picture;
    const std::string bytes = ReadWholeFile(path);
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) {
        picture.error = path + ": no PNG";
        return picture;
    }
    std::string compressed;
    bool header = false;
    int depth = 0, colour = 0, interlace = 0;
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const std::size_t length = png_detail::BigEndian(bytes, at);
        const std::string kind = bytes.substr(at + 4, 4);
        if (at + 12 + length > bytes.size())
            break;
        if (kind == "IHDR" && length >= 13) {
            picture.width = png_detail::BigEndian(bytes, at + 8);
            picture.height = png_detail::BigEndian(bytes, at + 12);
            depth = std::uint8_t(bytes[at + 16]);
            colour = std::uint8_t(bytes[at + 17]);
            interlace = std::uint8_t(bytes[at + 20]);
            header = true;
        } else if (kind == "IDAT") {
            compressed.append(bytes, at + 8, length);
        }
        at += 12 + length;
    }
    picture.channels = colour == 0 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : colour == 6 ? 4 : 0;
    if (!header || depth != 8 || picture.channels == 0 || interlace != 0 || picture.width == 0 ||
        picture.height == 0 || picture.width > 1 << 15 || picture.height > 1 << 15) {
        picture.error = path + ": a PNG this reader does not know";
        return picture;
    }
    // Each row comes after a byte that names its filter.
    const std::size_t stride = picture.width * picture.channels;
    std::vector<std::uint8_t> raw(picture.height * (stride + 1));
    uLongf inflated = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &inflated, reinterpret_cast<const Bytef*>(compressed.data()),
                   static_cast<uLong>(compressed.size())) != Z_OK ||
        inflated != raw.size()) {
        picture.error = path + ": its image data does not inflate to its size";
        return picture;
    }
    picture.samples.resize(picture.height * stride);
    const std::vector<std::uint8_t> none(stride, 0);
    for (std::size_t y = 0; y < picture.height; ++y) {
        std::uint8_t* row = &picture.samples[y * stride];
        std::copy_n(&raw[y * (stride + 1) + 1], stride, row);
        const std::uint8_t* above = y == 0 ? none.data() : row - stride;
        if (!png_detail::Unfilter(raw[y * (stride + 1)], row, above, stride, picture.channels)) {
            picture.error = path + ": a row of an unknown filter";
            picture.samples.clear();
            return picture;
        }
    }
    return picture;
}

} // namespace test_support
