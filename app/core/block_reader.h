// Reading a file byte by byte a block at a time, so that a text file of any length reads in bounded memory:
// the readers of timeline files and of delimited text files use it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <string_view>

#include "platform/codepage.h"
#include "platform/file.h"

class BlockReader {
public:
    // Reads the first `size` bytes of the open `file`.
    BlockReader(platform::File& file, std::uint64_t size) : file_(file), size_(size) {}
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    // The next byte, or -1 at the end of the file (or where it could not be read: then Failed()).
    int Next()
    {
        if (at_ == end_ && !Fill())
            return -1;
        return static_cast<unsigned char>(block_[at_++]);
    }
    // The next byte without taking it, or -1.
    int Peek()
    {
        if (at_ == end_ && !Fill())
            return -1;
        return static_cast<unsigned char>(block_[at_]);
    }
    // The offset in the file of the byte Next gives.
    std::uint64_t Position() const { return offset_ - (end_ - at_); }
    // Makes `position`, an offset already passed, the next byte to read: within the block held at once, else
    // by reading its block again.
    void Seek(std::uint64_t position)
    {
        const std::uint64_t blockStart = offset_ - end_;
        if (position >= blockStart && position <= offset_) {
            at_ = static_cast<std::size_t>(position - blockStart);
            return;
        }
        offset_ = position;
        at_ = end_ = 0;
    }
    bool Failed() const { return failed_; }
    // Whether any block read so far held a byte that no text holds (platform::IsBinaryByte).
    bool HeldBinary() const { return binary_; }

private:
    bool Fill()
    {
        if (failed_ || offset_ >= size_)
            return false;
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block_, size_ - offset_));
        const std::int64_t read = file_.ReadAt(offset_, block_, wanted);
        if (read <= 0) {
            // The file shrank under us, or the disk failed: what was read is all there is.
            failed_ = read < 0;
            size_ = offset_;
            return false;
        }
        offset_ += static_cast<std::uint64_t>(read);
        at_ = 0;
        end_ = static_cast<std::size_t>(read);
        binary_ = binary_ || platform::HoldsBinaryBytes(std::string_view(block_, end_));
        return true;
    }

    platform::File& file_;
    std::uint64_t size_;
    std::uint64_t offset_ = 0;
    char block_[64 * 1024];
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool failed_ = false;
    bool binary_ = false;
};
