#include "gedcom/text_arena.h"

#include <algorithm>

#include "gedcom/copy_bytes.h"

namespace pendrax {

namespace {

TextArena* g_current = nullptr;

} // namespace

const char* TextArena::Store(std::string_view text)
{
    size_t need = sizeof(uint32_t) + text.size();
    if (used_ + need > capacity_) {
        // A text larger than a quarter of the largest block gets a block of its own; the current block stays
        // in use.
        const bool ownBlock = need > kBlockSize / 4;
        size_t size = ownBlock ? need : nextBlockSize_;
        while (size < need)
            size *= 2;
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        if (!ownBlock) {
            used_ = 0;
            capacity_ = size;
            nextBlockSize_ = std::min(kBlockSize, size * 2);
        } else {
            char* own = blocks_.back().get();
            if (blocks_.size() >= 2 && capacity_ != 0)
                std::swap(blocks_.back(), blocks_[blocks_.size() - 2]); // the open block stays last
            auto length = static_cast<uint32_t>(text.size());
            std::memcpy(own, &length, sizeof length);
            std::memcpy(own + sizeof length, text.data(), text.size());
            return own;
        }
    }
    char* at = blocks_.back().get() + used_;
    auto length = static_cast<uint32_t>(text.size());
    std::memcpy(at, &length, sizeof length);
    CopyBytes(at + sizeof length, text.data(), text.size());
    used_ += need;
    return at;
}

void TextArena::Clear()
{
    if (capacity_ == 0) {
        blocks_.clear();
        return;
    }
    // The open block is the last one.
    std::unique_ptr<char[]> open = std::move(blocks_.back());
    blocks_.clear();
    blocks_.push_back(std::move(open));
    used_ = 0;
}

TextArena& TextArena::Current()
{
    static TextArena fallback;
    return g_current ? *g_current : fallback;
}

ArenaScope::ArenaScope(TextArena& arena) : previous_(g_current)
{
    g_current = &arena;
}

ArenaScope::~ArenaScope()
{
    g_current = previous_;
}

} // namespace pendrax
