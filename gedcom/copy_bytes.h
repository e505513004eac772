// Copies of a few bytes, made inline. The converter copies millions of short texts (tags, names, line ends);
// the C library's memcpy costs a call for each, and under Wine a slow one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pendrax {

// Copies `size` bytes between places that do not overlap.
inline void CopyBytes(char* to, const char* from, size_t size)
{
    // Two fixed-size moves that overlap where the size lies between their lengths.
    if (size >= 8 && size <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4 && size < 8) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else if (size > 0 && size < 4) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    } else if (size > 16) {
        std::memcpy(to, from, size);
    }
}

} // namespace pendrax
