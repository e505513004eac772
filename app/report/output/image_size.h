// The pixel size of an image from its own header, for the formats whose size can be read without decoding
// the picture: PNG, GIF, BMP and JPEG. Other formats need the system's image decoder.
#pragma once

#include <cstddef>
#include <cstdint>

// False when the bytes are none of these formats or their header is cut short or damaged.
bool ReadImageSize(const std::uint8_t* image, std::size_t size, std::int32_t& width, std::int32_t& height);
