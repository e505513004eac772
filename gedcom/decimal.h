// Numbers in decimal, written where they are needed without printf's parsing: the converter writes one or more
// for nearly every line it reads.
#pragma once

#include <cstddef>

namespace pendrax {

// Writes `value` as printf's "%0<width>i" does (a minus first, then zeros to `width` characters in all) and
// answers the number of characters written: at most 11, or `width` where that is more.
inline size_t FormatDecimal(char* to, int value, int width = 0)
{
    size_t length = 0;
    long long magnitude = value;
    if (magnitude < 0) {
        to[length++] = '-';
        magnitude = -magnitude;
        --width;
    }
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    for (int i = count; i < width; ++i)
        to[length++] = '0';
    while (count)
        to[length++] = digits[--count];
    return length;
}

} // namespace pendrax
